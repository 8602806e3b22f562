/*
 * Plays the user at the rename and overwrite dialogs and checks the answers that come back. A
 * modal dialog blocks its caller in an event loop of its own, so these tests first queue the
 * user's actions with WhenShown and then make the blocking call. The queued action runs inside
 * that loop and has to close the dialog, or the call would not return. Tests of looks and live
 * updates build the dialog without running it. The settings file links the steps of a save: a
 * choice made in one dialog is read from there for the next picture.
 */
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "app/cql_renamedlg.h"
#include "app/cql_renameinputdlg.h"
#include "app/dialogquestions.h"
#include "app/savenamerules.h"
#include "app/settingsfile.h"
#include "controls/skins.h"
#include "recordingsink.h"
#include "tempdir.h"

namespace {

// Runs action on the dialog of type T in front once the event loop runs.
template <typename T>
void WhenShown(std::function<void(T*)> action)
{
    // The action is captured by value because WhenShown returns before it runs. What the action
    // itself holds by reference must live until then, as the locals of the blocked test do.
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        action(dialog);
    });
}

// Commits text into the edit as an input method does.
void Commit(QLineEdit* edit, const QString& text)
{
    // Stands in for an input method, since keyClick cannot type kanji. The text goes in at the
    // cursor, and sendEvent returns only when the edit has taken it, so results can be compared at
    // once.
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(edit, &event);
}

// Types name into the rename dialog in place of its text and presses Enter.
void TypeAndPressOk(CQL_ReNameInputDlg* dialog, const QString& name)
{
    // Emptying the field first makes an empty name testable too: the commit then adds nothing and
    // Return meets an empty edit.
    dialog->nameEdit()->selectAll();
    QTest::keyClick(dialog->nameEdit(), Qt::Key_Delete);
    Commit(dialog->nameEdit(), name);
    QTest::keyClick(dialog->nameEdit(), Qt::Key_Return);
}

// In order: the former file name, the proposed stem, the ending, and whether the box for automatic
// renaming is ticked. The stem is exactly the eight bytes allowed.
const RenameRequest kLongName{"hokkaido_summer.jpg", "hokkaido", ".bmp", false};

}  // namespace

// A slot ending in _data supplies rows to the slot of the same name, which runs once per row with
// init and cleanup around each run.
class RenameDlgTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensWithTheProposalItsCountAndThePreview();
    void okKeepsTheDialogOpenUntilTheNameIsOneTheUnitReads_data();
    void okKeepsTheDialogOpenUntilTheNameIsOneTheUnitReads();
    void countAndMarksFollowTheTyping();
    void aLongFormerNameIsShortenedToItsField();
    void tickingTheBoxRenamesEveryLaterPictureOfTheSave();
    void cancelInTheRenameDialogStopsTheSave();
    void overwriteButtonsGiveTheirAnswers_data();
    void overwriteButtonsGiveTheirAnswers();
    void saveAsGoesThroughTheRenameDialog();

private:
    // Dialogs and rules are locals of the tests and refer to these objects, so they are gone
    // before cleanup resets them.
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<SettingsFile> m_settings;
    std::unique_ptr<RecordingSink> m_sink;
};

void RenameDlgTest::init()
{
    m_dir = std::make_unique<TempDir>();
    m_settings = std::make_unique<SettingsFile>(m_dir->file("Quillane.ini"));
    m_sink = std::make_unique<RecordingSink>();
}

void RenameDlgTest::cleanup()
{
    m_sink.reset();
    m_settings.reset();
    m_dir.reset();
}

