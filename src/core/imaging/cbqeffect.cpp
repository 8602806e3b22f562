/*
 * Runs picture operations through the effect library and keeps the result of the last one in
 * m_current. An operation typically takes the lock, turns its ImageRef into a Dib pointer with
 * resolve(), and passes a library call to apply(), which installs the result. The fit methods
 * measure an image, work out a size and resize the source picture; the ConvertTo methods then clip
 * and change the depth of the current image that this leaves. Replaced images hand their memory on
 * through m_spare, so successive steps alternate between two buffers.
 */
#include "imaging/cbqeffect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <utility>

#include "imaging/bmpcodec.h"
#include "imaging/bqeffect.h"
#include "imaging/bytesource.h"
#include "imaging/picturecodec.h"
#include "util/pathutil.h"

namespace {

// Follows the process's own link to its executable and keeps the folder, with a slash at the end;
// empty when the link cannot be read.
std::string ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string() + "/";
}

bool HasExtension(const std::string& path, std::initializer_list<std::string_view> extensions)
{
    // The extension is compared with its dot and without regard to case, so "A.JPG" matches
    // ".jpg".
    const std::string_view ext = std::string_view(path).substr(PathExtension(path));
    return std::any_of(extensions.begin(), extensions.end(),
                       [ext](std::string_view e) { return CompareNoCase(ext, e) == 0; });
}

int FormatByExtension(const std::string& path)
{
    if (HasExtension(path, {".jpg", ".jpeg", ".jpe", ".jfif"}))
        return QL_FORMAT_JPEG;
    if (HasExtension(path, {".png"}))
        return QL_FORMAT_PNG;
    // A path with another extension, or none, is saved as BMP.
    return QL_FORMAT_BMP;
}

// A bitmap the decoder reads, judged by its headers and size alone.
bool IsReadableBmpFile(const std::string& path)
{
    ByteSource file;
    PictureInfo info;
    return file.open(path) && ReadBmpInfo(file, info) == BQ_OK;
}

// Calls fn(row, width) for every row of a 24-bit bitmap.
template <typename RowFn>
void ForEachRow(Dib& dib, RowFn fn)
{
    for (int y = 0; y < dib.height(); ++y)
        fn(dib.scanLine(y), dib.width());
}

std::uint8_t Tone(std::uint8_t v, double factor, int contrast, int brightness)
{
    // The fraction is cut before clamping: with factor 2 and contrast 64, a value of 100 gives
    // 136, 200 gives 336 and ends at 255, and 20 gives -24 and ends at 0.
    const double value = std::trunc(v * factor - contrast + brightness);
    return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
}

// Both sizes at least one pixel: a sliver of a picture still shows.
void KeepVisible(int& width, int& height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
}

}  // namespace

CBQEffect::CBQEffect()
{
    BQEffect_Initialize();
    BQEffect_SetPluginDirectory(ProgramFolder());
    // From here on the library's colour and m_transparentColor change together, through
    // SetTransparentColor().
    BQEffect_SetTransparentColor(m_transparentColor);
    BQEffect_SetCPUMode(0);
}

CBQEffect::~CBQEffect()
{
    // The pictures go while the library is still set up.
    Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
    BQEffect_Finalize();
}

std::unique_lock<std::recursive_mutex> CBQEffect::Lock()
{
    // The mutex is recursive, so a caller that holds this lock can call methods that lock again,
    // as these methods do among themselves.
    return std::unique_lock(m_mutex);
}

// Null stands for the source picture, which the library holds itself. Current gives null too when
// there is no current image, and that is how it falls back to the source.
const Dib* CBQEffect::resolve(ImageRef image) const
{
    if (image.explicitDib())
        return image.explicitDib();
    if (image.form() == ImageForm::Current && m_current)
        return &*m_current;
    return nullptr;  // the library's source picture
}

Dib* CBQEffect::resolveMutable(ImageForm form)
{
    if (form == ImageForm::Current && m_current)
        return &*m_current;
    return BQEffect_GetSrcBm();
}

