#include "imaging/jpegcodec.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "imaging/bqeffect.h"
#include "imaging/bytesource.h"
#include "imaging/jpegdecompressor.h"
#include "imaging/orientation.h"
#include "imaging/pixelops.h"
#include "imaging/rowtarget.h"
#include "imaging/srgbtransform.h"

namespace {

// Below one megapixel a wrong size claim costs little memory.
constexpr std::int64_t kSizeCheckPixels = 1'000'000;
// libjpeg reduces a picture by 8 at most.
constexpr std::int64_t kLargestReduction = 8;
// The coefficients of a picture of several scans may take as much as the
// largest picture decoded whole.
constexpr std::size_t kMaxCoefficientBytes = 3 * BQ_MAX_PIXELS;
// A camera's thumbnail larger than this is not one.
constexpr std::int64_t kMaxThumbnailPixels = 1'000'000;

// The limit holds for the smallest picture a decode can make: a photo far
// above it is still shown at 1/8 of its size.
int CheckClaimedSize(const ByteSource& bytes, std::int64_t width, std::int64_t height)
{
    if (!WithinPixelLimit((width + kLargestReduction - 1) / kLargestReduction,
                          (height + kLargestReduction - 1) / kLargestReduction))
        return BQ_TOO_LARGE;
    // Every 8 x 8 block costs at least one bit, whatever the coding.
    const std::int64_t pixels = width * height;
    if (pixels > kSizeCheckPixels && bytes.size() < static_cast<std::uint64_t>(pixels / 1024))
        return BQ_CORRUPT;
    return BQ_OK;
}

// Adobe's CMYK files store the inks inverted; others store them as they are.
void CmykToBgr(const std::uint8_t* cmyk, std::uint8_t* bgr, int width, bool inverted)
{
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        bgr[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
        bgr[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        bgr[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
    }
}

bool IsCmyk(const jpeg_decompress_struct& cinfo)
{
    return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

// A progressive file ends with the scans that refine every coefficient to
// its last bit; one that ran out after a whole scan lacks some of them.
bool HasEveryScan(const jpeg_decompress_struct& cinfo)
{
    if (!cinfo.progressive_mode || cinfo.coef_bits == nullptr)
        return true;
    for (int c = 0; c < cinfo.num_components; ++c)
        for (int k = 0; k < DCTSIZE2; ++k)
            if (cinfo.coef_bits[c][k] != 0)
                return false;
    return true;
}

// How the scanlines of a CMYK picture become BGR: through its colour
// profile, or by the plain inks.
struct CmykRows {
    std::vector<std::uint8_t> row;
    SrgbTransform profile;
    bool inverted = false;

    void toBgr(std::uint8_t* bgr) const
    {
        if (profile.active())
            profile.convert(row.data(), bgr, row.size() / 4);
        else
            CmykToBgr(row.data(), bgr, static_cast<int>(row.size() / 4), inverted);
    }
};

// Decodes every scanline into the target; false when the file is damaged or
// cut short.
bool ReadScanlines(Decompressor& decoder, RowTarget& target, CmykRows* cmyk)
{
    jpeg_decompress_struct& cinfo = decoder.cinfo();
    bool complete = false;
    const bool decoded = Guarded(decoder.trap(), [&] {
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height) {
            const int y = static_cast<int>(cinfo.output_scanline);
            JSAMPROW row = cmyk ? cmyk->row.data() : target.row(y);
            jpeg_read_scanlines(&cinfo, &row, 1);
            if (cmyk)
                cmyk->toBgr(target.row(y));
            target.finishRow(y);
        }
        // Asked before the decoder lets go of its scan records. Arithmetic
        // coding reads zeros past the end of its data without a word, so
        // its file counts as whole only when its data ended in a marker.
        complete = !decoder.ranOut() || (!cinfo.arith_code && HasEveryScan(cinfo));
        jpeg_finish_decompress(&cinfo);
    });
    return decoded && complete;
}

// Sets the decoder to give 1/scale of the stored size, in the colours the
// rows take; false when libjpeg refuses.
bool SetOutput(Decompressor& decoder, int scale)
{
    jpeg_decompress_struct& cinfo = decoder.cinfo();
    const bool grey = cinfo.num_components == 1;
    cinfo.out_color_space = grey ? JCS_GRAYSCALE : IsCmyk(cinfo) ? JCS_CMYK : JCS_EXT_BGR;
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned>(scale == 2 || scale == 4 || scale == 8 ? scale : 1);
    if (cinfo.scale_denom > 1) {
        // A reduced picture is resampled further anyway: the fast inverse DCT
        // and plain upsampling cost nothing visible there.
        cinfo.dct_method = JDCT_IFAST;
        cinfo.do_fancy_upsampling = FALSE;
    }
    return Guarded(decoder.trap(), [&] { jpeg_calc_output_dimensions(&cinfo); });
}

// Decodes into rows, in the stored orientation; the colour profile given
// converts the colours.
int DecodeStored(Decompressor& decoder, const ByteBuffer& profile, RowTarget& rows)
{
    jpeg_decompress_struct& cinfo = decoder.cinfo();
    const auto width = static_cast<int>(cinfo.output_width);
    const auto height = static_cast<int>(cinfo.output_height);
    if (!rows.resizes() && !WithinPixelLimit(width, height))
        return BQ_TOO_LARGE;
    if (jpeg_has_multiple_scans(&cinfo))
        decoder.useCoefficientStore(kMaxCoefficientBytes);
    const bool grey = cinfo.num_components == 1;
    rows.start(width, height, grey ? 8 : 24, grey ? GreyPalette() : std::vector<RgbQuad>{});
    CmykRows cmyk;
    if (IsCmyk(cinfo)) {
        cmyk.row.resize(static_cast<std::size_t>(width) * 4);
        cmyk.inverted = cinfo.saw_Adobe_marker;
        cmyk.profile = SrgbTransform(profile, cmyk.inverted ? SrgbTransform::Pixels::InvertedCmyk
                                                            : SrgbTransform::Pixels::Cmyk);
    } else {
        rows.setTransform(SrgbTransform(
            profile, grey ? SrgbTransform::Pixels::Grey : SrgbTransform::Pixels::Bgr));
    }
    if (!ReadScanlines(decoder, rows, IsCmyk(cinfo) ? &cmyk : nullptr))
        return decoder.storeOverBudget() ? BQ_TOO_LARGE : BQ_CORRUPT;
    return BQ_OK;
}

// Decodes at 1/scale, turned by the orientation given. A picture that must
// be turned is decoded in its stored orientation (whole, or resampled to
// the turned size asked for) and turned after.
int DecodeAtScale(Decompressor& decoder, const ByteSource& bytes, int scale,
                  Orientation orientation, const ByteBuffer& profile, RowTarget& target)
{
    jpeg_decompress_struct& cinfo = decoder.cinfo();
    if (const int status = CheckClaimedSize(bytes, cinfo.image_width, cinfo.image_height);
        status != BQ_OK)
        return status;
    if (!SetOutput(decoder, scale))
        return BQ_CORRUPT;
    if (orientation == Orientation::Upright)
        return DecodeStored(decoder, profile, target);
    const bool swap = SwapsSides(orientation);
    RowTarget stored = target.resizes() ? RowTarget(swap ? target.height() : target.width(),
                                                    swap ? target.width() : target.height())
                                        : RowTarget();
    if (const int status = DecodeStored(decoder, profile, stored); status != BQ_OK)
        return status;
    target.put(OrientDib(stored.take(), orientation));
    return BQ_OK;
}

// True when rows [from, to) and columns [left, right) of the picture are
// all black, as the bars of a letterbox are; an empty band is.
bool IsBlackBand(const Dib& dib, int left, int from, int right, int to)
{
    // JPEG coding leaves a black bar nearly black.
    constexpr int kBlack = 40;
    for (int y = from; y < to; ++y)
        for (int x = left; x < right; ++x) {
            const RgbQuad c = dib.pixel(x, y);
            if (c.rgbRed > kBlack || c.rgbGreen > kBlack || c.rgbBlue > kBlack)
                return false;
        }
    return true;
}

// The part of a camera's thumbnail that shows the photo of width x height:
// the whole thumbnail when it has the photo's proportion, the picture
// between black bars when the camera letterboxed it; empty when it shows
// neither.
Dib CutToProportion(const Dib& thumbnail, std::int64_t width, std::int64_t height)
{
    const int w = thumbnail.width(), h = thumbnail.height();
    // The photo's height at the thumbnail's width, and its width at the
    // thumbnail's height.
    const double shownHeight =
        static_cast<double>(w) * static_cast<double>(height) / static_cast<double>(width);
    const double shownWidth =
        static_cast<double>(h) * static_cast<double>(width) / static_cast<double>(height);
    if (std::fabs(shownHeight - h) <= 1.0)
        return thumbnail;
    const RgbQuad black{};
    if (shownHeight < h) {
        const double bar = (h - shownHeight) / 2;
        const auto top = static_cast<int>(std::ceil(bar));
        const auto bottom = static_cast<int>(std::floor(bar + shownHeight));
        if (!IsBlackBand(thumbnail, 0, 0, w, static_cast<int>(bar)) ||
            !IsBlackBand(thumbnail, 0, static_cast<int>(std::ceil(h - bar)), w, h))
            return {};
        return ClipDib(thumbnail, 0, top, w - 1, bottom - 1, black);
    }
    const double bar = (w - shownWidth) / 2;
    const auto left = static_cast<int>(std::ceil(bar));
    const auto right = static_cast<int>(std::floor(bar + shownWidth));
    if (!IsBlackBand(thumbnail, 0, 0, static_cast<int>(bar), h) ||
        !IsBlackBand(thumbnail, static_cast<int>(std::ceil(w - bar)), 0, w, h))
        return {};
    return ClipDib(thumbnail, left, 0, right - 1, h - 1, black);
}

// The camera's thumbnail of the photo being decoded, cut to the photo's
// proportion, turned upright and in the photo's colours; empty when there
// is none, it is damaged, shows another picture's proportion or does not
// cover minWidth x minHeight. A CMYK photo's thumbnail is not used: its
// colours could not be converted as the photo's are.
Dib CameraThumbnail(Decompressor& photo, int minWidth, int minHeight)
{
    jpeg_decompress_struct& cinfo = photo.cinfo();
    if (photo.thumbnail().empty() || IsCmyk(cinfo))
        return {};
    ByteSource bytes(photo.thumbnail());
    Decompressor decoder(bytes, Decompressor::KeepNothing);
    if (!decoder.headerRead())
        return {};
    const std::int64_t w = decoder.cinfo().image_width, h = decoder.cinfo().image_height;
    if (w * h > kMaxThumbnailPixels || w > cinfo.image_width || h > cinfo.image_height)
        return {};
    RowTarget stored;
    if (DecodeAtScale(decoder, bytes, 1, Orientation::Upright, photo.profile(), stored) != BQ_OK)
        return {};
    const Dib cut = CutToProportion(stored.take(), cinfo.image_width, cinfo.image_height);
    if (cut.isNull())
        return {};
    Dib upright = OrientDib(cut, static_cast<Orientation>(photo.orientation()));
    if (upright.width() < minWidth || upright.height() < minHeight)
        return {};
    return upright;
}

}  // namespace

int ReadJpegInfo(ByteSource& bytes, PictureInfo& info)
{
    Decompressor decoder(bytes, Decompressor::KeepNothing);
    if (!decoder.headerRead())
        return BQ_CORRUPT;
    const jpeg_decompress_struct& cinfo = decoder.cinfo();
    const std::int64_t width = cinfo.image_width, height = cinfo.image_height;
    if (const int status = CheckClaimedSize(bytes, width, height); status != BQ_OK)
        return status;
    info.format = PictureFormat::Jpeg;
    info.orientation = decoder.orientation();
    const bool swap = SwapsSides(static_cast<Orientation>(info.orientation));
    info.width = static_cast<int>(swap ? height : width);
    info.height = static_cast<int>(swap ? width : height);
    info.bitCount = cinfo.num_components == 1 ? 8 : 24;
    return BQ_OK;
}

int ReadJpegInfo(ByteSpan data, PictureInfo& info)
{
    ByteSource bytes(data);
    return ReadJpegInfo(bytes, info);
}

int JpegScaleFor(const PictureInfo& info, int minWidth, int minHeight)
{
    if (minWidth <= 0 || minHeight <= 0)
        return 1;
    for (int scale = 8; scale > 1; scale /= 2) {
        // libjpeg rounds the reduced size up.
        if ((info.width + scale - 1) / scale >= minWidth &&
            (info.height + scale - 1) / scale >= minHeight)
            return scale;
    }
    return 1;
}

int DecodeJpeg(ByteSource& bytes, int scale, RowTarget& target)
{
    Decompressor decoder(bytes, Decompressor::KeepProfile);
    if (!decoder.headerRead())
        return BQ_CORRUPT;
    return DecodeAtScale(decoder, bytes, scale, static_cast<Orientation>(decoder.orientation()),
                         decoder.profile(), target);
}

int DecodeJpeg(ByteSpan data, int scale, Dib& out)
{
    ByteSource bytes(data);
    RowTarget target;
    const int status = DecodeJpeg(bytes, scale, target);
    if (status == BQ_OK)
        out = target.take();
    return status;
}

int DecodeJpegCovering(ByteSource& bytes, const PictureInfo& info, int minWidth, int minHeight,
                       RowTarget& target)
{
    const bool reduced = minWidth > 0 && minHeight > 0;
    Decompressor decoder(bytes,
                         Decompressor::KeepProfile | (reduced ? Decompressor::KeepThumbnail : 0U));
    if (!decoder.headerRead())
        return BQ_CORRUPT;
    if (reduced) {
        if (Dib thumbnail = CameraThumbnail(decoder, minWidth, minHeight); !thumbnail.isNull()) {
            target.put(std::move(thumbnail));
            return BQ_OK;
        }
    }
    return DecodeAtScale(decoder, bytes, JpegScaleFor(info, minWidth, minHeight),
                         static_cast<Orientation>(decoder.orientation()), decoder.profile(),
                         target);
}

int EncodeJpeg(const Dib& dib, int quality, ByteBuffer& out)
{
    if (dib.isNull())
        return BQ_NO_IMAGE;
    Dib converted;
    const Dib& rgb = Rgb24Of(dib, converted);
    jpeg_compress_struct cinfo{};
    ErrorTrap trap;
    InstallTrap(trap, *reinterpret_cast<jpeg_common_struct*>(&cinfo));
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = Guarded(trap, [&] {
        jpeg_create_compress(&cinfo);
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
        cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_EXT_BGR;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, quality, TRUE);
        cinfo.optimize_coding = TRUE;
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < cinfo.image_height) {
            auto row = const_cast<JSAMPROW>(rgb.scanLine(static_cast<int>(cinfo.next_scanline)));
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
    });
    jpeg_destroy_compress(&cinfo);
    if (ok)
        out.assign(buffer, buffer + size);
    std::free(buffer);
    return ok ? BQ_OK : BQ_CANNOT_WRITE;
}