void RenameDlgTest::opensWithTheProposalItsCountAndThePreview()
{
    // The preview of the stretched picture being saved.
    std::filesystem::create_directory(m_dir->file("view"));
    QImage preview(144, 80, QImage::Format_RGB32);
    preview.fill(QColor(0x20, 0x80, 0xC0));
    QVERIFY(preview.save(QString::fromStdString(m_dir->file("view/photo.jpg.bmp"))));
    // The dialog is told of the preview through the settings alone: the folder for stretched
    // pictures, the size type and the name of the file being saved.
    m_settings->writeString(Setting::ViewFullSizeDirName, m_dir->file("view"));
    m_settings->writeInt(Setting::SizeType, kSizeStretch);
    m_settings->writeString(Setting::ExportingFileName, "photo.jpg.bmp");

    CQL_ReNameInputDlg dialog({"写真日記の一頁.jpg", "写真日記", ".opg", true}, *m_settings,
                              *m_sink);
    QCOMPARE(dialog.windowTitle(), QStringLiteral(" ファイル名の変更 "));
    QCOMPARE(dialog.nameEdit()->text(), QStringLiteral("写真日記"));
    // Four full-width characters at two bytes each make 8, just within the limit.
    QCOMPARE(dialog.byteCount()->text(), QStringLiteral("8 / 8 バイト"));
    QCOMPARE(dialog.formerName()->text(), QStringLiteral("写真日記の一頁.jpg"));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("text1075"))->text(), QStringLiteral(".opg"));
    QVERIFY(dialog.autoRenameBox()->isChecked());
    QCOMPARE(dialog.autoRenameBox()->text(),
             QStringLiteral(" 自動でファイル名を変更する。　（全角４文字 あるいは 半角８文字）"));
    const QImage shown = dialog.preview()->pixmap().toImage();
    // The pixmap may hold more device pixels than units, so the size is scaled by its ratio and
    // the check holds on any screen.
    QCOMPARE(shown.size(), QSize(144, 80) * shown.devicePixelRatio());
    QCOMPARE(shown.pixelColor(shown.rect().center()), QColor(0x20, 0x80, 0xC0));

    // No preview (the work folder emptied meanwhile): the placeholder.
    std::filesystem::remove(m_dir->file("view/photo.jpg.bmp"));
    // A second dialog is built after the file is gone, and the first one stays as it was.
    CQL_ReNameInputDlg without(kLongName, *m_settings, *m_sink);
    const QImage placeholder = without.preview()->pixmap().toImage();
    QCOMPARE(placeholder, Skins::picture(179, QSize(80, 80)));
}

void RenameDlgTest::okKeepsTheDialogOpenUntilTheNameIsOneTheUnitReads_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("caption");  // empty: no message
    // Nine half-width characters are one byte over the limit of 8.
    QTest::newRow("nine bytes") << QStringLiteral("abcdefghi")
                                << QStringLiteral(" ファイル名の確認 ");
    // Only five characters, but 5 x 2 = 10 bytes: the limit counts bytes.
    QTest::newRow("five full-width")
        << QStringLiteral("写真日記帳") << QStringLiteral(" ファイル名の確認 ");
    // Four bytes fit, so here it is the character that is refused, under another caption than a
    // name that is too long.
    QTest::newRow("colon") << QStringLiteral("ab:c")
                           << QStringLiteral(" ファイル名 または フォルダ名 の確認 ");
    // CON is a device name on Windows in any case of letters, so it is no file name although it is
    // short and plain.
    QTest::newRow("device") << QStringLiteral("con")
                            << QStringLiteral(" ファイル名 または フォルダ名 の確認 ");
    // An empty name is refused as well, but without a message.
    QTest::newRow("empty") << QString() << QString();
}

void RenameDlgTest::okKeepsTheDialogOpenUntilTheNameIsOneTheUnitReads()
{
    QFETCH(QString, typed);
    QFETCH(QString, caption);
    bool openAfterOk = false;
    WhenShown<CQL_ReNameInputDlg>([&](CQL_ReNameInputDlg* dialog) {
        TypeAndPressOk(dialog, typed);
        // Read between the two attempts: the first OK must have left the dialog open.
        openAfterOk = dialog->isVisible();
        // 2 + 2 + 1 = 5 bytes, a good name. It ends exec, and finding it in the answer shows that
        // the first name was not taken.
        TypeAndPressOk(dialog, QStringLiteral("旅行a"));
    });
    CQL_ReNameInputDlg dialog(kLongName, *m_settings, *m_sink);
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(openAfterOk);
    QCOMPARE(dialog.answer().stem, std::string("旅行a"));
    if (caption.isEmpty()) {
        QVERIFY(m_sink->shown.empty());
        return;
    }
    // Exactly one message: the good name added none.
    QCOMPARE(m_sink->shown.size(), 1u);
    QCOMPARE(QString::fromStdString(m_sink->shown[0].caption), caption);
    QCOMPARE(m_sink->shown[0].icon, MessageIcon::Error);
}

