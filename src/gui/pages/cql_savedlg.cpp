/*
 * Lets the user choose where the save goes and hands each choice to m_destination at once. That
 * object holds the type, the volumes and the PC folder; the widgets copy it through FillDriveList,
 * ShowType and ShowCardNote, and the click and selection handlers change it. In the constructor
 * initialise() has to come before these copies, and the connections come last. Entering the page
 * fills the drive list again when m_destination asks for it, and renews the card note either way.
 */
#include "pages/cql_savedlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>

#include "app/settingsfile.h"
#include "app/wizardmessage.h"
#include "controls/cdrivecmb.h"
#include "controls/cfolderdialog.h"
#include "controls/cimagebutton.h"
#include "controls/ctransparentimage.h"
#include "controls/cxpstylebuttonst.h"
#include "controls/skins.h"
#include "pages/pagecontrols.h"

namespace {

constexpr int kBackgroundPicture = 340;
constexpr int kFolderIconActive = 161;
constexpr int kFolderIcon = 162;
// Behind the radio buttons: the colour of the skin's panels, 0xF5F1EF as a
// 0x00BBGGRR value.
const QColor RadioBackground(0xEF, 0xF1, 0xF5);
// The note on a card of a format the unit may not read.
const QColor NoteColour(0x9A, 0x4B, 0x00);
const QString kChooserTitle = QStringLiteral(" ＰＣに保存する為のフォルダを選択してください。");

QIcon VolumeIcon(VolumeKind kind)
{
    const QStyle* style = QApplication::style();
    // Fixed leaves the switch for the return below, which also answers a value outside the
    // enumerators. With no default label, a compiler can warn when a new kind is added and not
    // handled.
    switch (kind) {
        case VolumeKind::Removable:
            return style->standardIcon(QStyle::SP_DriveFDIcon);
        case VolumeKind::Network:
            return style->standardIcon(QStyle::SP_DriveNetIcon);
        case VolumeKind::Fixed:
            break;
    }
    return style->standardIcon(QStyle::SP_DriveHDIcon);
}

QIcon SkinIcon(int id)
{
    return QIcon(QPixmap::fromImage(Skins::picture(id)));
}

}  // namespace

// The memory card and SD card controls lie on the same spots, radios at (60, 100) and picture
// buttons at (84, 94), which works because one pair is hidden below.
CQL_SaveDlg::CQL_SaveDlg(const SettingsFile& settings, VolumeLister volumes,
                         std::string programPath, QWidget* parent)
    : CQLPage({{Qt::Key_B, QL_KEY_BACK}, {Qt::Key_H, QL_KEY_HELP}}, parent),
      m_destination(settings, std::move(volumes), std::move(programPath)),
      m_background1203(new CTransparentImage(this)),
      m_radio1032(MakePanelRadio(QStringLiteral("radio1032"), QRect(60, 100, 18, 15),
                                 RadioBackground, this)),
      m_radio1301(MakePanelRadio(QStringLiteral("radio1301"), QRect(60, 100, 18, 15),
                                 RadioBackground, this)),
      m_radio1033(MakePanelRadio(QStringLiteral("radio1033"), QRect(60, 254, 18, 15),
                                 RadioBackground, this)),
      m_button1232(MakePictureButton(QStringLiteral("button1232"), QPoint(84, 94),
                                     {298, 296, 297, 299}, this)),
      m_button1218(MakePictureButton(QStringLiteral("button1218"), QPoint(84, 94),
                                     {306, 304, 305, 307}, this)),
      m_button1233(MakePictureButton(QStringLiteral("button1233"), QPoint(84, 248),
                                     {302, 300, 301, 303}, this)),
      m_drives1040(new CDriveCmb(this)),
      m_cardNote(new QLabel(this)),
      m_folder1041(new QLineEdit(this)),
      m_browse1042(new CXPStyleButtonST(this))
{
    m_background1203->setObjectName(QStringLiteral("picture1203"));
    m_background1203->setGeometry(0, 0, Width, Height);
    m_background1203->setPicture(Skins::picture(kBackgroundPicture, QSize(Width, Height)));
    m_background1203->lower();

    // The SD card's controls stay hidden; its stored choice still holds.
    m_radio1301->hide();
    m_button1218->hide();
    // The hidden radio belongs to the group as well: when the stored type is the SD card it holds
    // the check mark, and neither visible radio shows one.
    auto* group = new QButtonGroup(this);
    for (QRadioButton* radio : {m_radio1032, m_radio1301, m_radio1033})
        group->addButton(radio);

    m_drives1040->setObjectName(QStringLiteral("combo1040"));
    m_drives1040->setGeometry(210, 158, 426, 24);
    m_drives1040->setToolTip(QStringLiteral("ドライブ選択"));
    m_folder1041->setObjectName(QStringLiteral("edit1041"));
    m_cardNote->setObjectName(QStringLiteral("cardNote"));
    m_cardNote->setGeometry(210, 184, 426, 28);
    m_cardNote->setWordWrap(true);
    m_cardNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_cardNote->setTextFormat(Qt::PlainText);
    QFont noteFont = m_cardNote->font();
    noteFont.setPixelSize(11);
    m_cardNote->setFont(noteFont);
    QPalette notePalette = m_cardNote->palette();
    notePalette.setColor(QPalette::WindowText, NoteColour);
    m_cardNote->setPalette(notePalette);
    m_folder1041->setGeometry(190, 337, 340, 24);
    m_folder1041->setReadOnly(true);
    // The folder is chosen with "参照" only: the box has the colour of a box
    // that takes no typing.
    QPalette readOnly = m_folder1041->palette();
    // The disabled brush is set for all colour groups while the box itself stays enabled, so its
    // text can still be selected and copied.
    readOnly.setBrush(QPalette::Base, readOnly.brush(QPalette::Disabled, QPalette::Base));
    m_folder1041->setPalette(readOnly);
    m_browse1042->setObjectName(QStringLiteral("button1042"));
    m_browse1042->setGeometry(540, 335, 96, 28);
    m_browse1042->setText(QStringLiteral("参照"));
    m_browse1042->setToolTip(QStringLiteral("フォルダ選択"));
    m_browse1042->setAutoDefault(false);
    m_browse1042->SetIcon(SkinIcon(kFolderIconActive), SkinIcon(kFolderIcon));
    // A flat button reads as a label on this page's panels: it keeps the
    // desktop's button face and shows its lit icon while pressed.
    m_browse1042->SetFlat(false);

    m_destination.initialise();
    FillDriveList();
    ShowCardNote();
    m_folder1041->setText(QString::fromStdString(m_destination.pcFolder()));
    ShowType();

    connect(m_radio1032, &QRadioButton::clicked, this, [this] { OnType(kSaveToMemoryStick); });
    connect(m_button1232, &CImageButton::clicked, this, [this] { OnType(kSaveToMemoryStick); });
    connect(m_radio1301, &QRadioButton::clicked, this, [this] { OnType(kSaveToSdCard); });
    connect(m_button1218, &CImageButton::clicked, this, [this] { OnType(kSaveToSdCard); });
    connect(m_radio1033, &QRadioButton::clicked, this, [this] { OnType(kSaveToPcFolder); });
    connect(m_button1233, &CImageButton::clicked, this, [this] { OnType(kSaveToPcFolder); });
    connect(m_drives1040, &QComboBox::currentIndexChanged, this, &CQL_SaveDlg::OnDriveChanged);
    connect(m_browse1042, &QPushButton::clicked, this, &CQL_SaveDlg::OnBrowse);
}

