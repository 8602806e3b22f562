#include "editors/cql_editframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <algorithm>

#include "app/pagekeyfilter.h"
#include "app/wizardmessagecodes.h"
#include "controls/ccolourpickerxp.h"
#include "controls/cimagebutton.h"
#include "controls/colorrefcolour.h"
#include "controls/skins.h"
#include "editors/cfontchooser.h"
#include "editors/composecursors.h"
#include "editors/composepreview.h"
#include "imaging/cbqeffect.h"
#include "pages/pagecontrols.h"
#include "platform/desktopopener.h"
#include "platform/qtmessagesink.h"
#include "select/cimgfileinf.h"
#include "select/cql_browsefolder.h"
#include "select/cql_listctrl.h"
#include "util/fileutil.h"
#include "util/pathutil.h"

namespace {

constexpr int kWidth = 860;
constexpr int kHeight = 572;
constexpr int kSaveQuality = 95;
// The picture area: its control's size; the picture box P lies 463 from its
// right edge and 11 from its top, the picture 4 pixels inside P.
constexpr QRect kPictureArea(8, 52, 496, 272);
const QColor ListText(72, 72, 72);

// Skin pictures.
constexpr int kTitleStrip = 353;
constexpr int kPartsPanel = 351;
constexpr int kTextPanel = 352;
constexpr int kButtonBar = 198;
constexpr int kStrip = 180;

QLabel* SkinLabel(QWidget* parent, const QString& name, int picture, const QRect& geometry)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setPixmap(QPixmap::fromImage(Skins::picture(picture, geometry.size())));
    label->lower();
    return label;
}

QLabel* TextLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry,
                  int points = 9)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setFont(Skins::font(points));
    return label;
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& text,
                    const QRect& geometry)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

QFrame* PlainFrame(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setGeometry(geometry);
    return frame;
}

// The colour of a setting: its 0x00BBGGRR value, or the picker's own colour
// for 0.
QColor StoredColour(const SettingsFile& settings, const IntSetting& key, const QColor& fallback)
{
    const int value = settings.readInt(key);
    return value == 0 ? fallback : CColourPickerXP::fromColorRef(static_cast<quint32>(value));
}

std::string FileNameOf(const std::string& path)
{
    return path.substr(PathFileName(path));
}

}  // namespace

CQL_EditFrame::CQL_EditFrame(CBQEffect& engine, SettingsFile settings, QWidget* parent,
                             MessageSink* sink)
    : QDialog(parent),
      m_engine(engine),
      m_settings(std::move(settings)),
      m_sink(sink),
      m_layer(engine)
{
    if (!m_sink) {
        m_ownSink = std::make_unique<QtMessageSink>(this);
        m_sink = m_ownSink.get();
    }
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kWidth, kHeight);
    buildControls();
    readSettings();
    new PageKeyFilter(this, {{Qt::Key_H, QL_KEY_HELP}, {Qt::Key_B, QL_KEY_BACK}});
    startWork();
}

CQL_EditFrame::~CQL_EditFrame()
{
    // The copies are no longer needed once the target is there.
    if (!m_targetPath.empty() && PathFileExists(m_targetPath)) {
        if (!m_backupPath.empty())
            DeleteFileForced(m_backupPath);
        if (!m_editFolder.empty())
            DeleteFilesIn(JoinPath(m_editFolder, "*.bak"));
    }
}

