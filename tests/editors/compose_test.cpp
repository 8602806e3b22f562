// The image compose dialog: parts chosen from its lists and tried on the
// picture, confirmed, taken back; text typed, styled and burnt in; the file
// it writes and the copies it keeps; its messages and keys.
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <optional>

#include <sys/stat.h>

#include "app/conversionrun.h"
#include "app/progresssink.h"
#include "app/settingsfile.h"
#include "app/wizardmessage.h"
#include "colournear.h"
#include "composeparts.h"
#include "controls/ccolourpickerxp.h"
#include "controls/cimagebutton.h"
#include "controls/colorrefcolour.h"
#include "controls/dibimage.h"
#include "countingprogress.h"
#include "editors/cfontchooser.h"
#include "editors/compositetext.h"
#include "editors/cql_editframe.h"
#include "imaging/cbqeffect.h"
#include "pages/cql_methoddlg.h"
#include "pages/pictureeditors.h"
#include "pages/wallpaperproduction.h"
#include "recordingsink.h"
#include "select/cql_listctrl.h"
#include "tempdir.h"
#include "wizardmessagerecorder.h"
#include "workfoldersettings.h"

namespace {

// What the picture area shows around the picture, and in the picture's place when there is none to
// show.
const QColor Window = MarginColour();
const QColor StampColour = ToQColor(ComposeStampColour);
const QColor BorderColour = ToQColor(ComposeBorderColour);

// One engine serves all the tests. It is built on the first call, which comes from a running test
// and so after the application object exists.
CBQEffect& Engine()
{
    static CBQEffect engine;
    return engine;
}

QImage Filled(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The tests take this at 444 x 240 as the untouched picture and compare single pixels of the
// dialog's output with it.
QImage Photo(int width, int height)
{
    return DibToImage(ComposePhoto(width, height));
}

// The fixed format lets pixels be compared whatever the file stores. An unreadable file gives a
// null image, whose size matches no expected one.
QImage ReadPicture(const std::string& path)
{
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

// Qt Test runs each private slot as a test of its own, with init before it and cleanup after it.
// The tests reach the dialog's controls by object name, act on them as a user would, and then look
// at the rendered picture area, the buttons, the settings and the files.
class ComposeTest : public QObject {
    Q_OBJECT

private:
    TempDir m_dir;
    std::unique_ptr<SettingsFile> m_settings;
    RecordingSink m_sink;
    // Declared after the settings and the sink, which it is handed at construction, so that it is
    // destroyed before them.
    std::unique_ptr<CQL_EditFrame> m_dialog;
    // Optional so that init can build a fresh recorder for every test, with no key commands left
    // from the last one.
    std::optional<WizardMessageRecorder> m_wizard;

    // Everything lies in a folder whose name holds a bracket, a star and a
    // trailing blank.
    std::string path(const std::string& name) const { return m_dir.file("odd [1]* /" + name); }
    // The picture the settings name as selected, and the file that finishing the dialog writes.
    std::string target() const { return path("Temp/Edit/photo.jpg.bmp"); }

    // Called by the tests and not by init, so that a test can first change files or settings the
    // dialog reads as it is built. It waits for the window to become active because the clicks and
    // keys that follow need it.
    void open()
    {
        m_dialog = std::make_unique<CQL_EditFrame>(Engine(), *m_settings, nullptr, &m_sink);
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    }

    // Gives null when no child has both the name and the type. The callers use the result
    // directly, so a control renamed in the dialog must be renamed here too.
    template <typename T>
    T* control(const char* name)
    {
        return m_dialog->findChild<T*>(QString::fromLatin1(name));
    }
    CQL_ListCtrl* stamps() { return control<CQL_ListCtrl>("list1163"); }
    CQL_ListCtrl* frames() { return control<CQL_ListCtrl>("list1162"); }

    // Clicks item row of a list, as the user chooses a part.
    void choose(CQL_ListCtrl* list, int row)
    {
        // The item's rectangle is in the viewport's coordinates, so the click goes to the viewport
        // and not to the list itself. Rows count from 0, and row 0 is the entry for no part.
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QCoreApplication::processEvents();
    }
    // The picture underneath any part still being tried. A confirmed part is in it, a pending one
    // is not.
    QImage backBase() { return DibToImage(*m_dialog->flow().layer().Back().Base()); }
    // The button doubles as the sign that something is pending: it is enabled only while a part or
    // a text is being tried.
    bool confirmEnabled() { return control<CImageButton>("button1183")->isEnabled(); }

private slots:
    void init()
    {
        // Parts and work pictures must be in place before a test opens the dialog. The empty name
        // yields the odd folder itself, with a slash at its end.
        MakeComposeParts(path(""));
        MakeComposeWorkPictures(path(""));
        m_settings = std::make_unique<SettingsFile>(path("Quillane.ini"));
        m_settings->writeString(Setting::CurDirName, path("data"));
        UseWorkFolders(*m_settings, path("Temp"), {kEditFolder, kReSizeFolder, kFullSizeFolder});
        m_settings->writeString(Setting::SelectFileName, target());
        m_settings->writeInt(Setting::SizeType, kSizeFit);
        // The sink is a member that lives through all the tests, so the messages of the previous
        // one have to be cleared.
        m_sink.shown.clear();
        m_wizard.emplace();
    }
    void cleanup()
    {
        // The dialog goes first, as it works with the settings and the files. The folder is made
        // again after its removal because the one TempDir serves every test and the next init
        // fills it anew.
        m_dialog.reset();
        m_wizard.reset();
        std::filesystem::remove_all(m_dir.path());
        std::filesystem::create_directories(m_dir.path());
    }

    void opensWithThePartsAndThePicture()
    {
        open();
        // Both counts include the entry for none, so there are two real stamps and one real frame.
        QCOMPARE(stamps()->count(), 3);
        QCOMPARE(frames()->count(), 2);
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral(" Quillane　＜画像合成＞ photo.jpg "));
        QCOMPARE(control<QLabel>("label1182")->text(), QStringLiteral("合成画像イメージ 1"));
        QVERIFY(!confirmEnabled());
        QVERIFY(!control<QPushButton>("button1158")->isEnabled());
        // The picture area shows the picture inside its frame.
        const QImage area = m_dialog->renderPictureArea();
        // This is the picture's top left corner within the area: adding (5, 7) reaches the
        // picture's own pixel (5, 7), and going back by 8 lands outside it.
        const QPoint at = m_dialog->picturePosition();
        QCOMPARE(area.pixelColor(at + QPoint(5, 7)), Photo(444, 240).pixelColor(5, 7));
        QCOMPARE(area.pixelColor(at - QPoint(8, 8)), Window);
    }

    // A click in a list tries the part; the picture area and the confirm
    // button follow.
    void choosingFromAListShowsThePartTried()
    {
        open();
        const QPoint at = m_dialog->picturePosition();
        choose(frames(), 1);
        QVERIFY(confirmEnabled());
        QCOMPARE(m_dialog->renderPictureArea().pixelColor(at + QPoint(3, 3)), BorderColour);
        // Only one part is tried at a time: choosing a stamp drops the pending frame, so the pixel
        // at (3, 3) is the photo's again. Row 0 then leaves nothing to confirm.
        choose(stamps(), 1);
        QVERIFY(confirmEnabled());
        const QImage area = m_dialog->renderPictureArea();
        QCOMPARE(area.pixelColor(at + QPoint(3, 3)), Photo(444, 240).pixelColor(3, 3));
        QCOMPARE(area.pixelColor(at + QPoint(110, 60)), StampColour);
        choose(stamps(), 0);
        QVERIFY(!confirmEnabled());
    }

    // The count, the lists and the buttons follow a confirm and an undo.
    void confirmingAndUndoShowInTheControls()
    {
        open();
        choose(frames(), 1);
        QCOMPARE(m_dialog->ConfirmPending(), 1);
        QCOMPARE(control<QLabel>("label1182")->text(), QStringLiteral("合成画像イメージ 2"));
        // A confirmed part is no longer pending, so its list goes back to the entry for none.
        QCOMPARE(frames()->currentRow(), 0);
        QVERIFY(!confirmEnabled());
        QVERIFY(control<QPushButton>("button1158")->isEnabled());

        QTest::mouseClick(control<QPushButton>("button1158"), Qt::LeftButton);
        QCOMPARE(control<QLabel>("label1182")->text(), QStringLiteral("合成画像イメージ 1"));
        // Undo does not throw the part away: it becomes pending again, with its row chosen and the
        // confirm button enabled, and the count drops back to 1.
        QCOMPARE(frames()->currentRow(), 1);
        QVERIFY(confirmEnabled());
        QVERIFY(!control<QPushButton>("button1158")->isEnabled());
    }

    void finishWritesThePictureAndEndsWithOk()
    {
        open();
        // The stamp is deliberately left unconfirmed: finishing must burn a pending part into the
        // saved file as well.
        choose(stamps(), 1);
        QTest::mouseClick(control<QPushButton>("button1159"), Qt::LeftButton);
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
        const QImage saved = ReadPicture(target());
        QCOMPARE(saved.size(), QSize(444, 240));
        QCOMPARE(saved.pixelColor(110, 60), StampColour);
    }

    void cancelWritesNothing()
    {
        // Read before the dialog opens, so that a write at any moment of its life, opening
        // included, would show in the comparison.
        const std::string before = ReadFile(target());
        open();
        choose(stamps(), 1);
        QTest::mouseClick(control<QPushButton>("button1160"), Qt::LeftButton);
        QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
        QVERIFY(ReadFile(target()) == before);
    }

    // The folder is removed only after the dialog has loaded its picture, so that the save is the
    // one step that can fail. The user's work must survive it: one error message, and the dialog
    // stays.
    void aFailedSaveKeepsTheDialogOpen()
    {
        open();
        choose(stamps(), 1);
        // The edit folder is gone (a cache folder deleted meanwhile).
        std::filesystem::remove_all(path("Temp/Edit"));
        QTest::mouseClick(control<QPushButton>("button1159"), Qt::LeftButton);
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(m_sink.shown.size(), std::size_t{1});
        QVERIFY(m_sink.shown[0].icon == MessageIcon::Error);
    }

    void theResetButtonReturnsToTheStart()
    {
        const std::string original = ReadFile(target());
        open();
        // One confirmed stamp and one pending one, so the reset has both kinds of change to take
        // back.
        choose(stamps(), 1);
        QCOMPARE(m_dialog->ConfirmPending(), 1);
        choose(stamps(), 1);
        // The file is overwritten with a plain fill so that the byte comparison below proves that
        // the reset writes the original back. Without this the file might simply never have
        // changed.
        WriteBmpFile(target(), FilledDib(444, 240, MakeColorRef(0, 0, 255)));
        QTest::mouseClick(control<QPushButton>("button1157"), Qt::LeftButton);
        QCOMPARE(control<QLabel>("label1182")->text(), QStringLiteral("合成画像イメージ 1"));
        QCOMPARE(stamps()->currentRow(), 0);
        QVERIFY(!confirmEnabled());
        QVERIFY(ReadFile(target()) == original);
        QCOMPARE(
            m_dialog->renderPictureArea().pixelColor(m_dialog->picturePosition() + QPoint(110, 60)),
            Photo(444, 240).pixelColor(110, 60));
    }

    void typedTextIsTriedAndBurntInOnConfirm()
    {
        open();
        QTest::mouseClick(control<QPushButton>("button1172"), Qt::LeftButton);
        auto* edit = control<QLineEdit>("edit1173");
        QVERIFY(edit->isEnabled());
        QVERIFY(!confirmEnabled());
        QTest::keyClicks(edit, QStringLiteral("Hello"));
        QVERIFY(confirmEnabled());
        // An emptied box counts as no text at all, so there is nothing left to confirm.
        edit->clear();
        QVERIFY(!confirmEnabled());
        QTest::keyClicks(edit, QStringLiteral("Hello"));
        QCOMPARE(m_dialog->ConfirmPending(), 1);
        QVERIFY(edit->text().isEmpty());
        QVERIFY(!edit->isEnabled());
        QCOMPARE(control<QLabel>("label1182")->text(), QStringLiteral("合成画像イメージ 2"));
        // The text lies about the middle of the picture, nowhere else.
        const QImage composed = backBase();
        const QImage photo = Photo(444, 240);
        // Counts the pixels that differ from the photo, and among them those outside x 102 to 342
        // and y 80 to 160, a box about the centre (222, 120). The limit of 50 only asks that
        // something was drawn, so the test does not hang on the exact glyph shapes.
        int changed = 0, far = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 444; ++x)
                if (composed.pixel(x, y) != photo.pixel(x, y)) {
                    ++changed;
                    far += std::abs(x - 222) > 120 || std::abs(y - 120) > 40;
                }
        QVERIFY(changed > 50);
        QCOMPARE(far, 0);
    }

    void lettersTypedIntoTheTextBoxStayText()
    {
        open();
        QTest::mouseClick(control<QPushButton>("button1172"), Qt::LeftButton);
        auto* edit = control<QLineEdit>("edit1173");
        QTest::keyClicks(edit, QStringLiteral("HBhb"));
        QCoreApplication::processEvents();
        QCOMPARE(edit->text(), QStringLiteral("HBhb"));
        // The box has to keep the letters to itself: a command here would mean that typing a text
        // also steers the wizard.
        QVERIFY(m_wizard->keyCommands().empty());
        // Elsewhere they are the wizard's Help and Back.
        QTest::keyClick(stamps(), Qt::Key_H);
        QTest::keyClick(stamps(), Qt::Key_B);
        QCoreApplication::processEvents();
        QCOMPARE(m_wizard->keyCommands(), (std::vector<int>{QL_KEY_HELP, QL_KEY_BACK}));
    }

    void aStampIsDraggedToWhereThePointerIsReleased()
    {
        open();
        choose(stamps(), 1);
        QWidget* area = control<QWidget>("frame1161");
        const QPoint at = m_dialog->picturePosition();
        // The block's centre lies at (119, 64); it is moved to (300, 150).
        QTest::mousePress(area, Qt::LeftButton, {}, at + QPoint(119, 64));
        // QTest::mouseMove takes no button, so the event is built by hand with the left button
        // held, as in a real drag. A global position goes with it, which is why the point is
        // mapped.
        QMouseEvent move(QEvent::MouseMove, at + QPoint(300, 150),
                         area->mapToGlobal(at + QPoint(300, 150)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(area, &move);
        QTest::mouseRelease(area, Qt::LeftButton, {}, at + QPoint(300, 150));
        const QImage result = m_dialog->renderPictureArea();
        QCOMPARE(result.pixelColor(at + QPoint(300, 150)), StampColour);
        // The stamp moved by (181, 86), so its old place must show the photo again and no second
        // copy.
        QCOMPARE(result.pixelColor(at + QPoint(110, 60)), Photo(444, 240).pixelColor(110, 60));
        QVERIFY(confirmEnabled());
    }

    void oddPartFoldersAreHandled()
    {
        // A named pipe and names with a bracket and a trailing blank.
        QVERIFY(mkfifo(path("data/Stamp/Middle/s03_pipe.bmp").c_str(), 0600) == 0);
        for (const char* folder : {"Middle", "Big"})
            std::filesystem::copy_file(path(std::string("data/Stamp/") + folder + "/s01_block.bmp"),
                                       path(std::string("data/Stamp/") + folder + "/s04_[x] .bmp"));
        // A thumbnail without its big picture.
        std::filesystem::copy_file(path("data/Stamp/Middle/s01_block.bmp"),
                                   path("data/Stamp/Middle/s05_gone.bmp"));
        open();
        // The three usual entries and the two copies make five, as the pipe is left out. Row 3 is
        // therefore s04, which has its big picture, and row 4 is s05, which lacks one.
        QCOMPARE(stamps()->count(), 5);
        choose(stamps(), 3);
        QVERIFY(confirmEnabled());
        QVERIFY(m_sink.shown.empty());
        // The missing big picture is noticed only when the part is chosen: one message comes, and
        // nothing is left pending.
        choose(stamps(), 4);
        QCOMPARE(m_sink.shown.size(), std::size_t{1});
        QVERIFY(!confirmEnabled());
    }

    void aDataFolderWithoutFramesLeavesThePictureAreaEmpty()
    {
        std::filesystem::remove_all(path("data/Frame"));
        open();
        QCOMPARE(frames()->count(), 0);
        const QImage area = m_dialog->renderPictureArea();
        // With the picture shown, this point would lie inside it. The dialog still has to answer
        // its cancel button.
        QCOMPARE(area.pixelColor(m_dialog->picturePosition() + QPoint(50, 50)), Window);
        QTest::mouseClick(control<QPushButton>("button1160"), Qt::LeftButton);
        QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    }

    void aMissingPictureEndsTheDialogWithCancel()
    {
        // The picture is taken from the ReSize folder, so removing that copy is enough, although
        // the one in the Edit folder is still there.
        std::filesystem::remove(path("Temp/ReSize/photo.jpg.bmp"));
        // Built directly and not through open(), which waits for a window to become active. Here
        // exec must return by itself, with nobody to press a button.
        CQL_EditFrame dialog(Engine(), *m_settings, nullptr, &m_sink);
        QVERIFY(!dialog.isUsable());
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }

    void theShippedPartsAreUsable()
    {
        // The parts that go with the built program, not the small set init makes. They are run
        // through the composing layer directly, without a dialog.
        const std::filesystem::path data = QUILLANE_BIN_DIR;
        CCompositeLayer layer(Engine());
        CCompositeImage& back = layer.Back();
        QCOMPARE(back.LoadBase(target()), 1);
        for (const char* kind : {"Frame", "Stamp"}) {
            const std::vector<std::string> middle = FolderEntries(data / kind / "Middle");
            // The list shows the Middle picture while the Big one of the same name is composed, so
            // the two folders must hold the same names in the same order.
            QCOMPARE(FolderEntries(data / kind / "Big"), middle);
            QVERIFY(middle.size() >= (kind[0] == 'F' ? 9U : 13U));
            QVERIFY(middle[0].starts_with(kind[0] == 'F' ? "f00_" : "s00_"));
            for (std::size_t i = 0; i < middle.size(); ++i) {
                const std::string name = middle[i];
                QCOMPARE(
                    QImage(QString::fromStdString((data / kind / "Middle" / name).string())).size(),
                    QSize(92, 48));
                const int partKind = kind[0] == 'F' ? QL_PART_FRAME : QL_PART_STAMP;
                QVERIFY2(back.LoadPart((data / kind / "Big" / name).string(), partKind,
                                       static_cast<int>(i)) == 1,
                         name.c_str());
                QCOMPARE(back.Compose(partKind), 1);
                // Every part lets some of the picture show, and every one but
                // the entry for none changes it.
                const QImage result = DibToImage(*back.Result());
                const QImage base = DibToImage(*back.Base());
                int shown = 0;
                // Every second pixel each way makes 222 x 120 = 26640 samples. More than 1000 of
                // them, about 4 percent, must still be the base's.
                for (int y = 0; y < 240; y += 2)
                    for (int x = 0; x < 444; x += 2)
                        shown += result.pixel(x, y) == base.pixel(x, y);
                QVERIFY2(shown > 1000, name.c_str());
                // Entry 0 stands for no part, so its result must equal the base; for every other
                // entry an equal result is a failure.
                QVERIFY2((i == 0) == (result == base), name.c_str());
            }
        }
    }

    // The whole road: a photo converted, composed from the method page with
    // the white frame that ships with the program, shown on the page and
    // carried into the wallpaper.
    void aCompositionReachesTheMethodPageAndTheWallpaper()
    {
        const QColor white(0xFA, 0xFA, 0xF7);
        // The conversion and the page need these folders besides the ones init has set up.
        UseWorkFolders(*m_settings, path("Temp"), {kViewReSizeFolder, kViewFullSizeFolder});
        std::filesystem::create_directories(path("photos"));
        QVERIFY(Filled(300, 200, Qt::green)
                    .save(QString::fromStdString(path("photos/g.jpg")), "JPG", 95));
        m_settings->writeString(Setting::InportDirName, path("photos"));
        m_settings->writeString(Setting::LatestOpenDirectory, path("photos"));
        m_settings->writeString(Setting::MyDocDirName, path("Temp"));
        m_settings->writeString(Setting::CurDirName, QUILLANE_BIN_DIR "/");
        CountingProgress progress;
        QCOMPARE(
            ConversionRun(Engine(), *m_settings).run({path("photos/g.jpg")}, progress).converted,
            1);
        SettingsFile::setProgramPath(m_settings->path());

        PictureEditors editors(Engine(), *m_settings);
        CQL_MethodDlg page(Engine(), *m_settings, m_sink, editors);
        page.show();
        page.enterPage();
        page.list()->setCurrentRow(0);
        bool composed = false;
        // The click on the compose button returns only when the modal dialog has closed. The timer
        // is therefore set first: it fires inside the dialog's own event loop, chooses the frame
        // and finishes the dialog.
        QTimer::singleShot(0, this, [&composed] {
            auto* dialog = qobject_cast<CQL_EditFrame*>(QApplication::activeModalWidget());
            QVERIFY(dialog && QTest::qWaitForWindowActive(dialog));
            auto* frames = dialog->findChild<CQL_ListCtrl*>(QStringLiteral("list1162"));
            QTest::mouseClick(frames->viewport(), Qt::LeftButton, {},
                              frames->visualItemRect(frames->item(1)).center());
            QVERIFY(dialog->flow().framePending());
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("button1159")),
                              Qt::LeftButton);
            // A failed QVERIFY in the lambda leaves only the lambda. This flag is set at its very
            // end, so the test itself also fails when a step before it did.
            composed = true;
        });
        QTest::mouseClick(page.composeButton(), Qt::LeftButton);
        QVERIFY(composed);

        // The page's preview has the frame at its edge, the photo inside.
        const QImage preview = page.list()->ItemPicture(0);
        // Near and not an exact match, since the photo has gone through JPEG and the pictures are
        // scaled on their way.
        QVERIFY(Near(preview.pixelColor(preview.width() / 2, 2), white));
        QVERIFY(Near(preview.pixelColor(preview.width() / 2, preview.height() / 2), Qt::green));
        // The page converts the picture again after a composition. This keeps events running until
        // that is over, before the wallpaper is produced from the work files.
        QTRY_VERIFY(!page.flow().reconversionPending());

        WallpaperProduction production(Engine(), path("Temp/Edit"), QUILLANE_BIN_DIR "/");
        const std::optional<std::string> wallpaper =
            production.produceUserWallpaper(path("Temp/ReSize/g.jpg.bmp"));
        QVERIFY(wallpaper);
        const QImage saved = ReadPicture(*wallpaper);
        QVERIFY(Near(saved.pixelColor(saved.width() / 2, 4), white));
        QVERIFY(Near(saved.pixelColor(saved.width() / 2, saved.height() / 2), Qt::green));
    }

    void theFontChooserOffersSizes8To28()
    {
        // The size asked for, 40, lies above the range and comes back as 28, the largest. Sizes 8
        // to 28 in steps of one make the 21 entries.
        CFontChooser chooser(QStringLiteral("IPAPGothic"), QString(), 40);
        QCOMPARE(chooser.windowTitle(), QStringLiteral(" フォントの選択　"));
        QCOMPARE(chooser.sizeList()->count(), 21);
        QCOMPARE(chooser.sizeList()->item(0)->text(), QStringLiteral("8"));
        QCOMPARE(chooser.points(), 28);
        QCOMPARE(chooser.face(), QStringLiteral("IPAPGothic"));
    }

    // A face the desktop lacks (the first run stores a Windows font) is not
    // what the box shows: it shows, stores and offers the face the text is
    // drawn with; an installed face stays as it was chosen.
    void theFontBoxShowsTheFaceInUse_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("kept");
        // An empty name stands for a settings file without any font, so nothing is written for
        // this row.
        QTest::newRow("first run") << QString() << false;
        QTest::newRow("a Windows font") << QStringLiteral("ＭＳ Ｐゴシック") << false;
        // This row passes only where the IPAGothic font is installed.
        QTest::newRow("installed") << QStringLiteral("IPAGothic") << true;
    }
    void theFontBoxShowsTheFaceInUse()
    {
        QFETCH(QString, stored);
        QFETCH(bool, kept);
        if (!stored.isEmpty())
            m_settings->writeString(Setting::FontName, stored.toStdString());
        open();
        const QString shown = control<QLineEdit>("edit1175")->text();
        QVERIFY2(QFontDatabase::families().contains(shown), qPrintable(shown));
        QVERIFY(shown != QStringLiteral("ＭＳ Ｐゴシック"));
        if (kept)
            QCOMPARE(shown, stored);
        // Opening the dialog is enough to replace the stored name by the one in use. The style
        // must follow, as a style of the old face may not exist in the new one.
        QCOMPARE(QString::fromStdString(m_settings->readString(Setting::FontName)), shown);
        const QString style =
            QString::fromStdString(m_settings->readString(Setting::FontStyleName));
        QVERIFY2(QFontDatabase::styles(shown).contains(style), qPrintable(style));

        QString chooserFace, chooserStyle;
        // Set before the click, which blocks while the chooser is open. The values are copied out
        // because the chooser may be gone afterwards, and reject closes it without a choice.
        QTimer::singleShot(0, this, [&] {
            auto* chooser = qobject_cast<CFontChooser*>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            chooserFace = chooser->face();
            chooserStyle = chooser->style();
            chooser->reject();
        });
        QTest::mouseClick(control<QPushButton>("button1174"), Qt::LeftButton);
        QCOMPARE(chooserFace, shown);
        QCOMPARE(chooserStyle, style);
    }

