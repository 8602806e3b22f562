/*
 * Drives the image edit canvas with mouse input and checks its selection, shapes, panning, cursors
 * and composed pixels. Each test begins with an empty window; showCanvas() puts a picture on the
 * shared engine first and then a canvas in that window. The tests then act on the canvas and read
 * back its state, its notices or its image. Mouse points are widget pixels, which match picture
 * pixels as long as the offset is 0.
 */
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "controls/skins.h"
#include "editors/cimageedit.h"
#include "editortestsupport.h"
#include "imaging/cbqeffect.h"
#include "tempdir.h"
#include "testregistry.h"

namespace {

// The three channels differ, so a swap of red and blue would show, and the inverse (155, 105, 55)
// differs from it in each channel.
const QColor Paper(100, 150, 200);

}  // namespace

// Qt Test runs the private slots by name, with init() and cleanup() around each run. A slot with a
// _data partner runs once for each row, so every row gets a fresh window and canvas.
class ImageEditTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fixedProportionDragsFromTheAnchor_data();
    void fixedProportionDragsFromTheAnchor();
    void aMovedSelectionStopsAtTheEdges();
    void aFreeHandClickStoresATwoPointStroke();
    void aToolDrawsOnALargePictureAndPansBesideIt();
    void aSmallPictureHasNoBarsAndIgnoresAPressBesideIt();
    void theSelectionFrameInvertsUnderItsDotsOnlyWhileSelecting();
    void removingAShapeOutOfRangeChangesNothing();
    void burnedShapesAreInTheSavedFile();
    void shapesKeepTheBoxRule_data();
    void shapesKeepTheBoxRule();
    void withoutAPictureItSaysSo();
    void theCursorsAreDrawn();

private:
    CImageEdit* showCanvas(const Dib& picture, QSize size = {400, 300});

    std::unique_ptr<QWidget> m_window;
};

void ImageEditTest::init()
{
    m_window = std::make_unique<QWidget>();
}

void ImageEditTest::cleanup()
{
    // The canvas goes with its window, before the engine it refers to loses its images.
    m_window.reset();
    TestEngine().Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
}

CImageEdit* ImageEditTest::showCanvas(const Dib& picture, QSize size)
{
    ShowOnEngine(picture);
    // The window is the parent and deletes the canvas, so the returned pointer holds only until
    // cleanup().
    auto* canvas = new CImageEdit(TestEngine(), m_window.get());
    canvas->setGeometry(QRect(QPoint(0, 0), size));
    m_window->resize(size);
    m_window->show();
    // QVERIFY would return without a value, which a function returning a pointer cannot do, so a
    // window that is not exposed gives only a warning.
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qWarning("window not exposed");
    canvas->Refresh();
    return canvas;
}

void ImageEditTest::fixedProportionDragsFromTheAnchor_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("selection");  // left, top, right, bottom as x, y, x2, y2
    // Both rows drag 100 x 50. The height stays 50 and the width comes down to 92, measured from
    // the side where the button was pressed: 10 + 92 = 102 here, 200 - 92 = 108 in the row for
    // left and down.
    QTest::newRow("right and down")
        << QPoint(10, 10) << QPoint(110, 60) << QRect(QPoint(10, 10), QPoint(102, 60));
    QTest::newRow("left and down")
        << QPoint(200, 10) << QPoint(100, 60) << QRect(QPoint(108, 10), QPoint(200, 60));
}

void ImageEditTest::fixedProportionDragsFromTheAnchor()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QRect, selection);
    CImageEdit* canvas = showCanvas(SolidDib(300, 200, Paper));
    canvas->SetSelectionMode(CImageEdit::SelectionFixed);
    QSignalSpy notices(canvas, &CImageEdit::notify);
    Drag(canvas, from, to);
    const EditRect got = canvas->GetSelection();
    // Both rectangles are made from two corners, so it does not matter that QRect counts its right
    // and bottom edges as inside.
    QCOMPARE(QRect(QPoint(got.left, got.top), QPoint(got.right, got.bottom)), selection);
    QVERIFY(!notices.isEmpty());
    QCOMPARE(notices.last().at(0).toInt(), CImageEdit::ControlId);
    QCOMPARE(notices.last().at(1).toInt(), CImageEdit::SelectionDragged);
}

