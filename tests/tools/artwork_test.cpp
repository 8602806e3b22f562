/*
 * Reads the shipped artwork back from the program's output folder and checks it by its sizes, a
 * few sampled pixels and byte markers: skin pictures, BMP frames, the PDF manual and the AVI
 * animations. A slot whose name ends in _data fills a table, and Qt Test runs the slot of the same
 * name once for each row, fetching the columns by name. The damaged animations are made in memory
 * by patching a good file's bytes, so the files on disk stay as they are. The last test encodes
 * its own tiny animations to reach the frame limit.
 */
#include <QFile>
#include <QImage>
#include <QTest>

#include "aviwriter.h"
#include "controls/cimagebutton.h"
#include "controls/skins.h"
#include "imaging/avifile.h"

namespace {

QString framePath(const QString& name)
{
    return QStringLiteral(QUILLANE_BIN_DIR "/Frame/") + name;
}

// The bit count of a BMP file, from its info header.
int bmpBitCount(const QString& path)
{
    // A file that cannot be opened, is too short or lacks the "BM" mark gives -1, which cannot be
    // taken for a real depth.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray header = file.read(30);
    if (header.size() < 30 || !header.startsWith("BM"))
        return -1;
    // The depth is a little-endian 16-bit number at offset 28: 14 bytes of file header, then 14
    // into the info header. Bytes 0x18 0x00 give 24. The casts keep a byte of 0x80 or more from
    // turning negative where char is signed.
    return static_cast<unsigned char>(header[28]) | static_cast<unsigned char>(header[29]) << 8;
}

const QColor SeeThrough(0xC1, 0xC4, 0xCA);

QByteArray readData(const QString& name)
{
    QFile file(QStringLiteral(QUILLANE_BIN_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The length is given apart from the array so that a test can offer only its first part; it must
// not exceed the array's size.
ByteSpan bytesOf(const QByteArray& data, qsizetype length)
{
    return ByteSpan(reinterpret_cast<const std::uint8_t*>(data.constData()),
                    static_cast<std::size_t>(length));
}

bool parses(const QByteArray& data)
{
    // A fresh object for each call, so nothing from an earlier parse can sway the answer.
    AviFile avi;
    return avi.parse(bytesOf(data, data.size()));
}

QColor pixelOf(const Dib& dib, int x, int y)
{
    const RgbQuad colour = dib.pixel(x, y);
    return QColor(colour.rgbRed, colour.rgbGreen, colour.rgbBlue);
}

// Replaces the 32-bit number that follows the first `marker` after `from`.
QByteArray patchedAfter(QByteArray data, const char* marker, int skip, quint32 value)
{
    // The skip counts from the start of the marker, not from its end: 4 steps over a chunk's
    // four-letter name to its size. The marker must occur in the data. The array is passed by
    // value, so the caller's bytes are not changed.
    const qsizetype at = data.indexOf(marker) + skip;
    // Lowest byte first, as AVI stores its numbers: 100000 is 0x000186A0 and goes in as A0 86 01
    // 00.
    for (int i = 0; i < 4; ++i)
        data[at + i] = static_cast<char>(value >> (8 * i));
    return data;
}

}  // namespace

class ArtworkTest : public QObject {
    Q_OBJECT

private slots:
    void skinPicturesHaveTheirSizes_data();
    void skinPicturesHaveTheirSizes();
    void framesAre24BitPicturesOfTheScreenSize_data();
    void framesAre24BitPicturesOfTheScreenSize();
    void openingFrameLetsThePictureThroughInside();
    void audioMasksOpenTheMiddleAndCoverTheControls();
    void manualIsAPdfWithItsJapaneseFontEmbedded();
    void pictureButtonsLoadTheirSkins();
    void animationsPlayTheirFrames_data();
    void animationsPlayTheirFrames();
    void previewAnimationShowsItsProgressDots();
    void truncatedAnimationsAreRefused();
    void damagedAnimationsAreRefused_data();
    void damagedAnimationsAreRefused();
    void animationsOverTheFrameLimitAreRefused();
};

void ArtworkTest::skinPicturesHaveTheirSizes_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QSize>("size");
    for (int id : {137, 139, 265, 276, 141, 144})
        QTest::addRow("header %d", id) << id << QSize(716, 47);
    QTest::newRow("footer") << 138 << QSize(716, 49);
    QTest::newRow("placeholder") << 178 << QSize(96, 96);
    QTest::newRow("current placeholder") << 179 << QSize(96, 96);
    QTest::newRow("list edge") << 180 << QSize(6, 6);
    QTest::newRow("completion") << 308 << QSize(716, 413);
    QTest::newRow("destination") << 340 << QSize(716, 413);
    QTest::newRow("folder icon, active") << 161 << QSize(16, 16);
    QTest::newRow("folder icon") << 162 << QSize(16, 16);
    QTest::newRow("user wallpaper button") << 268 << QSize(252, 28);
    QTest::newRow("opening button, disabled") << 273 << QSize(290, 27);
    QTest::newRow("full size, lit") << 314 << QSize(150, 26);
}

void ArtworkTest::skinPicturesHaveTheirSizes()
{
    QFETCH(int, id);
    QFETCH(QSize, size);
    QCOMPARE(Skins::picture(id).size(), size);
    // Given a size, the picture comes back at exactly that size and not in its own proportions:
    // 716 x 47 asked for as 10 x 5 is 10 x 5.
    QCOMPARE(Skins::picture(id, QSize(10, 5)).size(), QSize(10, 5));
}

void ArtworkTest::framesAre24BitPicturesOfTheScreenSize_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name :
         {"NAVI_Audio_A_Frame.bmp", "NAVI_Audio_A_Blend.bmp", "NAVI_Audio_B_Frame.bmp",
          "NAVI_Audio_B_Blend.bmp", "NAVI_Audio_C_Frame.bmp", "NAVI_Opening_Frame.bmp"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void ArtworkTest::framesAre24BitPicturesOfTheScreenSize()
{
    QFETCH(QString, name);
    // The depth is taken from the file's own header because QImage reports the format it decoded
    // into, which need not be the file's.
    QCOMPARE(bmpBitCount(framePath(name)), 24);
    QCOMPARE(QImage(framePath(name)).size(), QSize(444, 240));
}

void ArtworkTest::openingFrameLetsThePictureThroughInside()
{
    const QImage frame(framePath(QStringLiteral("NAVI_Opening_Frame.bmp")));
    // On a 444 x 240 picture (431, 227) mirrors (12, 12), and (441, 237) mirrors (2, 2). The
    // border's inner edge must therefore lie between 2 and 12 pixels in from both corners.
    QCOMPARE(frame.pixelColor(222, 120), SeeThrough);
    QCOMPARE(frame.pixelColor(12, 12), SeeThrough);
    QCOMPARE(frame.pixelColor(431, 227), SeeThrough);
    QVERIFY(frame.pixelColor(2, 2) != SeeThrough);
    QVERIFY(frame.pixelColor(441, 237) != SeeThrough);
}

// The wallpaper shows wholly in the middle and half through the panels of
// what plays; the buttons hide it. Screen C, laid over with a key, lets it
// through around its buttons.
void ArtworkTest::audioMasksOpenTheMiddleAndCoverTheControls()
{
    const struct {
        const char* name;
        QPoint panel;
    } screens[] = {{"NAVI_Audio_A_Blend.bmp", {340, 140}}, {"NAVI_Audio_B_Blend.bmp", {100, 36}}};
    for (const auto& screen : screens) {
        const QImage mask(framePath(QString::fromLatin1(screen.name)));
        QCOMPARE(mask.pixelColor(300, 110).blue(), 0);
        QCOMPARE(mask.pixelColor(20, 219).blue(), 255);  // the OFF button
        QCOMPARE(mask.pixelColor(410, 50).blue(), 255);  // a button on the right edge
        const int panel = mask.pixelColor(screen.panel).blue();
        // The band is wide on purpose, since half of 255 need not be hit exactly. The screen's
        // name is passed along because the loop would otherwise hide which mask failed.
        QVERIFY2(panel > 60 && panel < 200, screen.name);
    }
    const QImage screenC(framePath(QStringLiteral("NAVI_Audio_C_Frame.bmp")));
    QCOMPARE(screenC.pixelColor(200, 110), SeeThrough);
    QVERIFY(screenC.pixelColor(20, 219) != SeeThrough);
}

void ArtworkTest::manualIsAPdfWithItsJapaneseFontEmbedded()
{
    QFile manual(QStringLiteral(QUILLANE_BIN_DIR "/Quillane_h.pdf"));
    QVERIFY(manual.open(QIODevice::ReadOnly));
    const QByteArray bytes = manual.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    // This is the PDF key for an embedded TrueType font program; a font that is only named would
    // not have it.
    QVERIFY(bytes.contains("/FontFile2"));
    QVERIFY(bytes.contains("IPAPGothic") || bytes.contains("MS-PGothic"));
    // The line break after /Page keeps the page tree's own "/Type /Pages" out of the count, so
    // this asks for at least two real pages.
    QVERIFY(bytes.count("/Type /Page\n") > 1);
}

void ArtworkTest::pictureButtonsLoadTheirSkins()
{
    CImageButton button;
    button.LoadBitmaps(268, 266, 267, 269);
    QCOMPARE(button.size(), QSize(252, 28));
    // The second number given to LoadBitmaps is the lit picture. The point (126, 14) is the middle
    // of the 252 x 28 button, and it must change again in the normal state, or a button that
    // ignored its state would pass.
    const QImage lit = Skins::picture(266);
    button.SetState(CImageButton::Lit);
    QCOMPARE(button.grab().toImage().pixelColor(126, 14), lit.pixelColor(126, 14));
    button.SetState(CImageButton::Normal);
    QVERIFY(button.grab().toImage().pixelColor(126, 14) != lit.pixelColor(126, 14));
}

void ArtworkTest::animationsPlayTheirFrames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("milliseconds");
    QTest::newRow("preview") << QStringLiteral("QL_FilePreview.avi") << 12 << 100;
    QTest::newRow("copy") << QStringLiteral("FileCopy.avi") << 16 << 80;
}

void ArtworkTest::animationsPlayTheirFrames()
{
    QFETCH(QString, name);
    QFETCH(int, frames);
    QFETCH(int, milliseconds);
    AviFile avi;
    QVERIFY(avi.open((QStringLiteral(QUILLANE_BIN_DIR "/") + name).toStdString()));
    QCOMPARE(avi.frameCount(), frames);
    QCOMPARE(avi.millisecondsPerFrame(), milliseconds);
    QCOMPARE(QSize(avi.width(), avi.height()), QSize(272, 60));
    const Dib first = avi.frame(0);
    const Dib last = avi.frame(frames - 1);
    QCOMPARE(first.bitCount(), 24);
    // The dialogs' background in the corners; something moves in between.
    QCOMPARE(pixelOf(first, 0, 0), QColor(0xEE, 0xF1, 0xF4));
    QCOMPARE(pixelOf(last, 271, 59), QColor(0xEE, 0xF1, 0xF4));
    QVERIFY(first.bits() != last.bits());
    // Frames are numbered from 0 to frames - 1; a number outside that gives a null picture, not
    // the nearest frame.
    QVERIFY(avi.frame(frames).isNull());
    QVERIFY(avi.frame(-1).isNull());
}

void ArtworkTest::previewAnimationShowsItsProgressDots()
{
    AviFile avi;
    QVERIFY(avi.open(QUILLANE_BIN_DIR "/QL_FilePreview.avi"));
    const QColor lit(0xE8, 0x7A, 0x1E);
    const QColor unlit(0xC8, 0xCE, 0xD6);
    // The points lie 20 pixels apart on one row. The one at 126 is unlit in frame 0, lit in frame
    // 3 and unlit again in frame 8, so the dots must go out as well as come on.
    QCOMPARE(pixelOf(avi.frame(0), 106, 30), lit);
    QCOMPARE(pixelOf(avi.frame(0), 126, 30), unlit);
    QCOMPARE(pixelOf(avi.frame(2), 146, 30), lit);
    QCOMPARE(pixelOf(avi.frame(3), 126, 30), lit);
    QCOMPARE(pixelOf(avi.frame(8), 126, 30), unlit);
}

void ArtworkTest::truncatedAnimationsAreRefused()
{
    const QByteArray data = readData(QStringLiteral("FileCopy.avi"));
    // The whole file has to parse first, or the refusals below would prove nothing about the cuts.
    QVERIFY(parses(data));
    AviFile avi;
    // Each length below 512 is tried, where the headers begin, and then only samples: 512, 1509,
    // 2506 and so on.
    for (qsizetype length = 0; length < data.size(); length += length < 512 ? 1 : 997)
        QVERIFY2(!avi.parse(bytesOf(data, length)), qPrintable(QString::number(length)));
    // The wide steps can jump over the last short length, so a file lacking just one byte is tried
    // by itself.
    QVERIFY(!avi.parse(bytesOf(data, data.size() - 1)));
    QVERIFY(avi.isNull());
    QCOMPARE(avi.frameCount(), 0);
}

void ArtworkTest::damagedAnimationsAreRefused_data()
{
    const QByteArray data = readData(QStringLiteral("QL_FilePreview.avi"));
    QTest::addColumn<QByteArray>("data");
    // A size so near the top of the 32-bit range can wrap: 0xFFFFFFF0 plus 0x20 is 0x10 in 32
    // bits, which would look like a position inside the file.
    QTest::newRow("frame longer than the file") << patchedAfter(data, "00db", 4, 0xFFFFFFF0u);
    // A 24-bit frame of 272 x 60 needs 816 x 60 = 48960 bytes, far more than 16.
    QTest::newRow("frame shorter than a picture") << patchedAfter(data, "00db", 4, 16);
    QTest::newRow("list longer than the file") << patchedAfter(data, "LIST", 4, 0x7FFFFFF0u);
    // In "strf" the picture header starts 8 bytes after the marker, past name and size. Its width
    // is then at 12, its height at 16 and its compression at 24.
    QTest::newRow("huge width") << patchedAfter(data, "strf", 12, 100000);
    // Read as a signed number this is -60, the animation's height with its sign turned.
    QTest::newRow("negative height") << patchedAfter(data, "strf", 16, 0xFFFFFFC4u);
    QTest::newRow("compressed frames") << patchedAfter(data, "strf", 24, 1);
    QTest::newRow("not an animation") << QByteArray(data).replace(8, 4, "WAVE");
    // The replacement is as long as what it replaces, so the sizes and offsets in the file still
    // hold and only the list's type is wrong.
    QTest::newRow("no movie") << QByteArray(data).replace(data.indexOf("movi"), 4, "junk");
}

void ArtworkTest::damagedAnimationsAreRefused()
{
    QFETCH(QByteArray, data);
    QVERIFY(!parses(data));
}

void ArtworkTest::animationsOverTheFrameLimitAreRefused()
{
    QImage dot(2, 2, QImage::Format_RGB32);
    dot.fill(Qt::red);
    const QList<QImage> allowed(AviFile::MaxFrames, dot);
    // The limit itself is allowed and one frame more is not. The two inputs differ only in that
    // frame, so the count alone causes the refusal.
    QVERIFY(parses(AviWriter::encode(allowed, 40)));
    QVERIFY(!parses(AviWriter::encode(allowed + QList<QImage>{dot}, 40)));

    const QByteArray one = AviWriter::encode({dot}, 40);
    AviFile avi;
    QVERIFY(avi.parse(bytesOf(one, one.size())));
    QCOMPARE(avi.millisecondsPerFrame(), 40);
    QCOMPARE(pixelOf(avi.frame(0), 1, 1), QColor(Qt::red));
}

// The test object holds widgets, which need the application object this macro creates. The moc
// output is included after the class because the class is declared in this source file.
QTEST_MAIN(ArtworkTest)
#include "artwork_test.moc"
