/*
 * Gives the editor tests one engine to show pictures on, left-button input for widgets, and
 * colours in Qt's form to compare. The engine's images outlive a single test, so a test that shows
 * a picture has to release it.
 */
#include "editortestsupport.h"

#include <QTest>
#include <QWidget>

#include "imaging/cbqeffect.h"

CBQEffect& TestEngine()
{
    // Built at the first call and kept until the program ends, so each caller gets the same engine
    // and whatever images it still holds.
    static CBQEffect engine;
    return engine;
}

Dib SolidDib(int width, int height, QColor colour)
{
    Dib dib(width, height, 24);
    const RgbQuad quad{static_cast<std::uint8_t>(colour.blue()),
                       static_cast<std::uint8_t>(colour.green()),
                       static_cast<std::uint8_t>(colour.red()), 0};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            dib.setPixel(x, y, quad);
    }
    return dib;
}

void ShowOnEngine(const Dib& dib)
{
    CBQEffect& engine = TestEngine();
    engine.Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
    engine.SetDib(&dib);
}

void Drag(QWidget* widget, QPoint from, QPoint to)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    // The last move reaches the end point before the release does.
    QTest::mouseMove(widget, (from + to) / 2);
    QTest::mouseMove(widget, to);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
}

void Click(QWidget* widget, QPoint at)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
}

QColor FilePixel(const std::string& path, int x, int y)
{
    return QImage(QString::fromStdString(path)).pixelColor(x, y);
}

QColor ToColor(RgbQuad quad)
{
    return QColor(quad.rgbRed, quad.rgbGreen, quad.rgbBlue);
}
