/*
 * Lets the user type a new stem for a file name and shows while typing whether the unit can read
 * it. Each edit runs OnNameEdited, which measures the stem and updates the byte count and the line
 * of marked characters but blocks nothing. The decision falls in accept, where CheckNewStem either
 * lets the dialog close or leads to a message. After that, answer reads the stem and the check box
 * straight from the widgets.
 */
#include "app/cql_renameinputdlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/savenamerules.h"
#include "app/settingsfile.h"
#include "controls/skins.h"
#include "util/fileutil.h"
#include "util/pathutil.h"

namespace {

constexpr int kWidth = 471;
constexpr int kHeight = 204;
// Used for the display only; accept relies on CheckNewStem. Eight bytes hold four full-width or
// eight half-width characters.
constexpr std::size_t kStemLimit = 8;
constexpr int kPlaceholderCurrent = 179;
constexpr int kPlaceholderOlder = 178;
const QColor Overflow(0xC6, 0x28, 0x28);

QLabel* MakeText(const QString& name, const QRect& geometry, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    // Names are shown as typed, so a "<" or "&" in one is not read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The stem with the characters the unit cannot show on a red ground.
QString MarkedStem(const std::string& stem, const std::vector<StemMeasure::Range>& unreadable)
{
    QString marked;
    // Offsets and lengths count UTF-8 bytes, and the ranges must be in ascending order without
    // overlap. For a stem of "ab", a four-byte character and "c", the range 2, 4 copies "ab",
    // marks four bytes, moves at to 6 and leaves "c" for the end. Each piece is escaped by itself,
    // since the label shows rich text and the user may type "<".
    std::size_t at = 0;
    for (const StemMeasure::Range& range : unreadable) {
        marked += QString::fromStdString(stem.substr(at, range.offset - at)).toHtmlEscaped();
        marked += QStringLiteral("<span style=\"background:#F4C7C3;color:#B71C1C\">%1</span>")
                      .arg(QString::fromStdString(stem.substr(range.offset, range.length))
                               .toHtmlEscaped());
        at = range.offset + range.length;
    }
    marked += QString::fromStdString(stem.substr(at)).toHtmlEscaped();
    return marked;
}

}  // namespace

CQL_ReNameInputDlg::CQL_ReNameInputDlg(const RenameRequest& request, const SettingsFile& settings,
                                       MessageSink& sink, QWidget* parent)
    : QDialog(parent),
      m_sink(sink),
      m_charset(request.charset),
      m_picture1069(MakeText(QStringLiteral("picture1069"), QRect(12, 14, 144, 80), this)),
      m_message1070(MakeText(QStringLiteral("text1070"), QRect(168, 12, 292, 20), this)),
      m_former1077(MakeText(QStringLiteral("text1077"), QRect(284, 40, 176, 20), this)),
      m_edit1074(new QLineEdit(this)),
      m_extension1075(MakeText(QStringLiteral("text1075"), QRect(406, 66, 54, 24), this)),
      m_count(MakeText(QStringLiteral("textByteCount"), QRect(284, 92, 176, 18), this)),
      m_marks(new QLabel(this)),
      m_check1076(new QCheckBox(this))
{
    setObjectName(QStringLiteral("dialog173"));
    setWindowTitle(QStringLiteral(" ファイル名の変更 "));
    setFixedSize(kWidth, kHeight);

    m_picture1069->setAlignment(Qt::AlignCenter);
    m_picture1069->setFrameShape(QFrame::Box);
    m_message1070->setText(QStringLiteral("この画像はファイル名を変更する必要があります。"));
    MakeText(QStringLiteral("text1071"), QRect(168, 40, 116, 20), this)
        ->setText(QStringLiteral("元のファイル名 　："));
    MakeText(QStringLiteral("text1072"), QRect(168, 68, 116, 20), this)
        ->setText(QStringLiteral("新しいファイル名 ："));
    // Holds the whole former name in a hidden label, while text1077 may show a shortened one.
    QLabel* formerWhole = MakeText(QStringLiteral("text1073"), QRect(), this);
    formerWhole->setText(QString::fromStdString(request.formerName));
    formerWhole->hide();
    ShowFormerName(request.formerName);

    m_edit1074->setObjectName(QStringLiteral("edit1074"));
    m_edit1074->setGeometry(284, 66, 120, 24);
    m_extension1075->setAlignment(Qt::AlignCenter);
    m_extension1075->setText(QString::fromStdString(request.extension));
    m_count->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_marks->setObjectName(QStringLiteral("textUnreadable"));
    m_marks->setGeometry(168, 112, 292, 18);
    m_marks->setTextFormat(Qt::RichText);
    m_check1076->setObjectName(QStringLiteral("check1076"));
    m_check1076->setGeometry(12, 138, 448, 22);
    m_check1076->setText(
        QStringLiteral(" 自動でファイル名を変更する。　（全角４文字 あるいは 半角８文字）"));
    m_check1076->setChecked(request.autoRename);

    auto* buttons = new QDialogButtonBox(this);
    buttons->setGeometry(12, kHeight - 40, kWidth - 24, 30);
    QPushButton* ok = buttons->addButton(QStringLiteral("ＯＫ"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("button1"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("button2"));
    // Goes to this class's accept, so OK passes the name check before the dialog can close.
    connect(buttons, &QDialogButtonBox::accepted, this, &CQL_ReNameInputDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CQL_ReNameInputDlg::reject);

    LoadPreview(settings);
    connect(m_edit1074, &QLineEdit::textChanged, this, &CQL_ReNameInputDlg::OnNameEdited);
    m_edit1074->setText(QString::fromStdString(request.proposedStem));
    // setText emits textChanged only when the text changes. With an empty proposed stem it stays
    // silent, and the count would be blank without this call.
    OnNameEdited(m_edit1074->text());
    m_edit1074->setFocus();
    // With everything selected, the first key typed replaces the proposal.
    m_edit1074->selectAll();
}

RenameAnswer CQL_ReNameInputDlg::answer() const
{
    // Reads the widgets as they stand, so the stem is known to have passed the check only after
    // the dialog was accepted.
    return {m_edit1074->text().toStdString(), m_check1076->isChecked()};
}

// The rules of a name the unit reads; an empty name does nothing.
void CQL_ReNameInputDlg::accept()
{
    const StemCheck check = CheckNewStem(m_edit1074->text().toStdString(), m_charset);
    if (check == StemCheck::Empty)
        return;
    if (check != StemCheck::Ok) {
        // QDialog::accept is not reached, so the dialog stays open with the typed name for another
        // try.
        m_sink.show(StemCheckMessage(check));
        m_edit1074->setFocus();
        return;
    }
    QDialog::accept();
}

// The small preview of the picture being saved, from the preview work
// folder of the scaling in use; a placeholder when it cannot be read.
void CQL_ReNameInputDlg::LoadPreview(const SettingsFile& settings)
{
    const bool stretched = settings.readInt(Setting::SizeType) == kSizeStretch;
    const std::string folder =
        settings.readString(stretched ? Setting::ViewFullSizeDirName : Setting::ViewReSizeDirName);
    const std::string workName = settings.readString(Setting::ExportingFileName);
    QImage preview;
    // Both parts are needed: with an empty folder JoinPath would give a path in the root
    // directory.
    if (!folder.empty() && !workName.empty()) {
        const std::string path = JoinPath(folder, workName);
        if (FileReadable(path))
            preview.load(QString::fromStdString(path));
    }
    // Covers a missing setting, an unreadable file and one that QImage cannot decode, as preview
    // stays null in all three cases.
    if (preview.isNull()) {
        const int placeholder = GetOsKind() >= 9 ? kPlaceholderCurrent : kPlaceholderOlder;
        preview = Skins::picture(placeholder, QSize(80, 80));
    } else {
        // Fits the picture into the label of 144 by 80 and keeps its shape: 1600 by 800 becomes
        // 144 by 72, 800 by 800 becomes 80 by 80.
        preview = preview.scaled(144, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    m_picture1069->setPixmap(QPixmap::fromImage(preview));
}

void CQL_ReNameInputDlg::ShowFormerName(const std::string& name)
{
    const QFontMetrics metrics(m_former1077->font());
    // The label is 176 pixels wide, which leaves 174 for the text. Its geometry has to be set
    // before this runs, as MakeText does.
    const int room = m_former1077->width() - 2;
    // The callback tells ShortenedName whether a candidate fits, measured in the label's own font.
    // A string_view need not end in a null byte, so its size is passed along.
    m_former1077->setText(QString::fromStdString(ShortenedName(name, [&](std::string_view text) {
        return metrics.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size()))) <=
               room;
    })));
    // The tooltip gives the full name even where the label shows a shorter one.
    m_former1077->setToolTip(QString::fromStdString(name));
}

// The count of bytes against the limit, red beyond it, and the characters
// the unit cannot show, marked in a line of their own.
void CQL_ReNameInputDlg::OnNameEdited(const QString& text)
{
    const std::string stem = text.toStdString();
    const StemMeasure measure = MeasureStem(stem, m_charset);
    m_count->setText(QStringLiteral("%1 / %2 バイト").arg(measure.cp932Length).arg(kStemLimit));
    QPalette palette = m_count->palette();
    // The normal colour comes from the dialog's palette, not from the label's, which may still be
    // red from the edit before. Nine half-width letters show 9 / 8 in red, and deleting one brings
    // the normal colour back.
    palette.setColor(QPalette::WindowText, measure.cp932Length > kStemLimit
                                               ? Overflow
                                               : this->palette().color(QPalette::WindowText));
    m_count->setPalette(palette);
    const bool marked = !measure.unreadable.empty() || measure.deviceName;
    m_marks->setVisible(marked);
    // Unreadable characters take precedence: the message about a device name appears only when
    // there are none. With neither, the line is hidden and keeps its old text.
    if (!measure.unreadable.empty())
        m_marks->setText(QStringLiteral("使えない文字：") + MarkedStem(stem, measure.unreadable));
    else if (measure.deviceName)
        m_marks->setText(QStringLiteral("この名前はカードに保存できません。"));
}