    void aChosenFontAndColourAreKeptInTheSettings()
    {
        open();
        QTimer::singleShot(0, this, [] {
            auto* chooser = qobject_cast<CFontChooser*>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            // Row 4 is size 12, as the list starts at 8. The settings keep it in tenths of a
            // point, hence the 120 below.
            chooser->sizeList()->setCurrentRow(4);
            chooser->accept();
        });
        QTest::mouseClick(control<QPushButton>("button1174"), Qt::LeftButton);
        QCOMPARE(m_settings->readInt(Setting::FontHeight), 120);
        QCOMPARE(m_settings->readInt(Setting::FontWidth), 0);
        QVERIFY(!m_settings->readString(Setting::FontName).empty());
        QCOMPARE(control<QLineEdit>("edit1175")->text(),
                 QString::fromStdString(m_settings->readString(Setting::FontName)));

        auto* picker = control<CColourPickerXP>("picker1177");
        picker->setColour(QColor(0x12, 0x34, 0x56));
        // The message is sent by hand in place of a user's choice. Its value holds blue in the
        // high byte and red in the low one, so the colour 12 34 56 becomes 0x563412.
        emit picker->colourMessage(WM_QL_COLOUR_CHOSEN, 0x563412, 1177);
        QCOMPARE(m_settings->readInt(Setting::CompImageFColor), 0x563412);
        control<QComboBox>("combo1176")->setCurrentIndex(2);
        QCOMPARE(m_settings->readInt(Setting::CompImageCombo), 2);
    }