template <typename Call>
int CBQEffect::apply(Call call)
{
    // The call writes into the spare, never into m_current, because its input may be m_current
    // itself.
    Dib result = std::exchange(m_spare, Dib());
    const int status = call(result);
    if (status != 0) {
        // A failed call leaves the current image as it was and gives the memory back for the next
        // one.
        m_spare = std::move(result);
        return status;
    }
    // The input is given up only now that the call is over; its memory becomes the spare for the
    // next step.
    dropCurrent();
    m_current = std::move(result);
    return status;
}

void CBQEffect::dropCurrent()
{
    if (m_current)
        m_spare = std::move(*m_current);
    // A moved-from Dib would still count as a current image, so the optional is emptied as well.
    m_current.reset();
}

int CBQEffect::LoadFile(const std::string& path)
{
    const auto lock = Lock();
    // This comes before the path is looked at, so an empty path also drops both pictures.
    Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
    if (path.empty())
        return -1;
    return BQEffect_SetBitmap_FileName(path);
}

int CBQEffect::SetDib(const Dib* dib)
{
    const auto lock = Lock();
    return dib ? BQEffect_SetBitmap_DIB2(*dib) : 0;
}

int CBQEffect::AdoptCurrent()
{
    const auto lock = Lock();
    if (!m_current)
        return 0;
    const int status = BQEffect_SetBitmap_DIB2(*m_current);
    // The current image goes whatever the status, so callers cannot count on it after a failed
    // adoption.
    dropCurrent();
    return status;
}

bool CBQEffect::IsLoaded()
{
    const auto lock = Lock();
    return BQEffect_IsSetBitmap() != 0;
}

int CBQEffect::Release(int flags)
{
    const auto lock = Lock();
    // -1 also comes back when only the current image was to be dropped or no source was set; it is
    // not a failure.
    int status = -1;
    if (flags & QL_RELEASE_SOURCE && BQEffect_IsSetBitmap()) {
        BQEffect_FreeBitmap();
        status = 0;
    }
    if (flags & QL_RELEASE_CURRENT)
        dropCurrent();
    // Must follow dropCurrent(), which refills the spare; the other way round, a photo-sized block
    // would stay behind.
    if (flags & QL_RELEASE_SOURCE)
        m_spare = Dib();
    return status;
}

bool CBQEffect::GetInfoHeader(BitmapInfoHeader& header, ImageRef image)
{
    const auto lock = Lock();
    if (const Dib* dib = resolve(image)) {
        header = dib->header();
        return true;
    }
    // A null from resolve() means the source, whose header the library supplies.
    if (const BitmapInfoHeader* source = BQEffect_GetSrcBMPInfo()) {
        header = *source;
        return true;
    }
    return false;
}

ColorRef CBQEffect::SetTransparentColor(ColorRef colour)
{
    const auto lock = Lock();
    const ColorRef previous = m_transparentColor;
    m_transparentColor = colour;
    BQEffect_SetTransparentColor(colour);
    // Returned so that a caller can put it back, as ConvertToSize() does.
    return previous;
}

int CBQEffect::ProtectTransparency(int setting)
{
    const auto lock = Lock();
    return BQEffect_ProtectTransparency(setting);
}

ColorRef CBQEffect::GetTransparentColor()
{
    const auto lock = Lock();
    return m_transparentColor;
}

void CBQEffect::GetKindSize(int kind, int& width, int& height)
{
    static constexpr std::array<std::array<int, 2>, 6> kSizes = {
        {{96, 96}, {144, 80}, {92, 48}, {444, 240}, {496, 240}, {496, 240}}};
    if (kind < 1 || kind > static_cast<int>(kSizes.size())) {
        width = height = 0;
        return;
    }
    // Kinds count from 1 and the table from 0: kind 4 takes entry 3, 444 x 240.
    width = kSizes[static_cast<std::size_t>(kind - 1)][0];
    height = kSizes[static_cast<std::size_t>(kind - 1)][1];
}

int CBQEffect::GetOutputWidth()
{
    const auto lock = Lock();
    return m_outputWidth;
}

int CBQEffect::GetOutputHeight()
{
    const auto lock = Lock();
    return m_outputHeight;
}