void CQL_EditFrame::buildControls()
{
    SkinLabel(this, QStringLiteral("picture1151"), kTitleStrip, QRect(0, 0, kWidth, 44));
    SkinLabel(this, QStringLiteral("picture1153"), kPartsPanel, QRect(512, 52, 340, 464));
    SkinLabel(this, QStringLiteral("picture1154"), kTextPanel, QRect(8, 366, 496, 150));
    SkinLabel(this, QStringLiteral("picture1155"), kButtonBar, QRect(0, 524, kWidth, 48));

    m_pictureArea = PlainFrame(this, QStringLiteral("frame1161"), kPictureArea);
    m_pictureArea->installEventFilter(this);
    m_pictureArea->setMouseTracking(true);
    m_strip = SkinLabel(
        this, QStringLiteral("picture1181"), kStrip,
        QRect(kPictureArea.left(), kPictureArea.bottom() + 1, kPictureArea.width() - 3, 35));
    m_strip->setScaledContents(true);
    m_countLabel = TextLabel(this, QStringLiteral("label1182"), QString(), QRect(18, 332, 200, 24));
    m_confirm = MakePictureButton(QStringLiteral("button1183"), QPoint(266, 328),
                                  {384, 383, 382, 385}, this);

    TextLabel(this, QStringLiteral("label1164"),
              QStringLiteral("・ 「文字入力 >」を押してから文字を入力します。 "
                             "文字はマウスで位置調整ができます。"),
              QRect(16, 372, 484, 16), 8);
    TextLabel(this, QStringLiteral("label1165"),
              QStringLiteral("　 「パーツの合成を確定する」で確定します。"),
              QRect(16, 388, 484, 16), 8);
    m_textButton = Button(this, QStringLiteral("button1172"), QStringLiteral("文字入力 >"),
                          QRect(16, 412, 96, 26));
    m_textEdit = new QLineEdit(this);
    m_textEdit->setObjectName(QStringLiteral("edit1173"));
    m_textEdit->setGeometry(118, 412, 376, 26);
    m_textEdit->setEnabled(false);
    m_textEdit->installEventFilter(this);
    TextLabel(this, QStringLiteral("label1168"), QStringLiteral("フォント ："),
              QRect(16, 446, 72, 24));
    m_fontName = new QLineEdit(this);
    m_fontName->setObjectName(QStringLiteral("edit1175"));
    m_fontName->setGeometry(88, 446, 240, 24);
    m_fontName->setReadOnly(true);
    m_fontButton = Button(this, QStringLiteral("button1174"), QStringLiteral("フォント"),
                          QRect(334, 446, 90, 24));
    TextLabel(this, QStringLiteral("label1169"), QStringLiteral("文字種 ："),
              QRect(16, 480, 72, 24));
    m_styleList = new QComboBox(this);
    m_styleList->setObjectName(QStringLiteral("combo1176"));
    m_styleList->setGeometry(88, 480, 110, 24);
    m_styleList->addItem(QStringLiteral("飾り無し"), QL_TEXT_PLAIN);
    m_styleList->addItem(QStringLiteral("影文字　"), QL_TEXT_SHADOW);
    m_styleList->addItem(QStringLiteral("袋文字　"), QL_TEXT_OUTLINE);
    TextLabel(this, QStringLiteral("label1170"), QStringLiteral("文字色 ："),
              QRect(210, 480, 64, 24));
    m_textColour = new CColourPickerXP(1177, this);
    m_textColour->setObjectName(QStringLiteral("picker1177"));
    m_textColour->setGeometry(274, 480, 72, 24);
    TextLabel(this, QStringLiteral("label1171"), QStringLiteral("影色 ："),
              QRect(358, 480, 54, 24));
    m_shadowColour = new CColourPickerXP(1178, this);
    m_shadowColour->setObjectName(QStringLiteral("picker1178"));
    m_shadowColour->setGeometry(412, 480, 72, 24);

    TextLabel(this, QStringLiteral("label1166"),
              QStringLiteral("・ パーツを選択して配置します。 スタンプはマウスで位置調"),
              QRect(522, 60, 326, 16), 8);
    TextLabel(this, QStringLiteral("label1167"),
              QStringLiteral("　 整ができます。「パーツの合成を確定する」で確定します。"),
              QRect(522, 76, 326, 16), 8);
    m_stampFrame = PlainFrame(this, QStringLiteral("frame1179"), QRect(520, 118, 324, 178));
    m_frameFrame = PlainFrame(this, QStringLiteral("frame1180"), QRect(520, 328, 324, 180));
    m_stampList = makePartList(QStringLiteral("list1163"), m_stampFrame);
    m_frameList = makePartList(QStringLiteral("list1162"), m_frameFrame);

    m_helpButton = Button(this, QStringLiteral("button1156"), QStringLiteral("ヘルプ(&H)"),
                          QRect(12, 534, 96, 28));
    m_resetButton = Button(this, QStringLiteral("button1157"), QStringLiteral("元画像に戻す"),
                           QRect(374, 534, 112, 28));
    m_undoButton = Button(this, QStringLiteral("button1158"), QStringLiteral("１段階戻す"),
                          QRect(492, 534, 104, 28));
    m_finishButton = Button(this, QStringLiteral("button1159"), QStringLiteral("合成完了"),
                            QRect(618, 534, 112, 28));
    m_finishButton->setDefault(true);
    m_cancelButton = Button(this, QStringLiteral("button1160"), QStringLiteral("キャンセル"),
                            QRect(736, 534, 112, 28));

    connect(m_confirm, &CImageButton::clicked, this, [this] { ConfirmPending(); });
    connect(m_textButton, &QPushButton::clicked, this, &CQL_EditFrame::OnTextStart);
    connect(m_textEdit, &QLineEdit::textChanged, this, &CQL_EditFrame::OnTextChanged);
    connect(m_styleList, &QComboBox::currentIndexChanged, this, [this] {
        m_textStyle = m_styleList->currentData().toInt();
        writeTextSettings();
        OnTextChanged();
    });
    connect(m_fontButton, &QPushButton::clicked, this, &CQL_EditFrame::OnFontButton);
    for (CColourPickerXP* picker : {m_textColour, m_shadowColour})
        connect(picker, &CColourPickerXP::colourMessage, this, &CQL_EditFrame::OnColourMessage);
    connect(m_helpButton, &QPushButton::clicked, this, &CQL_EditFrame::OnHelp);
    connect(m_resetButton, &QPushButton::clicked, this, &CQL_EditFrame::BackToStart);
    connect(m_undoButton, &QPushButton::clicked, this, &CQL_EditFrame::Undo);
    connect(m_finishButton, &QPushButton::clicked, this, &CQL_EditFrame::Finish);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

CQL_ListCtrl* CQL_EditFrame::makePartList(const QString& name, QFrame* frame)
{
    auto* list = new CQL_ListCtrl(m_settings, this);
    list->setObjectName(name);
    list->SetFrameWnd(frame);
    list->setGridSize(QSize(126, 80));
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, MarginColour());
    palette.setColor(QPalette::Text, ListText);
    list->setPalette(palette);
    list->installEventFilter(this);
    connect(list, &CQL_ListCtrl::command, this, [this, list](int id, int) {
        if (id == ID_QL_ITEM_CHOSEN || id == ID_QL_ITEM_OPEN)
            OnPartChosen(list);
    });
    return list;
}