void ImageEditTest::aMovedSelectionStopsAtTheEdges()
{
    CImageEdit* canvas = showCanvas(SolidDib(300, 200, Paper));
    canvas->SetSelectionMode(CImageEdit::SelectionFree);
    Drag(canvas, QPoint(50, 50), QPoint(150, 100));
    QCOMPARE(canvas->GetSelection(), (EditRect{50, 50, 150, 100}));

    // The press is inside the selection, so the drag moves it instead of starting a new one. A
    // shift of (-180, -135) would put its corner at (-130, -85); it stops at (0, 0) and keeps its
    // 100 x 50 size.
    Drag(canvas, QPoint(100, 75), QPoint(-80, -60));
    QCOMPARE(canvas->GetSelection(), (EditRect{0, 0, 100, 50}));
    // Right and down it stops where its far edges meet the picture's: 300 - 100 = 200 and 200 - 50
    // = 150.
    Drag(canvas, QPoint(50, 25), QPoint(390, 290));
    QCOMPARE(canvas->GetSelection(), (EditRect{200, 150, 300, 200}));
    QCOMPARE(canvas->mouseState(), int(CImageEdit::Idle));
}

void ImageEditTest::aFreeHandClickStoresATwoPointStroke()
{
    CImageEdit* canvas = showCanvas(SolidDib(300, 200, Paper));
    canvas->SetTool(CImageEdit::FreeHandTool);
    QSignalSpy notices(canvas, &CImageEdit::notify);
    Click(canvas, QPoint(20, 30));
    QCOMPARE(canvas->GetAnnotationCount(), 1);
    // A failed QCOMPARE leaves the test, so front() is reached only with a shape in the list.
    const CAnnotation& stroke = canvas->annotations().front();
    QCOMPARE(stroke.type, int(CAnnotation::FreeHand));
    // No move comes between press and release, yet the stroke has a start and an end, both at the
    // clicked point.
    QCOMPARE(stroke.points.size(), std::size_t{2});
    QCOMPARE(stroke.points[0], std::make_pair(20, 30));
    QCOMPARE(stroke.points[1], std::make_pair(20, 30));
    QCOMPARE(notices.last().at(1).toInt(), CImageEdit::PictureChanged);
}

void ImageEditTest::aToolDrawsOnALargePictureAndPansBesideIt()
{
    // Wider than the control, lower than it: a press below the picture is
    // beside it.
    CImageEdit* canvas = showCanvas(PlaceDib(800, 100), QSize(200, 200));
    QVERIFY(canvas->horizontalBar()->isVisible());
    QVERIFY(!canvas->verticalBar()->isVisible());
    canvas->SetTool(CImageEdit::RectangleTool);

    Drag(canvas, QPoint(10, 10), QPoint(60, 40));
    QCOMPARE(canvas->GetAnnotationCount(), 1);
    QCOMPARE(canvas->offset(), QPoint(0, 0));

    // Row 150 is below the 100 rows of the picture, so the press pans although a drawing tool is
    // set.
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    QCOMPARE(canvas->mouseState(), int(CImageEdit::Panning));
    QCOMPARE(canvas->cursorShape(), int(CImageEdit::ClosedHandCursor));
    QTest::mouseMove(canvas, QPoint(110, 150));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(110, 150));
    // The picture follows the hand: 40 pixels to the left raise the offset from 0 to 150 - 110 =
    // 40.
    QCOMPARE(canvas->offset(), QPoint(40, 0));
    QCOMPARE(canvas->horizontalBar()->value(), 40);
    QCOMPARE(canvas->GetAnnotationCount(), 1);
    QCOMPARE(canvas->cursorShape(), int(CImageEdit::OpenHandCursor));
    // What is shown starts at the offset.
    QCOMPARE(canvas->Compose().pixelColor(0, 0), ToColor(PlaceDib(800, 100).pixel(40, 0)));
}

void ImageEditTest::aSmallPictureHasNoBarsAndIgnoresAPressBesideIt()
{
    CImageEdit* canvas = showCanvas(SolidDib(100, 80, Paper));
    QVERIFY(!canvas->horizontalBar()->isVisible());
    QVERIFY(!canvas->verticalBar()->isVisible());
    QCOMPARE(canvas->cursorShape(), int(CImageEdit::ArrowCursor));
    QSignalSpy notices(canvas, &CImageEdit::notify);
    // The whole drag stays outside the 100 x 80 picture, and with nothing to scroll it must
    // neither pan nor notify.
    Drag(canvas, QPoint(300, 200), QPoint(250, 150));
    QCOMPARE(canvas->offset(), QPoint(0, 0));
    QVERIFY(notices.isEmpty());
    const QImage shown = m_window->grab().toImage();
    QCOMPARE(shown.pixelColor(300, 200), CImageEdit::Background);
    QCOMPARE(shown.pixelColor(50, 40), Paper);
}

