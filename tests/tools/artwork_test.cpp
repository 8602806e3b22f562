#include <QFile>
#include <QImage>
#include <QTest>

#include "controls/cimagebutton.h"
#include "controls/skins.h"

namespace {

QString framePath(const QString& name)
{
    return QStringLiteral(QUILLANE_BIN_DIR "/Frame/") + name;
}

// The bit count of a BMP file, from its info header.
int bmpBitCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray header = file.read(30);
    if (header.size() < 30 || !header.startsWith("BM"))
        return -1;
    return static_cast<unsigned char>(header[28]) | static_cast<unsigned char>(header[29]) << 8;
}

const QColor SeeThrough(0xC1, 0xC4, 0xCA);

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
    QTest::newRow("user wallpaper button") << 268 << QSize(252, 28);
    QTest::newRow("opening button, disabled") << 273 << QSize(290, 27);
    QTest::newRow("full size, lit") << 314 << QSize(150, 26);
}

void ArtworkTest::skinPicturesHaveTheirSizes()
{
    QFETCH(int, id);
    QFETCH(QSize, size);
    QCOMPARE(Skins::picture(id).size(), size);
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
    QCOMPARE(bmpBitCount(framePath(name)), 24);
    QCOMPARE(QImage(framePath(name)).size(), QSize(444, 240));
}

void ArtworkTest::openingFrameLetsThePictureThroughInside()
{
    const QImage frame(framePath(QStringLiteral("NAVI_Opening_Frame.bmp")));
    QCOMPARE(frame.pixelColor(222, 120), SeeThrough);
    QCOMPARE(frame.pixelColor(12, 12), SeeThrough);
    QCOMPARE(frame.pixelColor(431, 227), SeeThrough);
    QVERIFY(frame.pixelColor(2, 2) != SeeThrough);
    QVERIFY(frame.pixelColor(441, 237) != SeeThrough);
}

void ArtworkTest::audioMasksOpenTheMiddleAndCoverTheControls()
{
    for (const char* name : {"NAVI_Audio_A_Blend.bmp", "NAVI_Audio_B_Blend.bmp"}) {
        const QImage mask(framePath(QString::fromLatin1(name)));
        QCOMPARE(mask.pixelColor(300, 110).blue(), 0);
        QCOMPARE(mask.pixelColor(20, 219).blue(), 255);  // the OFF button
    }
}

void ArtworkTest::manualIsAPdfWithItsJapaneseFontEmbedded()
{
    QFile manual(QStringLiteral(QUILLANE_BIN_DIR "/Quillane_h.pdf"));
    QVERIFY(manual.open(QIODevice::ReadOnly));
    const QByteArray bytes = manual.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.contains("/FontFile2"));
    QVERIFY(bytes.contains("IPAPGothic") || bytes.contains("MS-PGothic"));
    QVERIFY(bytes.count("/Type /Page\n") > 1);
}

void ArtworkTest::pictureButtonsLoadTheirSkins()
{
    CImageButton button;
    button.LoadBitmaps(268, 266, 267, 269);
    QCOMPARE(button.size(), QSize(252, 28));
    const QImage lit = Skins::picture(266);
    button.SetState(CImageButton::Lit);
    QCOMPARE(button.grab().toImage().pixelColor(126, 14), lit.pixelColor(126, 14));
    button.SetState(CImageButton::Normal);
    QVERIFY(button.grab().toImage().pixelColor(126, 14) != lit.pixelColor(126, 14));
}

QTEST_MAIN(ArtworkTest)
#include "artwork_test.moc"