    void outlineTextIsRingedByTheShadowColour()
    {
        QFont font = CompositeText::FontFromSettings(*m_settings, QStringLiteral("IPAPGothic"));
        // A fixed pixel size, so that the strokes are wide enough for white to show between the
        // dark edges whatever size the settings give.
        font.setPixelSize(40);
        // Mid-grey tells the two colours apart by red alone: below 128 is the black shadow, above
        // it the white text, and exactly 128 is untouched.
        Dib picture = ImageToDib(Filled(200, 80, QColor(128, 128, 128)));
        const TextLook look{font, QL_TEXT_OUTLINE, Qt::white, Qt::black};
        QCOMPARE(CompositeText::RenderText(picture, QStringLiteral("I"), look, QPoint(100, 40)), 1);
        const QImage drawn = DibToImage(picture);
        // Along every row, the first and last pixels the text changed are
        // the shadow's; whites lie between them.
        int rows = 0, whites = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            int first = -1, last = -1;
            for (int x = 0; x < drawn.width(); ++x) {
                if (qRed(drawn.pixel(x, y)) != 128) {
                    first = first < 0 ? x : first;
                    last = x;
                }
                whites += qRed(drawn.pixel(x, y)) > 230;
            }
            // Rows above and below the letter have no changed pixel and nothing to check.
            if (first < 0)
                continue;
            ++rows;
            QVERIFY2(qRed(drawn.pixel(first, y)) < 128, qPrintable(QString::number(y)));
            QVERIFY2(qRed(drawn.pixel(last, y)) < 128, qPrintable(QString::number(y)));
        }
        // Without these minimums the loop would also pass on a picture where no text was drawn.
        QVERIFY(rows > 10);
        QVERIFY(whites > 20);

        // Plain text has no shadow at all.
        Dib plain = ImageToDib(Filled(200, 80, QColor(128, 128, 128)));
        const TextLook plainLook{font, QL_TEXT_PLAIN, Qt::white, Qt::black};
        CompositeText::RenderText(plain, QStringLiteral("I"), plainLook, QPoint(100, 40));
        const QImage plainDrawn = DibToImage(plain);
        for (int y = 0; y < plainDrawn.height(); ++y)
            for (int x = 0; x < plainDrawn.width(); ++x)
                QVERIFY(qRed(plainDrawn.pixel(x, y)) >= 128);
    }
};

}  // namespace

// The test class is declared in this .cpp, so the code moc makes for its Q_OBJECT has to be
// included here, after the class.
QTEST_MAIN(ComposeTest)
#include "compose_test.moc"