void CQL_EditFrame::readSettings()
{
    m_targetPath = m_settings.readString(Setting::SelectFileName);
    m_partsRoot = m_settings.readString(Setting::CurDirName);
    m_editFolder = m_settings.readString(Setting::EditDirName);
    m_resizeFolder = m_settings.readString(Setting::ReSizeDirName);
    m_fullSizeFolder = m_settings.readString(Setting::FullSizeDirName);
    m_sizeType = m_settings.readInt(Setting::SizeType);
    m_manualPath = m_settings.readString(Setting::PDFFileName);
    m_manualEnabled = m_settings.readInt(Setting::PDFCheck) != 0;

    std::string title = FileNameOf(m_targetPath);
    PathRemoveExtension(title);
    if (title.empty())
        title = "　";
    setWindowTitle(
        QStringLiteral(" Quillane　＜画像合成＞ %1 ").arg(QString::fromStdString(title)));
}

// Every choice of font, style and colour is kept for the next time.
void CQL_EditFrame::writeTextSettings()
{
    m_settings.writeInt(Setting::CompImageCombo, m_textStyle);
    m_settings.writeInt(Setting::CompImageFColor,
                        static_cast<int>(CColourPickerXP::toColorRef(m_textColour->colour())));
    m_settings.writeInt(Setting::CompImageBColor,
                        static_cast<int>(CColourPickerXP::toColorRef(m_shadowColour->colour())));
    for (const IntSetting* key : {&Setting::FontHeight, &Setting::FontWidth, &Setting::FontWeight,
                                  &Setting::FontItalic, &Setting::FontCharSet})
        m_settings.writeInt(*key, m_settings.readInt(*key));
    m_settings.writeString(Setting::FontName, m_settings.readString(Setting::FontName));
    m_settings.writeString(Setting::FontStyleName, m_settings.readString(Setting::FontStyleName));
}

