#include "controls/dibimage.h"

QImage DibToImage(const Dib& dib)
{
    if (dib.width() <= 0 || dib.height() <= 0)
        return {};
    const Dib rgb = dib.bitCount() == 24 ? dib : dib.toRgb24();
    QImage image(rgb.width(), rgb.height(), QImage::Format_RGB888);
    for (int y = 0; y < rgb.height(); ++y) {
        const std::uint8_t* source = rgb.scanLine(y);
        uchar* target = image.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            target[x * 3] = source[x * 3 + 2];
            target[x * 3 + 1] = source[x * 3 + 1];
            target[x * 3 + 2] = source[x * 3];
        }
    }
    return image;
}