void ImageEditTest::theSelectionFrameInvertsUnderItsDotsOnlyWhileSelecting()
{
    CImageEdit* canvas = showCanvas(SolidDib(60, 40, Paper));
    canvas->SetSelectionMode(CImageEdit::SelectionFree);
    Drag(canvas, QPoint(10, 10), QPoint(30, 20));
    const QImage framed = canvas->Compose();
    const QColor inverted(255 - Paper.red(), 255 - Paper.green(), 255 - Paper.blue());
    // Dots every other pixel around the box, which ends before its right
    // and bottom edges.
    QCOMPARE(framed.pixelColor(10, 10), inverted);
    QCOMPARE(framed.pixelColor(11, 10), Paper);
    QCOMPARE(framed.pixelColor(28, 10), inverted);
    // The dots carry on round the corner. Counted from (10, 10) as step 0, (28, 10) is step 18,
    // (29, 10) is step 19 and plain, and (29, 11) is step 20.
    QCOMPARE(framed.pixelColor(29, 11), inverted);
    QCOMPARE(framed.pixelColor(30, 10), Paper);
    QCOMPARE(framed.pixelColor(20, 20), Paper);
    QCOMPARE(framed.pixelColor(20, 15), Paper);
    int changed = 0;
    // Counting over the whole image also finds stray dots that the single points above would miss.
    for (int y = 0; y < framed.height(); ++y) {
        for (int x = 0; x < framed.width(); ++x)
            changed += framed.pixelColor(x, y) != Paper;
    }
    QCOMPARE(changed, 28);  // half the 56 pixels round the 20 x 10 box

    // Leaving the selection mode hides the frame but keeps the selection itself.
    canvas->SetSelectionMode(CImageEdit::SelectionOff);
    QVERIFY(canvas->HasSelection());
    QCOMPARE(canvas->Compose().pixelColor(10, 10), Paper);
}

void ImageEditTest::removingAShapeOutOfRangeChangesNothing()
{
    CImageEdit* canvas = showCanvas(SolidDib(100, 80, Paper));
    canvas->SetTool(CImageEdit::LineTool);
    Drag(canvas, QPoint(10, 10), QPoint(50, 50));
    // The spy starts after the drag, so the notices of drawing the line are not counted.
    QSignalSpy notices(canvas, &CImageEdit::notify);
    // With one shape, index 1 is just past the end. The call returns the number of shapes left,
    // here still 1.
    QCOMPARE(canvas->RemoveAnnotation(1), 1);
    QCOMPARE(canvas->RemoveAnnotation(-1), 1);
    QVERIFY(notices.isEmpty());
    QCOMPARE(canvas->Compose().pixelColor(30, 30), QColor(Qt::black));
    QCOMPARE(canvas->RemoveAnnotation(0), 0);
    QCOMPARE(notices.size(), 1);
    QCOMPARE(canvas->Compose().pixelColor(30, 30), Paper);
}

void ImageEditTest::burnedShapesAreInTheSavedFile()
{
    CImageEdit* canvas = showCanvas(SolidDib(60, 40, Qt::white));
    canvas->SetTool(CImageEdit::RectangleTool);
    canvas->SetFill(1);
    canvas->SetPenColor(MakeColorRef(255, 0, 0));
    Drag(canvas, QPoint(10, 10), QPoint(20, 20));
    canvas->SetTool(CImageEdit::FreeHandTool);
    // Fill, colour and width are changed after the rectangle is drawn; it must still come out
    // filled and red, so a shape keeps the settings it was drawn with.
    canvas->SetFill(0);
    canvas->SetPenColor(MakeColorRef(0, 0, 255));
    canvas->SetPenWidth(3);
    Drag(canvas, QPoint(40, 5), QPoint(40, 30));

    QCOMPARE(canvas->BurnAnnotations(), 1);
    QCOMPARE(canvas->GetAnnotationCount(), 0);
    TempDir dir;
    const std::string path = dir.file("burned.bmp");
    // The source image is saved, so the shapes are found in the file only if burning drew them
    // into the source. A result of 0 means the file was written.
    QCOMPARE(TestEngine().SaveImage(path, QL_FORMAT_BY_EXTENSION, ImageForm::Source, 95), 0);
    QCOMPARE(QImage(QString::fromStdString(path)).size(), QSize(60, 40));
    QCOMPARE(FilePixel(path, 10, 10), QColor(Qt::red));
    // The box from 10 to 20 covers pixels 10 to 19; its right and bottom edges are left out.
    QCOMPARE(FilePixel(path, 19, 19), QColor(Qt::red));
    QCOMPARE(FilePixel(path, 20, 20), QColor(Qt::white));
    QCOMPARE(FilePixel(path, 9, 9), QColor(Qt::white));
    QCOMPARE(FilePixel(path, 40, 17), QColor(Qt::blue));
    // The pen of width 3 runs along x = 40 and reaches its neighbour at 41, but not 43.
    QCOMPARE(FilePixel(path, 41, 17), QColor(Qt::blue));
    QCOMPARE(FilePixel(path, 43, 17), QColor(Qt::white));
    // Burning in with nothing drawn changes nothing.
    QCOMPARE(canvas->BurnAnnotations(), 1);
}