void CQL_EditFrame::makeBackup()
{
    if (m_targetPath.empty() || !FileReadable(m_targetPath))
        return;
    m_backupPath = m_targetPath;
    PathRemoveExtension(m_backupPath);
    m_backupPath += ".bak";
    CopyFileReport(m_targetPath, m_backupPath, FileNameOf(m_targetPath), false, *m_sink);
}

// Fills both lists from the Middle folders; false when the entry for no
// part of either cannot be shown.
bool CQL_EditFrame::loadPartLists()
{
    const struct {
        CQL_ListCtrl* list;
        const char* folder;
        int kind;
    } parts[] = {{m_stampList, "Stamp/Middle", LK_STAMP}, {m_frameList, "Frame/Middle", LK_FRAME}};
    for (const auto& part : parts) {
        std::vector<CImgFileInf> records;
        ListPictureFiles(m_engine, JoinPath(m_partsRoot, part.folder), records);
        std::sort(records.begin(), records.end(), CompareImgFileInf);
        if (part.kind == LK_STAMP)
            part.list->LoadStampImages(records);
        else
            part.list->LoadFrameImages(records);
        if (part.kind == LK_STAMP)
            part.list->ShowStamps();
        else
            part.list->ShowFrames();
        if (part.list->count() == 0)
            return false;
    }
    return true;
}

bool CQL_EditFrame::loadBase()
{
    const std::string name = FileNameOf(m_targetPath);
    m_basePath = m_sizeType == kSizeFit       ? JoinPath(m_resizeFolder, name)
                 : m_sizeType == kSizeStretch ? JoinPath(m_fullSizeFolder, name)
                                              : m_targetPath;
    return !m_basePath.empty() && FileReadable(m_basePath) &&
           m_layer.Back().LoadBase(m_basePath) == 1;
}

void CQL_EditFrame::startWork()
{
    makeBackup();
    m_partsListed = loadPartLists();
    if (!m_partsListed) {
        // Without parts there is nothing to compose with; the picture area
        // stays empty and only Cancel is of use.
        m_usable = true;
        UpdateControls();
        return;
    }
    if (!loadBase())
        return;
    m_usable = true;
    takeTextFont();
    const int style = m_settings.readInt(Setting::CompImageCombo);
    {
        const QSignalBlocker blocker(m_styleList);
        m_styleList->setCurrentIndex(std::clamp(style, 0, 2));
    }
    m_textStyle = m_styleList->currentData().toInt();
    m_textColour->setColour(
        StoredColour(m_settings, Setting::CompImageFColor, m_textColour->colour()));
    m_shadowColour->setColour(
        StoredColour(m_settings, Setting::CompImageBColor, m_shadowColour->colour()));
    FullReset();
    m_firstStart = false;
    UpdateControls();
}

int CQL_EditFrame::exec()
{
    if (!m_usable)
        return QDialog::Rejected;
    return QDialog::exec();
}

QPoint CQL_EditFrame::picturePosition() const
{
    return ComposePreview::PicturePosition(m_pictureArea->width());
}

QRect CQL_EditFrame::pictureBox() const
{
    return ComposePreview::PictureBox(m_pictureArea->width());
}

CQL_ListCtrl* CQL_EditFrame::listOfKind(int kind) const
{
    return kind == QL_PART_FRAME ? m_frameList : m_stampList;
}

void CQL_EditFrame::SelectMode(int mode)
{
    if (mode != m_mode)
        CancelPending();
    m_mode = mode;
}

void CQL_EditFrame::CancelPending()
{
    switch (m_mode) {
        case ModeText: {
            m_textCentre = pictureBox().center();
            const QSignalBlocker blocker(m_textEdit);
            m_textEdit->clear();
            m_textEdit->setEnabled(false);
            m_layer.Back().SetTextMode(false);
            m_textPending = false;
            break;
        }
        case ModeStamp:
            m_stampPending = false;
            break;
        case ModeFrame:
            m_framePending = false;
            break;
        default:
            break;
    }
    m_lastStamp = m_lastFrame = -1;
    UpdateControls();
}