void RenameDlgTest::countAndMarksFollowTheTyping()
{
    CQL_ReNameInputDlg dialog(kLongName, *m_settings, *m_sink);
    // Shown without exec, so the test goes on beside the dialog. A child's isVisible is true only
    // once its window is shown.
    dialog.show();
    QCOMPARE(dialog.byteCount()->text(), QStringLiteral("8 / 8 バイト"));
    QVERIFY(!dialog.unreadableMarks()->isVisible());
    const QColor normal = dialog.byteCount()->palette().color(QPalette::WindowText);

    // End drops any selection and puts the cursor behind the proposal, so the character is added:
    // 8 + 2 = 10 bytes.
    QTest::keyClick(dialog.nameEdit(), Qt::Key_End);
    Commit(dialog.nameEdit(), QStringLiteral("日"));
    QCOMPARE(dialog.byteCount()->text(), QStringLiteral("10 / 8 バイト"));
    QVERIFY(dialog.byteCount()->palette().color(QPalette::WindowText) != normal);

    dialog.nameEdit()->setText(QStringLiteral("a:b[c]"));
    QVERIFY(dialog.unreadableMarks()->isVisible());
    const QString marks = dialog.unreadableMarks()->text();
    // Three characters are marked, the colon and both brackets, each in a span of its own.
    QCOMPARE(marks.count(QStringLiteral("<span")), 3);
    QVERIFY(marks.contains(QStringLiteral(">:</span>")));
    QVERIFY(marks.contains(QStringLiteral(">[</span>")));

    // Markup typed into the name is shown as text.
    dialog.nameEdit()->setText(QStringLiteral("<b>"));
    // The marks are rich text, so a typed angle bracket has to be escaped or it would be read as a
    // tag.
    QVERIFY(dialog.unreadableMarks()->text().contains(QStringLiteral("&lt;")));

    // A good name takes everything back: the count, the marks and the colour.
    dialog.nameEdit()->setText(QStringLiteral("ok"));
    QCOMPARE(dialog.byteCount()->text(), QStringLiteral("2 / 8 バイト"));
    QVERIFY(!dialog.unreadableMarks()->isVisible());
    QCOMPARE(dialog.byteCount()->palette().color(QPalette::WindowText), normal);
}

void RenameDlgTest::aLongFormerNameIsShortenedToItsField()
{
    const std::string former = "hokkaido_summer_trip_panorama_from_the_ferry_2024.jpg";
    CQL_ReNameInputDlg dialog({former, "hokkaido", ".bmp", false}, *m_settings, *m_sink);
    const QLabel* shown = dialog.formerName();
    QVERIFY(shown->text().startsWith(QStringLiteral("hokkaido_summer")));
    // Three dots stand for what was cut and the fourth begins the ending, which stays readable.
    QVERIFY(shown->text().endsWith(QStringLiteral("....jpg")));
    // Measured in the label's own font, with two pixels of its width left free.
    QVERIFY(QFontMetrics(shown->font()).horizontalAdvance(shown->text()) <= shown->width() - 2);
    QCOMPARE(shown->toolTip(), QString::fromStdString(former));
}

// The check box ticked on the first question: the later pictures of the
// save are cut without a question.
void RenameDlgTest::tickingTheBoxRenamesEveryLaterPictureOfTheSave()
{
    DialogQuestions questions(*m_settings, *m_sink, nullptr);
    SaveNameRules names(*m_settings, questions, *m_sink);
    int asked = 0;
    // Queued once only: a second question would find nobody to answer it, and the count of one at
    // the end confirms that none came.
    WhenShown<CQL_ReNameInputDlg>([&](CQL_ReNameInputDlg* dialog) {
        ++asked;
        QVERIFY(!dialog->autoRenameBox()->isChecked());
        dialog->autoRenameBox()->click();
        TypeAndPressOk(dialog, QStringLiteral("夏の旅"));
    });
    // Both endings of the work name are dropped, and the last argument picks the new one: 1 gives
    // .bmp and 2 gives .opg.
    QCOMPARE(names.destinationPath("summer_holiday.jpg.bmp", "/card", 1),
             std::optional<std::string>("/card/夏の旅.bmp"));
    QCOMPARE(asked, 1);
    // The tick outlives the dialog as this setting, which is how the later pictures are renamed
    // without asking.
    QCOMPARE(m_settings->readInt(Setting::ReNameType), 1);
    // The stem autumn_festival is cut after eight bytes to autumn_f.
    QCOMPARE(names.destinationPath("autumn_festival.png.bmp", "/card", 2),
             std::optional<std::string>("/card/autumn_f.opg"));
    QCOMPARE(names.destinationPath("winter_snow_lights.jpg.bmp", "/card", 1),
             std::optional<std::string>("/card/winter_s.bmp"));
    QCOMPARE(asked, 1);
}