void ImageEditTest::shapesKeepTheBoxRule_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("fill");
    QTest::addColumn<QPoint>("inside");
    QTest::addColumn<QPoint>("outside");
    QTest::newRow("rectangle, left edge in") << 5 << 0 << QPoint(10, 15) << QPoint(9, 15);
    QTest::newRow("rectangle, right edge out") << 5 << 0 << QPoint(29, 15) << QPoint(30, 15);
    QTest::newRow("rectangle, bottom edge out") << 5 << 0 << QPoint(15, 29) << QPoint(15, 30);
    // Without fill the corner at (10, 10) is drawn and the middle at (20, 20) keeps the white of
    // the picture.
    QTest::newRow("rectangle outline, hollow") << 5 << 0 << QPoint(10, 10) << QPoint(20, 20);
    QTest::newRow("ellipse, top in") << 4 << 1 << QPoint(20, 10) << QPoint(20, 9);
    QTest::newRow("ellipse, right out") << 4 << 1 << QPoint(29, 20) << QPoint(30, 20);
    QTest::newRow("ellipse, corner out") << 4 << 1 << QPoint(20, 20) << QPoint(10, 10);
}

void ImageEditTest::shapesKeepTheBoxRule()
{
    QFETCH(int, tool);
    QFETCH(int, fill);
    QFETCH(QPoint, inside);
    QFETCH(QPoint, outside);
    CImageEdit* canvas = showCanvas(SolidDib(60, 40, Qt::white));
    canvas->SetTool(tool);
    canvas->SetFill(fill);
    // Dragged from the lower right to the upper left, so the corners have to be put in order
    // first. The box is then 10 to 30 both ways, with 29 as its last pixel.
    Drag(canvas, QPoint(30, 30), QPoint(10, 10));
    const QImage shown = canvas->Compose();
    QCOMPARE(shown.pixelColor(inside), QColor(Qt::black));
    QCOMPARE(shown.pixelColor(outside), QColor(Qt::white));
}

void ImageEditTest::withoutAPictureItSaysSo()
{
    CImageEdit* canvas = showCanvas(SolidDib(10, 10, Paper));
    TestEngine().Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
    // The picture was released behind the canvas's back, and Refresh() makes it take note.
    canvas->Refresh();
    QVERIFY(!canvas->hasView());
    QCOMPARE(canvas->pictureSize(), QSize(0, 0));
    QCOMPARE(m_window->grab().toImage().pixelColor(390, 290), CImageEdit::Background);
    // A picture that cannot be read leaves it so as well.
    TempDir dir;
    WriteFile(dir.file("broken.jpg"), "not a picture");
    QVERIFY(TestEngine().LoadFile(dir.file("broken.jpg")) != 0);
    canvas->ShowPicture();
    QVERIFY(!canvas->hasView());
    canvas->SetTool(CImageEdit::FreeHandTool);
    // With no picture to draw on, the drag must not leave the canvas in a drawing state.
    Drag(canvas, QPoint(5, 5), QPoint(50, 50));
    QVERIFY(canvas->mouseState() == CImageEdit::Idle);
}

void ImageEditTest::theCursorsAreDrawn()
{
    for (int picture = 221; picture <= 225; ++picture)
        QVERIFY2(!Skins::picture(picture).isNull(), qPrintable(QString::number(picture)));
    CImageEdit* canvas = showCanvas(SolidDib(10, 10, Paper));
    // SetCursorShape() returns the shape set before: the arrow at first, then the 5 from this
    // call.
    QCOMPARE(canvas->SetCursorShape(5), int(CImageEdit::ArrowCursor));
    QCOMPARE(canvas->SetCursorShape(9), 5);
    QVERIFY(canvas->cursor().shape() == Qt::BitmapCursor);
}

QUILLANE_REGISTER_TEST(ImageEditTest);
#include "imageedit_test.moc"