void CQL_SaveDlg::enterPage()
{
    if (m_destination.pageShown())
        FillDriveList();
    ShowCardNote();
}

// Every volume with its icon, its mount point and its name; the chosen one
// shown without writing anything.
void CQL_SaveDlg::FillDriveList()
{
    // Filling the list moves its current index. With three volumes and the last one chosen,
    // clear() would report -1, the first drive added 0 and setCurrentIndex 2, and OnDriveChanged
    // would pass each to chooseVolume as if the user had picked it. As the signal is held back,
    // callers have to refresh the card note themselves.
    const QSignalBlocker quiet(m_drives1040);
    m_drives1040->clear();
    for (const Volume& volume : m_destination.volumes())
        m_drives1040->addDrive(QString::fromStdString(DriveListText(volume)),
                               VolumeIcon(volume.kind), static_cast<int>(volume.kind));
    // currentVolume() counts in the order of volumes(), the order just added; -1 would leave the
    // box without a selection.
    m_drives1040->setCurrentIndex(m_destination.currentVolume());
}

// The radio of the type in use checked and its picture button lit.
void CQL_SaveDlg::ShowType()
{
    const int type = m_destination.saveType();
    const std::pair<QRadioButton*, CImageButton*> choices[] = {
        {m_radio1032, m_button1232}, {m_radio1301, m_button1218}, {m_radio1033, m_button1233}};
    // Entries at the same index belong together in both arrays. For the PC folder index 2 matches:
    // radio1033 is checked, button1233 is lit and the other two buttons are set to Normal.
    const int types[] = {kSaveToMemoryStick, kSaveToSdCard, kSaveToPcFolder};
    for (int i = 0; i < 3; ++i) {
        // The other radios need no call: checking one in an exclusive group clears the one checked
        // before.
        if (types[i] == type)
            choices[i].first->setChecked(true);
        choices[i].second->SetState(types[i] == type ? CImageButton::Lit : CImageButton::Normal);
    }
}

void CQL_SaveDlg::OnType(int saveType)
{
    // ShowType reads the type back from m_destination, so the controls show what is held there and
    // not merely what was clicked.
    m_destination.applyType(saveType);
    ShowType();
}

void CQL_SaveDlg::OnDriveChanged(int index)
{
    // The row number doubles as the index into volumes(), so the list must keep that order. The
    // note depends on the volume and has to follow.
    m_destination.chooseVolume(index);
    ShowCardNote();
}

// A card the unit may not read is named so under the drive list; it may
// still be chosen.
void CQL_SaveDlg::ShowCardNote()
{
    const QString note = QString::fromStdString(m_destination.cardNote());
    m_cardNote->setText(note);
    m_cardNote->setVisible(!note.isEmpty());
}

void CQL_SaveDlg::OnBrowse()
{
    CFolderDialog chooser(kChooserTitle, this);
    // A result other than 1 leaves both the box and the stored folder as they were.
    if (chooser.DoModal(m_folder1041->text()) != 1)
        return;
    const QString folder = chooser.GetFolderPath();
    m_folder1041->setText(folder);
    // toStdString encodes as UTF-8, matching the fromStdString that fills the box in the
    // constructor.
    m_destination.setPcFolder(folder.toStdString());
}