void CQL_EditFrame::OnPartChosen(CQL_ListCtrl* list)
{
    if (!m_partsListed || (m_mode != ModeStamp && m_mode != ModeFrame) ||
        list != listOfKind(m_mode))
        return;
    list->SetKind(m_mode);
    std::string middlePath;
    const int index = list->GetCurrentPath(middlePath);
    if (index < 0 || middlePath.empty())
        return;
    int& last = m_mode == ModeStamp ? m_lastStamp : m_lastFrame;
    if (!m_firstStart && index == last)
        return;
    last = index;
    const char* folder = m_mode == ModeStamp ? "Stamp/Big" : "Frame/Big";
    const std::string partPath = JoinPath(JoinPath(m_partsRoot, folder), FileNameOf(middlePath));
    // Only one part at a time is tried on a snapshot.
    m_stampPending = m_framePending = false;
    CCompositeImage& back = m_layer.Back();
    if (back.LoadPart(partPath, m_mode, index) && back.Compose(m_mode)) {
        m_layer.RebuildDisplay();
        (m_mode == ModeStamp ? m_stampPending : m_framePending) = index > 0;
    } else {
        m_layer.RebuildDisplay();
        m_sink->show({" 画像合成 ", "パーツの取り込みに合成に失敗しました。　", MessageIcon::None,
                      MessageButtons::OkCancel});
    }
    UpdateControls();
    m_pictureArea->update();
}

void CQL_EditFrame::OnTextStart()
{
    SelectMode(ModeText);
    m_layer.Back().SetTextMode(true);
    m_layer.RebuildDisplay();
    m_textCentre = pictureBox().center();
    {
        const QSignalBlocker blocker(m_textEdit);
        m_textEdit->clear();
    }
    m_textEdit->setEnabled(true);
    m_textEdit->setFocus();
    m_textPending = false;
    UpdateControls();
    m_pictureArea->update();
}

void CQL_EditFrame::OnTextChanged()
{
    m_textPending = m_mode == ModeText && !text().isEmpty();
    UpdateControls();
    m_pictureArea->update();
}

QString CQL_EditFrame::text() const
{
    return m_textEdit->text();
}

TextLook CQL_EditFrame::textLook() const
{
    return {m_textFont, m_textStyle, m_textColour->colour(), m_shadowColour->colour()};
}

// The text's font from the settings. The box shows the face the desktop
// draws it with, and a stored face the desktop does not have (a Windows
// font) gives way to it in the settings too.
void CQL_EditFrame::takeTextFont()
{
    m_textFont = CompositeText::FontFromSettings(m_settings, Skins::font().family());
    const QFontInfo used(m_textFont);
    if (m_settings.readString(Setting::FontName) != used.family().toStdString() ||
        m_settings.readString(Setting::FontStyleName) != used.styleName().toStdString()) {
        m_settings.writeString(Setting::FontName, used.family().toStdString());
        m_settings.writeString(Setting::FontStyleName, used.styleName().toStdString());
    }
    m_fontName->setText(used.family());
}

// The chooser opens on the font the text is drawn with.
void CQL_EditFrame::OnFontButton()
{
    const QFontInfo used(m_textFont);
    CFontChooser chooser(used.family(), used.styleName(),
                         m_settings.readInt(Setting::FontHeight) / 10, this);
    m_textEdit->setEnabled(false);
    m_fontName->setEnabled(false);
    const bool chosen = chooser.exec() == QDialog::Accepted;
    m_fontName->setEnabled(true);
    m_textEdit->setEnabled(m_mode == ModeText);
    if (chosen) {
        const QFont font = chooser.chosenFont();
        m_settings.writeInt(Setting::FontHeight, chooser.points() * 10);
        m_settings.writeInt(Setting::FontWidth, 0);
        m_settings.writeInt(Setting::FontWeight, font.weight());
        m_settings.writeInt(Setting::FontItalic, font.italic() ? 1 : 0);
        m_settings.writeString(Setting::FontName, chooser.face().toStdString());
        m_settings.writeString(Setting::FontStyleName, chooser.style().toStdString());
        m_settings.writeInt(Setting::FontCharSet, Setting::FontCharSet.defaultValue);
        takeTextFont();
        writeTextSettings();
        m_pictureArea->update();
    }
    QThread::msleep(100);
}

void CQL_EditFrame::OnColourMessage(int message, quint32, int)
{
    if (message != WM_QL_COLOUR_CHOSEN)
        return;
    writeTextSettings();
    UpdateControls();
    m_pictureArea->update();
}

