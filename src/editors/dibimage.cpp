/*
 * Copies pixels between a Dib and a QImage row by row, with 24-bit blue-green-red as the only
 * bitmap layout the loops know. Other depths and formats are converted before the loop starts.
 */
#include "editors/dibimage.h"

QImage DibImage::ToImage(const Dib& dib)
{
    if (dib.isNull())
        return {};
    // A 24-bit bitmap is read in place; converted has to live as long as rgb points to it.
    const Dib* rgb = &dib;
    Dib converted;
    if (dib.bitCount() != 24) {
        converted = dib.toRgb24();
        rgb = &converted;
    }
    QImage image(rgb->width(), rgb->height(), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (int y = 0; y < rgb->height(); ++y) {
        const std::uint8_t* p = rgb->scanLine(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The bytes 0x10, 0x20, 0x30 become 0xFF302010, opaque.
        for (int x = 0; x < rgb->width(); ++x, p += 3)
            out[x] = 0xFF000000u | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
    }
    return image;
}

Dib DibImage::ToDib(const QImage& image)
{
    // These two formats share the 32-bit layout that QRgb reads; the alpha of ARGB32 is dropped
    // without blending.
    const QImage rgb =
        image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
            ? image
            : image.convertToFormat(QImage::Format_RGB32);
    Dib dib(rgb.width(), rgb.height(), 24);
    for (int y = 0; y < dib.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        std::uint8_t* p = dib.scanLine(y);
        for (int x = 0; x < dib.width(); ++x, p += 3) {
            p[0] = static_cast<std::uint8_t>(qBlue(in[x]));
            p[1] = static_cast<std::uint8_t>(qGreen(in[x]));
            p[2] = static_cast<std::uint8_t>(qRed(in[x]));
        }
    }
    return dib;
}
