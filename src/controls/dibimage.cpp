/*
 * Copies pixels between the engine's bitmaps and Qt images, row by row through the scan lines of
 * both. Bitmaps are handled as 24-bit blue, green, red bytes and images as 32-bit QRgb values, so
 * other formats are converted first.
 */
#include "controls/dibimage.h"

QImage DibToImage(const Dib& dib)
{
    if (dib.width() <= 0 || dib.height() <= 0)
        return {};
    if (dib.bitCount() != 24)
        return DibToImage(dib.toRgb24());
    QImage image(dib.width(), dib.height(), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (int y = 0; y < dib.height(); ++y) {
        const std::uint8_t* p = dib.scanLine(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Bytes 10, 20, 30 become red 30, green 20, blue 10.
        for (int x = 0; x < dib.width(); ++x, p += 3)
            out[x] = qRgb(p[2], p[1], p[0]);
    }
    return image;
}

Dib ImageToDib(const QImage& image)
{
    // Both formats hold one QRgb per pixel, so neither needs converting; alpha is dropped below.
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
