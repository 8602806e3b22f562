/*
 * Converts a generated green JPEG into work pictures, edits it through the real modal dialog, and
 * follows the red paint into the page's list and a produced wallpaper. Settings, photo and work
 * folders all hang off one temporary folder, so the stages share data through files there. The
 * order matters: conversion fills the list the page shows, and the wallpaper is produced only
 * after the page's pending reconversion has ended.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <filesystem>

#include "app/conversionrun.h"
#include "app/inputmode.h"
#include "app/progresssink.h"
#include "app/settingsfile.h"
#include "colournear.h"
#include "controls/cimagebutton.h"
#include "countingprogress.h"
#include "editors/cimageedit.h"
#include "editors/cql_editimage.h"
#include "editortestsupport.h"
#include "imaging/cbqeffect.h"
#include "pages/cql_methoddlg.h"
#include "pages/methodflow.h"
#include "pages/pictureeditors.h"
#include "pages/wallpaperproduction.h"
#include "recordingsink.h"
#include "select/cql_listctrl.h"
#include "tempdir.h"
#include "testregistry.h"
#include "workfoldersettings.h"

namespace fs = std::filesystem;

namespace {

QColor Centre(const QImage& picture)
{
    return picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

}  // namespace

// The road through the real dialog: the method page opens it on the
// selected picture, the user paints it over and finishes, and the page and
// the wallpaper show the edit.
class EditFlowTest : public QObject {
    Q_OBJECT

private slots:
    void anEditReachesThePreviewAndTheWallpaper();
};

void EditFlowTest::anEditReachesThePreviewAndTheWallpaper()
{
    TempDir dir;
    SettingsFile settings(dir.file("Quillane.ini"));
    UseWorkFolders(settings, dir.path());
    settings.writeString(kDocumentsData, "MyDocDirName", fs::current_path().string());
    // Red paint on a green photo lets one centre pixel tell an edited picture from an untouched
    // one.
    settings.writeInt(Setting::PaintColor, static_cast<int>(MakeColorRef(255, 0, 0)));
    fs::create_directories(dir.file("photos"));
    settings.writeString(kHistoryData, "InportDirName", dir.file("photos"));
    settings.writeString(kHistoryData, "LatestOpenDirectory", dir.file("photos"));
    QImage photo(300, 200, QImage::Format_RGB32);
    photo.fill(Qt::green);
    QVERIFY(photo.save(QString::fromStdString(dir.file("photos/a.jpg")), "JPG", 95));
    CountingProgress progress;
    CBQEffect& engine = TestEngine();
    QCOMPARE(ConversionRun(engine, settings).run({dir.file("photos/a.jpg")}, progress).converted,
             1);

    RecordingSink sink;
    PictureEditors editors(engine, settings);
    CQL_MethodDlg page(engine, settings, sink, editors);
    page.show();
    page.enterPage();
    QCOMPARE(page.list()->count(), 1);
    page.list()->setCurrentRow(0);
    SetInputMode(kInputModePage);

    // In the dialog: a filled rectangle over the whole picture, then "編集完了".
    bool edited = false;
    // The click on the edit button returns only once the modal dialog has closed, so the dialog
    // has to be driven from a timer started beforehand. Its ticks run inside the dialog's own
    // event loop.
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&edited, &poll] {
        auto* dialog = qobject_cast<CQL_EditImage*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->windowHandle() || !dialog->windowHandle()->isExposed())
            return;
        // Stopped before any input is sent, since events handled during the clicks and the drag
        // could otherwise fire the timer again and repeat the edit.
        poll.stop();
        dialog->findChild<QAbstractButton*>(QStringLiteral("button1137"))->click();
        // (A null point would mean the widget's centre to QTest.)
        Drag(dialog->canvas(), QPoint(0, 1), QPoint(2000, 2000));
        dialog->findChild<QAbstractButton*>(QStringLiteral("button1109"))->click();
        edited = true;
    });
    // If no dialog opens, the click returns with edited still false and the check after it fails.
    poll.start();
    QTest::mouseClick(page.editButton(), Qt::LeftButton);
    QVERIFY(edited);

    QVERIFY(Near(Centre(page.list()->ItemPicture(0)), Qt::red));
    // Keeps the event loop running until the reconversion is done; producing the wallpaper earlier
    // could pick up work pictures from before the edit.
    QTRY_VERIFY(!page.flow().reconversionPending());
    WallpaperProduction production(engine, dir.file("Edit"), QUILLANE_BIN_DIR "/");
    const std::optional<std::string> wallpaper =
        production.produceUserWallpaper(dir.file("ReSize/a.jpg.bmp"));
    QVERIFY(wallpaper.has_value());
    QVERIFY(Near(Centre(QImage(QString::fromStdString(*wallpaper))), Qt::red));
}

QUILLANE_REGISTER_TEST(EditFlowTest);
#include "editflow_test.moc"