int CBQEffect::ChangeColorDepth(int depth, ImageRef image)
{
    const auto lock = Lock();
    const Dib* in = resolve(image);
    switch (depth) {
        case 2:
            return apply([&](Dib& out) { return BQEffect_ChangeXBPP(out, in, 1); });
        case 4:
            return apply([&](Dib& out) { return BQEffect_Change4BPP(out, in); });
        case 8:
            return apply([&](Dib& out) { return BQEffect_Change8BPP(out, in); });
        case 16:
            return apply([&](Dib& out) { return BQEffect_Change16BPP(out, in); });
        case 24:
            return apply([&](Dib& out) { return BQEffect_Change24BPP(out, in); });
        default:
            return -1;
    }
}

int CBQEffect::Resize(int width, int height, ImageRef image)
{
    const auto lock = Lock();
    // One side of 96 is enough, so a fitted size of 96 x 72 is scaled as a thumbnail too.
    const int mode = width == 96 || height == 96 ? BQ_RESIZE_THUMBNAIL : BQ_RESIZE_QUALITY;
    const Dib* in = resolve(image);
    return apply([&](Dib& out) { return BQEffect_Resize(out, in, width, height, mode); });
}

int CBQEffect::FitResize(int width, int height, ImageRef image, int& outWidth, int& outHeight)
{
    const auto lock = Lock();
    BitmapInfoHeader header;
    if (width <= 0 || height <= 0 || !GetInfoHeader(header, image))
        return -1;
    // 64-bit: a picture may be up to 100 million pixels wide.
    const std::int64_t w = header.biWidth, h = header.biHeight;
    // Shapes are compared in percent, the picture's cut to a whole number. For a target of 444 x
    // 240, which is 185, a picture of 1840 x 1000 gives 184 and is stretched to fill it; 1830 x
    // 1000 gives 183, a difference of 2, and keeps its proportion.
    const std::int64_t ratio = w * 100 / h;
    const double targetRatio = width * 100.0 / height;
    const auto nearTarget =
        static_cast<std::int64_t>(std::trunc(static_cast<double>(ratio) - targetRatio));
    // Pictures of nearly the target's own shape take the target size exactly.
    const bool targetSize = (nearTarget >= -1 && nearTarget <= 1) || (w == width && h == height);
    std::int64_t fitWidth = width, fitHeight = height;
    if (!targetSize && width == 96 && height == 96) {
        const auto scaled = [](std::int64_t side, std::int64_t longSide) {
            return std::llround(96.0 * static_cast<double>(side) / static_cast<double>(longSide));
        };
        // The longer side becomes 96 and the other is rounded in proportion: 4000 x 3000 gives 96
        // x 72.
        fitWidth = h > w ? scaled(w, h) : 96;
        fitHeight = h < w ? scaled(h, w) : 96;
    } else if (!targetSize) {
        // Each is the picture's side in percent of the target's, and the larger one decides the
        // scale. For 4000 x 3000 into 444 x 240, a is 900 and b is 1250, so the height stays 240
        // and the width becomes 400000 / 1250 = 320. Dividing by the larger of two unequal shares
        // also keeps a share of 0 from being a divisor.
        const std::int64_t a = w * 100 / width, b = h * 100 / height;
        fitWidth = a < b ? std::min<std::int64_t>(width, w * 100 / b) : width;
        fitHeight = a > b ? std::min<std::int64_t>(height, h * 100 / a) : height;
    }
    outWidth = static_cast<int>(fitWidth);
    outHeight = static_cast<int>(fitHeight);
    // A strip of 10000 x 10 fitted into 444 x 240 comes out with a height of 0 before this.
    KeepVisible(outWidth, outHeight);
    return Resize(outWidth, outHeight, ImageForm::Source);
}