void CQL_EditFrame::OnHelp()
{
    if (!m_manualEnabled)
        return;
    if (DesktopOpener::instance().openPdf(QString::fromStdString(m_manualPath)))
        return;
    showError(" 取り扱い説明書を表示できません",
              "ＰＤＦ書類をご覧いただくには、アクロバットリーダーが必要となります。　　");
}

void CQL_EditFrame::showError(const char* caption, const char* text)
{
    m_sink->show({caption, text, MessageIcon::Error, MessageButtons::Ok});
}

int CQL_EditFrame::ConfirmPending()
{
    if (m_layer.GetCount() >= MaxSnapshots) {
        showError(" 画像合成 ", "合成が可能な回数は９９回までです。　　");
        return 0;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CCompositeImage& back = m_layer.Back();
    bool pending = false;
    if (m_mode == ModeText && !text().isEmpty()) {
        std::optional<Dib> picture = back.CopyBase();
        const QPoint centre = m_textCentre - picturePosition();
        if (picture && CompositeText::RenderText(*picture, text(), textLook(), centre)) {
            back.SetResult(*picture);
            pending = true;
        }
    } else if (m_mode == ModeStamp || m_mode == ModeFrame) {
        pending = (m_stampPending || m_framePending) && back.Result();
    }
    if (!pending) {
        QApplication::restoreOverrideCursor();
        return 0;
    }
    m_pictureArea->repaint();
    m_layer.PushSnapshot();
    // The list of the mode loads its entry for no part onto the new snapshot.
    m_lastStamp = m_lastFrame = -1;
    m_stampList->setCurrentRow(0);
    m_frameList->setCurrentRow(0);
    UpdateControls();
    CancelPending();
    QApplication::restoreOverrideCursor();
    m_pictureArea->update();
    return 1;
}

void CQL_EditFrame::Undo()
{
    CancelPending();
    if (!m_layer.PopSnapshot()) {
        UpdateControls();
        return;
    }
    int kind = QL_PART_STAMP;
    const int index = m_layer.Back().GetPartIndex(kind);
    CQL_ListCtrl* list = listOfKind(kind == QL_PART_FRAME ? QL_PART_FRAME : QL_PART_STAMP);
    if (index >= 0 && index < list->count()) {
        if (list->currentRow() == index) {
            // Selecting it again changes nothing: load it as a choice would.
            OnPartChosen(list);
        } else {
            list->setCurrentRow(index);
        }
    }
    UpdateControls();
    m_pictureArea->update();
}

void CQL_EditFrame::BackToStart()
{
    setUpdatesEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    while (m_layer.PopSnapshot()) {
    }
    if (!m_backupPath.empty())
        CopyFileReport(m_backupPath, m_targetPath, FileNameOf(m_targetPath), false, *m_sink);
    FullReset();
    QApplication::restoreOverrideCursor();
    setUpdatesEnabled(true);
    UpdateControls();
}

void CQL_EditFrame::FullReset()
{
    if (m_partsListed) {
        SelectMode(ModeFrame);
        m_lastFrame = -1;
        m_stampList->ShowStamps();
        m_frameList->ShowFrames();
        SelectMode(ModeNone);
        m_stampList->setCurrentRow(0);
        m_frameList->setCurrentRow(0);
    }
    {
        const QSignalBlocker blocker(m_textEdit);
        m_textEdit->clear();
    }
    m_textEdit->setEnabled(false);
    m_layer.Back().SetTextMode(false);
    m_layer.RebuildDisplay();
    m_textCentre = pictureBox().center();
    m_lastStamp = m_lastFrame = -1;
    m_textPending = m_stampPending = m_framePending = false;
    m_dragging = false;
    m_stampDrag.reset();
    UpdateControls();
    m_pictureArea->update();
}

void CQL_EditFrame::Finish()
{
    ConfirmPending();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int status = -1;
    if (std::optional<Dib> result = m_layer.Back().CopyBase()) {
        const auto lock = m_engine.Lock();
        if (m_engine.SetDib(&*result) == 0)
            status = m_engine.SaveImage(m_targetPath, QL_FORMAT_BY_EXTENSION, ImageForm::Source,
                                        kSaveQuality);
        m_engine.Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
    }
    QApplication::restoreOverrideCursor();
    if (status != 0) {
        // The composition stays on screen, to be saved again or given up.
        showError(" 画像合成 ", "合成した画像を保存できませんでした。　");
        return;
    }
    accept();
}

void CQL_EditFrame::closeEvent(QCloseEvent* event)
{
    event->accept();
    reject();
}

void CQL_EditFrame::UpdateControls()
{
    m_countLabel->setText(QStringLiteral("合成画像イメージ %1").arg(m_layer.GetCount()));
    m_undoButton->setEnabled(m_layer.GetCount() >= 2);
    m_helpButton->setEnabled(m_manualEnabled);
    const bool pending = m_textPending || m_stampPending || m_framePending;
    m_confirm->SetState(pending ? CImageButton::Normal : CImageButton::Disabled);
}

// ---- the picture area ----

bool CQL_EditFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pictureArea) {
        switch (event->type()) {
            case QEvent::Paint: {
                QPainter painter(m_pictureArea);
                painter.drawImage(0, 0, renderPictureArea());
                return true;
            }
            case QEvent::MouseButtonPress:
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                    pointerPressed(static_cast<QMouseEvent*>(event)->position().toPoint());
                return true;
            case QEvent::MouseMove:
                pointerMoved(static_cast<QMouseEvent*>(event)->position().toPoint());
                return true;
            case QEvent::MouseButtonRelease:
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                    pointerReleased(static_cast<QMouseEvent*>(event)->position().toPoint());
                return true;
            default:
                break;
        }
    } else if (event->type() == QEvent::FocusIn) {
        if (watched == m_stampList)
            SelectMode(ModeStamp);
        else if (watched == m_frameList)
            SelectMode(ModeFrame);
    }
    return QDialog::eventFilter(watched, event);
}

