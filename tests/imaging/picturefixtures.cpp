/*
 * Assembles picture files in memory and fills bitmaps with known pixels, then measures how far two
 * bitmaps lie apart. BMP and EXIF data grow as strings through small integer writers, and offsets
 * come from the lengths built so far, so the order of the appends is the file's layout. JPEG files
 * go through libjpeg: both makers hand a function from coordinates to colour to one template,
 * which asks it for a row of pixels at a time. No state outlives a call.
 */
#include "picturefixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// Shifting the value writes the low byte first on a host of either byte order. A negative height
// cast to unsigned arrives here as two's complement, the form in which a BMP header stores it.
void Put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(v >> (8 * i));
}

void Put16(std::string& out, std::uint32_t v)
{
    out += static_cast<char>(v);
    out += static_cast<char>(v >> 8);
}

}  // namespace

std::string BuildBmp(const BmpLayout& layout)
{
    std::string info;
    Put32(info, layout.headerSize);
    // The 12-byte header has 16-bit sizes and no fields for compression, palette length or masks,
    // so layout.masks is ignored here and compression only affects how the rows are taken below.
    if (layout.headerSize == 12) {
        Put16(info, static_cast<std::uint32_t>(layout.width));
        Put16(info, static_cast<std::uint32_t>(layout.height));
        Put16(info, 1);
        Put16(info, static_cast<std::uint32_t>(layout.bits));
    } else {
        Put32(info, static_cast<std::uint32_t>(layout.width));
        Put32(info, static_cast<std::uint32_t>(layout.height));
        Put16(info, 1);
        Put16(info, static_cast<std::uint32_t>(layout.bits));
        Put32(info, layout.compression);
        Put32(info, 0);
        Put32(info, 2835);
        Put32(info, 2835);
        Put32(info, static_cast<std::uint32_t>(layout.palette.size()));
        Put32(info, 0);
        // In a longer header the masks are fields at offset 40, and zeros fill the rest: with a
        // header size of 108, three masks reach byte 52 and 56 zeros follow. After a 40-byte
        // header the masks are extra data, not counted in the header size.
        if (layout.headerSize > 40) {
            for (const std::uint32_t m : layout.masks)
                Put32(info, m);
            info.resize(layout.headerSize, '\0');
        } else {
            for (const std::uint32_t m : layout.masks)
                Put32(info, m);
        }
    }
    // Palette entries are stored blue, green, red. The 12-byte header goes with three-byte
    // entries; the others take a fourth, zero byte.
    for (const std::uint32_t c : layout.palette) {
        info += static_cast<char>(c & 0xFF);
        info += static_cast<char>(c >> 8 & 0xFF);
        info += static_cast<char>(c >> 16 & 0xFF);
        if (layout.headerSize != 12)
            info += '\0';
    }
    // A run-length stream marks its own line ends, so it is copied as it is, without reordering or
    // padding. An empty rows list makes at(0) throw here.
    const bool runLength = layout.compression == 1 || layout.compression == 2;
    std::string pixels = runLength ? layout.rows.at(0) : std::string();
    const int count = runLength ? 0 : static_cast<int>(layout.rows.size());
    // The loop follows the rows given, not the height, whose sign alone sets the order. With three
    // rows and a positive height they are written as 2, 1, 0.
    for (int i = 0; i < count; ++i) {
        std::string row =
            layout.rows[static_cast<std::size_t>(layout.height < 0 ? i : count - 1 - i)];
        // Rows must end on a four-byte boundary: three 24-bit pixels take 9 bytes and are padded
        // to 12.
        row.resize((row.size() + 3) / 4 * 4, '\0');
        pixels += row;
    }
    std::string file = "BM";
    Put32(file, static_cast<std::uint32_t>(14 + info.size() + pixels.size()));
    Put32(file, 0);
    // The pixel offset counts the 14-byte file header and all of info, masks and palette included.
    // A plain 40-byte header gives 54.
    Put32(file, static_cast<std::uint32_t>(14 + info.size()));
    return file + info + pixels;
}