int CBQEffect::FitResizeInside(int width, int height, ImageRef image, int& outWidth, int& outHeight)
{
    const auto lock = Lock();
    BitmapInfoHeader header;
    if (width <= 0 || height <= 0 || !GetInfoHeader(header, image))
        return -1;
    const std::int64_t w = header.biWidth, h = header.biHeight;
    const std::int64_t ratio = w * 1000 / h;
    // The shape is compared with a fixed 1850 per mille, that of 444 x 240, and not with the
    // target's. Pictures from 1849 to 1851 take the given width and height exactly, whatever those
    // are.
    const auto nearScreen =
        static_cast<std::int64_t>(std::trunc(static_cast<double>(ratio) - 1850.0));
    std::int64_t fitWidth = width, fitHeight = height;
    if ((nearScreen < -1 || nearScreen > 1) && (w != width || h != height)) {
        // A side so small that its per-mille share rounds to 0 is unbounded.
        const std::int64_t a = w * 1000 / width, b = h * 1000 / height;
        // Each side is bounded by the scale of the other. For 4000 x 3000 into 800 x 480, a is
        // 5000 and b is 6250: the height could be 600 and is held at 480, and the width becomes
        // 4000000 / 6250 = 640.
        fitHeight = a > 0 ? std::min<std::int64_t>(height, h * 1000 / a) : height;
        fitWidth = b > 0 ? std::min<std::int64_t>(width, w * 1000 / b) : width;
    }
    outWidth = static_cast<int>(fitWidth);
    outHeight = static_cast<int>(fitHeight);
    KeepVisible(outWidth, outHeight);
    return Resize(outWidth, outHeight, ImageForm::Source);
}

int CBQEffect::Clip(int left, int top, int right, int bottom, ImageRef image)
{
    const auto lock = Lock();
    const Dib* in = resolve(image);
    return apply([&](Dib& out) { return BQEffect_Clip(out, in, left, top, right, bottom); });
}

int CBQEffect::Rotate(double degrees, ImageRef image)
{
    const auto lock = Lock();
    const Dib* in = resolve(image);
    return apply([&](Dib& out) { return BQEffect_Rotate(out, in, degrees, 1.0, 0); });
}

int CBQEffect::FlipHorizontal(ImageRef image)
{
    const auto lock = Lock();
    const Dib* in = resolve(image);
    return apply([&](Dib& out) { return BQEffect_InvertH(out, in); });
}

int CBQEffect::FlipVertical(ImageRef image)
{
    const auto lock = Lock();
    const Dib* in = resolve(image);
    return apply([&](Dib& out) { return BQEffect_InvertV(out, in); });
}

int CBQEffect::Sepia(ImageRef image)
{
    const auto lock = Lock();
    const Dib* in = resolve(image);
    return apply([&](Dib& out) { return BQEffect_Sepia(out, in); });
}

int CBQEffect::GrayScale(int variant, ImageRef image)
{
    const auto lock = Lock();
    const int kind = variant == 1    ? BQ_GRAY_AVERAGE
                     : variant == -1 ? BQ_GRAY_LIGHTNESS
                                     : BQ_GRAY_LUMINANCE;
    const Dib* in = resolve(image);
    return apply([&](Dib& out) { return BQEffect_GrayScale(out, in, kind); });
}

int CBQEffect::AdjustTone(int brightness, int contrast, int, ImageRef image)
{
    const int c = std::clamp(contrast, -100, 100);
    const int d = std::clamp(brightness, -100, 100);
    // Clamping contrast to 100 keeps the divisor between 56 and 456, so it never reaches 0.
    // Contrast 0 gives a factor of 1, and with brightness 0 the table then leaves values
    // unchanged.
    const double factor = 256.0 / (256 - 2 * c);
    std::array<std::uint8_t, 256> table{};
    // All 256 possible values are worked out once, so the picture itself needs only lookups.
    for (int v = 0; v < 256; ++v)
        table[static_cast<std::size_t>(v)] = Tone(static_cast<std::uint8_t>(v), factor, c, d);
    return MapTones(table, image);
}

// Without an image to measure, the library call is made all the same and its status returned.
int CBQEffect::MapTones(const std::array<std::uint8_t, 256>& table, ImageRef image)
{
    const auto lock = Lock();
    const Dib* in = resolve(image);
    BitmapInfoHeader header;
    // Paletted pictures have their palette toned; 16- and 32-bit pixels are
    // packed, and their colours are toned as 24-bit ones.
    if (!GetInfoHeader(header, image) || header.biBitCount >= 16)
        return apply([&](Dib& out) { return BQEffect_MapChannels(out, in, table); });
    // The palette is changed on a copy, so an explicit Dib or the source picture keeps its own
    // colours.
    const int status = apply([&](Dib& out) { return BQEffect_Copy(out, in); });
    if (status != 0)
        return status;
    // apply() returned 0, so m_current is set and holds the copy.
    std::vector<RgbQuad> palette = m_current->palette();
    for (RgbQuad& entry : palette) {
        entry.rgbBlue = table[entry.rgbBlue];
        entry.rgbGreen = table[entry.rgbGreen];
        entry.rgbRed = table[entry.rgbRed];
    }
    m_current->setPalette(std::move(palette));
    return 0;
}