bool CQL_EditFrame::hitsPicture(QPoint point)
{
    const QRect box = pictureBox();
    const CompositeRect& placed = m_layer.Back().GetPlacement();
    const QPoint half(placed.width() / 2, placed.height() / 2);
    return box.contains(point) || box.contains(point - half);
}

void CQL_EditFrame::pointerPressed(QPoint point)
{
    if (!hitsPicture(point))
        return;
    const bool stamp = m_mode == ModeStamp && m_stampPending && m_stampList->currentRow() > 0;
    const bool textDrag = m_mode == ModeText && !text().isEmpty();
    // The area keeps the pointer until the button is released.
    m_dragging = stamp || textDrag;
}

void CQL_EditFrame::pointerMoved(QPoint point)
{
    if (!hitsPicture(point)) {
        m_pictureArea->setCursor(ComposeCursors::noEntry());
        return;
    }
    if (!m_dragging) {
        m_pictureArea->setCursor(Qt::ArrowCursor);
        return;
    }
    m_pictureArea->setCursor(ComposeCursors::drag());
    if (m_mode == ModeStamp)
        m_stampDrag = point - picturePosition();
    else if (m_mode == ModeText)
        m_textCentre = point;
    m_pictureArea->update();
    QCoreApplication::processEvents();
}

void CQL_EditFrame::pointerReleased(QPoint point)
{
    if (m_dragging && hitsPicture(point)) {
        if (m_mode == ModeStamp) {
            const QPoint at = point - picturePosition();
            CCompositeImage& back = m_layer.Back();
            back.CentreStampAt(at.x(), at.y());
            back.Compose(m_stampList->GetKind());
            m_layer.RebuildDisplay();
        } else if (m_mode == ModeText) {
            m_textCentre = point;
        }
    }
    m_dragging = false;
    m_stampDrag.reset();
    m_pictureArea->setCursor(hitsPicture(point) ? QCursor(Qt::ArrowCursor)
                                                : ComposeCursors::noEntry());
    m_pictureArea->update();
}

QImage CQL_EditFrame::renderPictureArea()
{
    ComposeView view;
    view.area = m_pictureArea->size();
    view.back = &m_layer.Back();
    view.shown = m_layer.DisplayedResult();
    view.textMode = m_mode == ModeText;
    view.stampDrag = m_stampDrag;
    view.text = text();
    view.look = textLook();
    view.textCentre = m_textCentre;
    return ComposePreview::Render(view);
}
