/*
 * Copies pixels between Dib, with three bytes each in the order blue, green, red, and 32-bit
 * QImage. Depths other than 24 bits are converted first, and the copy into a QImage is split into
 * bands of rows by ParallelRows.
 */
#include "controls/dibimage.h"

#include "imaging/parallelrows.h"

QImage DibToImage(const Dib& dib)
{
    QImage image;
    DibToImage(dib, image);
    return image;
}

void DibToImage(const Dib& dib, QImage& image)
{
    if (dib.width() <= 0 || dib.height() <= 0) {
        image = QImage();
        return;
    }
    if (dib.bitCount() != 24) {
        // The recursion ends only because toRgb24 yields a 24-bit picture.
        DibToImage(dib.toRgb24(), image);
        return;
    }
    // An image of the right size and format is reused, which spares an allocation when pictures
    // are converted repeatedly.
    if (image.size() != QSize(dib.width(), dib.height()) || image.format() != QImage::Format_RGB32)
        image = QImage(dib.width(), dib.height(), QImage::Format_RGB32);
    // The image is null here when its memory could not be allocated.
    if (image.isNull())
        return;
    // Rows are written through pointers taken here: scanLine() may copy a
    // shared image, which the threads must not race to do.
    auto* first = reinterpret_cast<QRgb*>(image.scanLine(0));
    // The step between rows counted in pixels, because first is a QRgb pointer: 20 bytes per line
    // make 5.
    const qsizetype rowPixels = image.bytesPerLine() / qsizetype{sizeof(QRgb)};
    ParallelRows(dib.height(), std::int64_t{dib.width()} * dib.height(), [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y) {
            const std::uint8_t* p = dib.scanLine(y);
            QRgb* out = first + y * rowPixels;
            // Bytes 10, 20, 30 become red 30, green 20, blue 10.
            for (int x = 0; x < dib.width(); ++x, p += 3)
                out[x] = qRgb(p[2], p[1], p[0]);
        }
    });
}

Dib ImageToDib(const QImage& image)
{
    // ARGB32 has the same layout for the three colours, so it is read without a conversion and its
    // alpha is ignored.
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