int CBQEffect::Copy(Dib& destination, ImageRef image)
{
    const auto lock = Lock();
    // Writes straight to the caller's Dib and not through apply(), so the current image stays as
    // it is.
    return BQEffect_Copy(destination, resolve(image));
}

std::optional<Dib> CBQEffect::CreateBitmapHandle(ImageRef image)
{
    const auto lock = Lock();
    Dib copy;
    if (BQEffect_Copy(copy, resolve(image)) != 0)
        return std::nullopt;
    return copy;
}

bool CBQEffect::ReadImage(ImageRef image, const std::function<void(const Dib&)>& reader)
{
    const auto lock = Lock();
    const Dib* dib = resolve(image);
    // Null may mean the source picture, which has to be fetched here because reader needs a real
    // Dib.
    if (!dib)
        dib = BQEffect_GetSrcBm();
    if (!dib || dib->isNull())
        return false;
    // The reference is good only during this call: a later operation may move the current image
    // into the spare. For the same reason reader must not run operations that replace it.
    reader(*dib);
    return true;
}

int CBQEffect::SaveImage(const std::string& path, int format, ImageRef image, int quality)
{
    const auto lock = Lock();
    if (format <= QL_FORMAT_BY_EXTENSION)
        format = FormatByExtension(path);
    BQSaveOptions options;
    // Stays null for BMP, which is saved without options; quality is passed on for JPEG alone.
    const BQSaveOptions* block = nullptr;
    if (format == QL_FORMAT_JPEG) {
        options = {16, 1, 0, quality, 0.0};
        block = &options;
    } else if (format == QL_FORMAT_PNG) {
        options = {24, 1, 0, -1, -1.0};
        block = &options;
    }
    return BQEffect_SaveImage(path, resolve(image), format, block);
}

bool CBQEffect::IsPictureFile(const std::string& path)
{
    // Here the name is enough and the file is not opened, so a damaged file with such a name still
    // counts.
    if (HasExtension(path, {".jpg", ".jpeg", ".jpe", ".jfif", ".png", ".opg"}))
        return true;
    // The photos of phones and the web go by their content: a ".heic" that
    // a phone's sharing made a JPEG is still a picture, and a ".webp" that
    // holds a web page is not.
    if (HasExtension(path, {".heic", ".heif", ".hif", ".avif", ".webp"}))
        return SniffPictureFile(path) != PictureFormat::Unknown;
    return HasExtension(path, {".bmp"}) && IsReadableBmpFile(path);
}

int CBQEffect::ReplaceColor(ImageForm form, ColorRef from, ColorRef to)
{
    const auto lock = Lock();
    Dib* dib = resolveMutable(form);
    // Having no picture gives the same 1 as a picture that is not 24-bit.
    return dib ? ReplaceColor(*dib, from, to) : 1;
}

int CBQEffect::ReplaceColor(Dib& dib, ColorRef from, ColorRef to)
{
    // The loop below steps three bytes a pixel, in the order blue, green, red, which fits no other
    // depth.
    if (dib.bitCount() != 24)
        return 1;
    const RgbQuad f = ColorRefToQuad(from), t = ColorRefToQuad(to);
    ForEachRow(dib, [&](std::uint8_t* p, int width) {
        for (int x = 0; x < width; ++x, p += 3) {
            if (p[0] == f.rgbBlue && p[1] == f.rgbGreen && p[2] == f.rgbRed) {
                p[0] = t.rgbBlue;
                p[1] = t.rgbGreen;
                p[2] = t.rgbRed;
            }
        }
    });
    return 0;
}

int CBQEffect::LiftNearBlack(ImageForm form)
{
    const auto lock = Lock();
    Dib* dib = resolveMutable(form);
    return dib ? LiftNearBlack(*dib) : -1;
}