void RenameDlgTest::cancelInTheRenameDialogStopsTheSave()
{
    DialogQuestions questions(*m_settings, *m_sink, nullptr);
    SaveNameRules names(*m_settings, questions, *m_sink);
    WhenShown<CQL_ReNameInputDlg>(
        [](CQL_ReNameInputDlg* dialog) { QTest::keyClick(dialog->nameEdit(), Qt::Key_Escape); });
    // No path at all, rather than an unchanged name, is what tells the caller to stop.
    QCOMPARE(names.destinationPath("summer_holiday.jpg.bmp", "/card", 1), std::nullopt);
    QCOMPARE(m_settings->readInt(Setting::ReNameType), 0);
}

void RenameDlgTest::overwriteButtonsGiveTheirAnswers_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("choice");
    // Each row pairs a button's id with the choice it must give. The button for saving under
    // another name opens a further dialog and has its own test.
    QTest::newRow("OK") << 1 << int(OverwriteChoice::Overwrite);
    QTest::newRow("overwrite all") << 1065 << int(OverwriteChoice::OverwriteAll);
    QTest::newRow("cancel") << 2 << int(OverwriteChoice::Skip);
}

void RenameDlgTest::overwriteButtonsGiveTheirAnswers()
{
    QFETCH(int, button);
    QFETCH(int, choice);
    DialogQuestions questions(*m_settings, *m_sink, nullptr);
    QString text;
    QStringList buttons;
    WhenShown<CQL_ReNameDlg>([&](CQL_ReNameDlg* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral(" ファイルの上書き確認 "));
        // Texts are collected while the dialog is open and compared after the call, when only the
        // copies are left.
        text = dialog->findChild<QLabel*>(QStringLiteral("text1068"))->text();
        for (int id : {1, 1065, 1066, 2})
            buttons << dialog->button(id)->text();
        // The click ends the dialog, so it comes last.
        dialog->button(button)->click();
    });
    const std::string message =
        "このフォルダにはすでに‘ photo.bmp ’ファイルが存在します。\n上書きしますか？";
    const OverwriteAnswer answer =
        questions.askOverwrite(message, "photo.bmp", {"photo.bmp", "photo", ".bmp", false});
    QCOMPARE(int(answer.choice), choice);
    QCOMPARE(text, QString::fromStdString(message));
    QCOMPARE(buttons, (QStringList{QStringLiteral("ＯＫ"), QStringLiteral("すべて上書き"),
                                   QStringLiteral("別名で保存"), QStringLiteral("キャンセル")}));
}

// "別名で保存" opens the rename dialog on the file in question; its Cancel
// comes back to the overwrite dialog, its OK answers with the new name.
void RenameDlgTest::saveAsGoesThroughTheRenameDialog()
{
    DialogQuestions questions(*m_settings, *m_sink, nullptr);
    QString former;
    bool backAfterCancel = false;
    WhenShown<CQL_ReNameDlg>([&](CQL_ReNameDlg* overwrite) {
        // Queued before the click, which blocks until the rename dialog closes. By then that
        // dialog is the front modal one, above the overwrite dialog.
        WhenShown<CQL_ReNameInputDlg>([&](CQL_ReNameInputDlg* rename) { rename->reject(); });
        overwrite->button(CQL_ReNameDlg::SaveAs)->click();
        // The click has returned and the overwrite dialog must still be there, ready for the
        // second try.
        backAfterCancel = overwrite->isVisible();
        WhenShown<CQL_ReNameInputDlg>([&](CQL_ReNameInputDlg* rename) {
            former = rename->findChild<QLabel*>(QStringLiteral("text1073"))->text();
            TypeAndPressOk(rename, QStringLiteral("photo2"));
        });
        // This time the rename dialog is accepted, which also closes the overwrite dialog and lets
        // askOverwrite return.
        overwrite->button(CQL_ReNameDlg::SaveAs)->click();
    });
    const OverwriteAnswer answer =
        questions.askOverwrite("?", "photo.bmp", {"photo.bmp", "photo", ".bmp", false});
    QVERIFY(backAfterCancel);
    QCOMPARE(former, QStringLiteral("photo.bmp"));
    QCOMPARE(int(answer.choice), int(OverwriteChoice::SaveAs));
    // The answer carries the stem alone, without the ending.
    QCOMPARE(answer.newName.stem, std::string("photo2"));
}

QTEST_MAIN(RenameDlgTest)
#include "renamedlg_test.moc"
