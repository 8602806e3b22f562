// bench_editing: times the image edit dialog's picture steps on a
// 12-megapixel photo made in the program (4000 x 3000, gradients and
// grain): a tone step, a 1° turn, a quarter turn, a flip, monochrome and
// sepia through the engine, and one repaint of the edit canvas while a
// selection is dragged over the picture. Each is run several times. Printed
// first are the time of one copy of the picture into fresh memory, which
// every step would cost were its memory not reused, and a tone step as the
// dialog shows it (the step, the canvas's new view and its repaint); the
// last line gives the medians:
//   tone N ms, turn1 N ms, turn90 N ms, flip N ms, mono N ms, sepia N ms, repaint N ms
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "editors/cimageedit.h"
#include "imaging/cbqeffect.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kRuns = 7;
constexpr int kFrames = 60;

Dib Photo()
{
    Dib photo(kWidth, kHeight, 24);
    std::mt19937 random(12);
    std::uniform_int_distribution<int> grain(-12, 12);
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* p = photo.scanLine(y);
        for (int x = 0; x < kWidth; ++x, p += 3) {
            const int sky = y * 255 / kHeight;
            p[0] = static_cast<std::uint8_t>(std::clamp(255 - sky + grain(random), 0, 255));
            p[1] = static_cast<std::uint8_t>(std::clamp(x * 255 / kWidth + grain(random), 0, 255));
            p[2] = static_cast<std::uint8_t>(std::clamp(sky / 2 + 60 + grain(random), 0, 255));
        }
    }
    return photo;
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double Time(const std::function<void()>& step, int runs = kRuns)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        step();
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    return Median(times);
}

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void ShowCanvas(CImageEdit& canvas)
{
    canvas.resize(800, 600);
    canvas.show();
    QElapsedTimer waited;
    waited.start();
    while (!(canvas.windowHandle() && canvas.windowHandle()->isExposed()) &&
           waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    canvas.Refresh();
}

// One frame: the selection dragged by a pixel, composed and painted.
double RepaintWhileDragging(CImageEdit& canvas)
{
    canvas.SetSelectionMode(CImageEdit::SelectionFree);
    SendMouse(&canvas, QEvent::MouseButtonPress, QPoint(100, 100));
    SendMouse(&canvas, QEvent::MouseMove, QPoint(400, 300));
    SendMouse(&canvas, QEvent::MouseButtonRelease, QPoint(400, 300));
    SendMouse(&canvas, QEvent::MouseButtonPress, QPoint(200, 200));
    int step = 0;
    const double median = Time(
        [&] {
            ++step;
            SendMouse(&canvas, QEvent::MouseMove, QPoint(200 + step, 200 + step / 2));
        },
        kFrames);
    SendMouse(&canvas, QEvent::MouseButtonRelease, QPoint(200 + step, 200 + step / 2));
    return median;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    CBQEffect engine;
    const Dib photo = Photo();
    engine.SetDib(&photo);
    const double tone = Time([&] { engine.AdjustTone(25, 25, 64, ImageForm::Source); });
    const double turn1 = Time([&] { engine.Rotate(1, ImageForm::Source); });
    const double turn90 = Time([&] { engine.Rotate(90, ImageForm::Source); });
    const double flip = Time([&] { engine.FlipHorizontal(ImageForm::Source); });
    const double mono = Time([&] { engine.GrayScale(0, ImageForm::Source); });
    const double sepia = Time([&] { engine.Sepia(ImageForm::Source); });
    const double freshCopy = Time([&] { Dib copy = photo; });
    engine.Release(QL_RELEASE_CURRENT);
    CImageEdit canvas(engine);
    ShowCanvas(canvas);
    const double shownTone = Time([&] {
        engine.AdjustTone(25, 25, 64, ImageForm::Source);
        canvas.ShowPicture();
    });
    engine.Release(QL_RELEASE_CURRENT);
    canvas.DiscardShapes();
    const double repaint = RepaintWhileDragging(canvas);
    std::printf("a copy of the picture into fresh memory %.0f ms\n", freshCopy);
    std::printf("a tone step shown on the canvas %.0f ms\n", shownTone);
    std::printf(
        "tone %.0f ms, turn1 %.0f ms, turn90 %.0f ms, flip %.0f ms, mono %.0f ms, sepia %.0f ms, "
        "repaint %.1f ms\n",
        tone, turn1, turn90, flip, mono, sepia, repaint);
    return 0;
}