int CBQEffect::LiftNearBlack(Dib& dib)
{
    if (dib.bitCount() != 24)
        return -1;
    ForEachRow(dib, [](std::uint8_t* p, int width) {
        for (int x = 0; x < width; ++x, p += 3) {
            // The values are copied before anything is written, so both tests judge the original
            // colour. (5, 5, 5) passes both and ends as 8, while (0, 0, 0) passes the first alone
            // and ends as 6.
            const int b = p[0], g = p[1], r = p[2];
            // Black would read as the key colour on the unit: lift it, and
            // snap whatever is nearly the key colour onto it.
            if (r < 6 && g < 6 && b < 6)
                p[0] = p[1] = p[2] = 6;
            // Blue has the wider range: red 10, green 10, blue 15 still becomes the key colour.
            if (r > 4 && r < 12 && g > 4 && g < 12 && b > 0 && b < 16)
                p[0] = p[1] = p[2] = 8;
        }
    });
    return 0;
}

int CBQEffect::ConvertToSize(int width, int height, ImageRef image, int mode)
{
    const auto lock = Lock();
    if (width <= 0 || height <= 0)
        return -1;
    const bool small = width < 444 || height < 240;
    // Set before the scaling and clipping because Clip() fills the margins with this colour. The
    // old colour and protection are kept for the end.
    const ColorRef previousColor = SetTransparentColor(small ? QL_MARGIN_COLOR : QL_KEY_COLOR);
    const int previousProtection = ProtectTransparency(1);

    // Stretching does not change these, so the clip below then covers exactly the target.
    int reachedWidth = width, reachedHeight = height;
    int status = mode == QL_SCALE_FIT ? FitResize(width, height, image, reachedWidth, reachedHeight)
                 : mode == QL_SCALE_FIT_INSIDE
                     ? FitResizeInside(width, height, image, reachedWidth, reachedHeight)
                     : Resize(width, height, ImageForm::Source);
    if (status == 0) {
        // Centred; an odd margin puts its extra pixel right or at the bottom.
        const int left = mode == QL_SCALE_FIT_INSIDE ? 0 : (reachedWidth - width) / 2;
        const int top = mode == QL_SCALE_FIT_INSIDE ? 0 : (reachedHeight - height) / 2;
        const int right = mode == QL_SCALE_FIT_INSIDE ? reachedWidth - 1 : left + width - 1;
        const int bottom = mode == QL_SCALE_FIT_INSIDE ? reachedHeight - 1 : top + height - 1;
        status = Clip(left, top, right, bottom, ImageForm::Current);
    }
    // LiftNearBlack() refuses other depths, so this has to come first.
    if (status == 0)
        status = ChangeColorDepth(24, ImageForm::Current);
    // Runs over the margins as well: those in the key colour stay exactly 8, and the light margin
    // colour lies outside both tests.
    if (status == 0)
        status = LiftNearBlack(ImageForm::Current);

    // Reached after a failed step too, so later operations find the colour and protection they had
    // before.
    SetTransparentColor(previousColor);
    ProtectTransparency(previousProtection);
    return status;
}

int CBQEffect::ConvertToSizeDepth(int width, int height, ImageRef image, int depth)
{
    const auto lock = Lock();
    // The members receive the size of the fitted picture, without margins; the current image
    // itself ends up width x height after the clip.
    if (const int status = FitResize(width, height, image, m_outputWidth, m_outputHeight);
        status != 0)
        return status;
    const ColorRef previousColor = SetTransparentColor(m_transparentColor);
    const int previousProtection = ProtectTransparency(1);
    // Centred as in ConvertToSize(): negative offsets let the clip add margins around a smaller
    // picture.
    const int left = (m_outputWidth - width) / 2, top = (m_outputHeight - height) / 2;
    int status = Clip(left, top, left + width - 1, top + height - 1, ImageForm::Current);
    if (status == 0)
        status = ChangeColorDepth(depth, ImageForm::Current);
    // Also runs when the clip or the depth change failed, so the protection set above does not
    // outlast this call.
    SetTransparentColor(previousColor);
    ProtectTransparency(previousProtection);
    return status;
}