Dib GradientDib(int width, int height)
{
    Dib dib(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dib.setPixel(x, y,
                         {static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(y),
                          static_cast<std::uint8_t>(x), 0});
    return dib;
}

Dib SolidDib(int width, int height, RgbQuad colour)
{
    Dib dib(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dib.setPixel(x, y, colour);
    return dib;
}

Dib QuadrantDib(int width, int height, RgbQuad topLeft, RgbQuad topRight, RgbQuad bottomLeft,
                RgbQuad bottomRight)
{
    Dib dib(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Integer division gives the odd column or row to the right and bottom: a width of 5
            // splits into 2 and 3, and a 1 x 1 picture is wholly bottomRight.
            const bool right = x >= width / 2, bottom = y >= height / 2;
            dib.setPixel(
                x, y, bottom ? (right ? bottomRight : bottomLeft) : (right ? topRight : topLeft));
        }
    return dib;
}

bool NearColor(RgbQuad a, RgbQuad b, int delta)
{
    // The bytes are promoted to int before subtracting, so a difference can be negative. The
    // fourth byte of the quad is not compared.
    return std::abs(a.rgbBlue - b.rgbBlue) <= delta && std::abs(a.rgbGreen - b.rgbGreen) <= delta &&
           std::abs(a.rgbRed - b.rgbRed) <= delta;
}

double Psnr(const Dib& a, const Dib& b)
{
    double squares = 0.0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const RgbQuad p = a.pixel(x, y), q = b.pixel(x, y);
            for (const double d : {double(p.rgbBlue) - q.rgbBlue, double(p.rgbGreen) - q.rgbGreen,
                                   double(p.rgbRed) - q.rgbRed})
                squares += d * d;
        }
    const double mse = squares / (3.0 * a.width() * a.height());
    // Identical pictures would give an infinite ratio, so 99 stands for a perfect match. If each
    // channel is off by one, the mean square is 1 and the result about 48.1 dB.
    return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

int MaxDifference(const Dib& a, const Dib& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const RgbQuad p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(p.rgbBlue - q.rgbBlue),
                                std::abs(p.rgbGreen - q.rgbGreen), std::abs(p.rgbRed - q.rgbRed)});
        }
    return largest;
}

namespace {

// A minimal EXIF block: a TIFF header and one IFD holding the orientation,
// and a second one pointing at the thumbnail when there is one.
std::string ExifBlock(int orientation, bool bigEndian, const std::string& thumbnail)
{
    // The length is passed because the literals contain NUL bytes, which would otherwise end the
    // string early. The last four bytes are the offset of the first IFD, 8, just behind this
    // header.
    std::string tiff =
        bigEndian ? std::string("MM\0\x2A\0\0\0\x08", 8) : std::string("II\x2A\0\x08\0\0\0", 8);
    const auto put16 = [&](unsigned v) {
        if (bigEndian) {
            tiff += static_cast<char>(v >> 8);
            tiff += static_cast<char>(v & 0xFF);
        } else {
            tiff += static_cast<char>(v & 0xFF);
            tiff += static_cast<char>(v >> 8);
        }
    };
    // Both the order of the halves and the order of the bytes within each half depend on the byte
    // order, so put32 swaps the halves and leaves the rest to put16.
    const auto put32 = [&](unsigned v) {
        put16(bigEndian ? v >> 16 : v & 0xFFFF);
        put16(bigEndian ? v & 0xFFFF : v >> 16);
    };
    put16(2);  // two entries: an unrelated one first
    put16(0x010F), put16(2), put32(4), put32(0);
    // A 16-bit value sits at the start of the four-byte value field, hence two put16 calls. One
    // put32 would, in big-endian files, move it to the second half, where a reader of the first
    // two bytes finds 0.
    put16(0x0112), put16(3), put32(1), put16(static_cast<unsigned>(orientation)), put16(0);
    if (thumbnail.empty()) {
        put32(0);  // no next IFD
    } else {
        // The second IFD follows at once: two entries, then the thumbnail.
        const auto second = static_cast<unsigned>(tiff.size() + 4);
        // Offsets count from the TIFF header, which is why the Exif prefix is added only at the
        // end. Here tiff holds 8 + 2 + 24 = 34 bytes, so the second IFD starts at 38 and the
        // thumbnail at 38 + 2 + 24 + 4 = 68.
        put32(second);
        put16(2);
        put16(0x0201), put16(4), put32(1), put32(second + 2 + 2 * 12 + 4);
        put16(0x0202), put16(4), put32(1), put32(static_cast<unsigned>(thumbnail.size()));
        put32(0);
        tiff += thumbnail;
    }
    return std::string("Exif\0\0", 6) + tiff;
}

}  // namespace

namespace {

// A JPEG file of width x height pixels, pixel (x, y) given by colourAt.
template <typename ColourAt>
std::string WriteJpeg(int width, int height, const JpegOptions& options, ColourAt colourAt)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    // The standard error manager exits the process on a libjpeg error, so no call below needs its
    // result checked. It has to be in place before the compressor is created.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory itself and enlarges it as needed. The
    // pointer and size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    const bool grey = options.kind == JpegKind::Grey, cmyk = options.kind == JpegKind::Cmyk;
    cinfo.input_components = grey ? 1 : cmyk ? 4 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    // The defaults depend on in_color_space, which must be set first, and they overwrite the
    // coding settings, so every option is applied after this call.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    const bool arithmetic =
        options.kind == JpegKind::Arithmetic || options.kind == JpegKind::ProgressiveArithmetic;
    if (options.kind == JpegKind::Progressive || options.kind == JpegKind::ProgressiveArithmetic)
        jpeg_simple_progression(&cinfo);
    if (options.kind == JpegKind::Rgb)
        jpeg_set_colorspace(&cinfo, JCS_RGB);
    cinfo.arith_code = arithmetic ? TRUE : FALSE;
    // Only YCbCr has chroma to reduce. The chroma factors stay 1, so a luma factor of 2 halves
    // chroma in both directions.
    if (cinfo.jpeg_color_space == JCS_YCbCr)
        cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = options.lumaSampling;
    jpeg_start_compress(&cinfo, TRUE);
    // Markers may be written only between the start of compression and the first scanline. A
    // thumbnail without an orientation gets orientation 1. A segment carries at most 65533 bytes,
    // of which 74 go to the EXIF headers, leaving 65459 for the thumbnail.
    if (options.exifOrientation > 0 || !options.exifThumbnail.empty()) {
        const std::string exif = ExifBlock(std::max(options.exifOrientation, 1),
                                           options.bigEndianExif, options.exifThumbnail);
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.data()),
                          static_cast<unsigned>(exif.size()));
    }

    std::vector<JSAMPLE> row(static_cast<std::size_t>(width * cinfo.input_components));
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop. The single row
    // buffer is refilled for each line.
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < width; ++x) {
            const RgbQuad p = colourAt(x, y);
            JSAMPLE* s = row.data() + x * cinfo.input_components;
            if (grey) {
                // Grey takes the green channel alone, not a weighted mean: pure red and pure blue
                // become 0, green and white 255.
                s[0] = p.rgbGreen;
            } else if (cmyk) {
                // Adobe convention: stored inverted, black ink zero here.
                s[0] = p.rgbRed;
                s[1] = p.rgbGreen;
                s[2] = p.rgbBlue;
                s[3] = 255;
            } else {
                s[0] = p.rgbRed;
                s[1] = p.rgbGreen;
                s[2] = p.rgbBlue;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    // libjpeg allocated the buffer with malloc and jpeg_destroy_compress does not release it, so
    // it is freed here, after the copy.
    std::free(buffer);
    return bytes;
}

}  // namespace

std::string MakeJpeg(const Dib& dib, const JpegOptions& options)
{
    return WriteJpeg(dib.width(), dib.height(), options,
                     [&dib](int x, int y) { return dib.pixel(x, y); });
}

std::string MakeQuadrantJpeg(int width, int height, const JpegOptions& options)
{
    return WriteJpeg(width, height, options, [width, height](int x, int y) {
        // This split must stay the same as QuadrantDib's, odd sizes included, or the file no
        // longer shows the same picture.
        const bool right = x >= width / 2, bottom = y >= height / 2;
        return bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
    });
}
