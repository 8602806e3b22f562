/*
 * Builds the page and keeps three things in step: the radio buttons, the lit picture button and
 * the stored setting. Clicks on either kind of button lead to SetSaveFormat, which lights the
 * pictures and writes the setting; the picture buttons' handlers also check the matching radio
 * button.
 */
#include "pages/cql_choosedlg.h"

#include <QRadioButton>

#include "app/settingsfile.h"
#include "app/wizardmessage.h"
#include "controls/cimagebutton.h"
#include "controls/ctransparentimage.h"
#include "controls/skins.h"
#include "pages/pagecontrols.h"

namespace {

constexpr int kBackgroundPicture = 341;
// Behind the radio buttons: the colour of the skin's panels, 0xF5F1EF as a
// 0x00BBGGRR value.
const QColor RadioBackground(0xEF, 0xF1, 0xF5);

}  // namespace

// The settings are kept by reference and must outlive the page.
CQL_ChooseDlg::CQL_ChooseDlg(const SettingsFile& settings, QWidget* parent)
    : CQLPage({{Qt::Key_B, QL_KEY_BACK}, {Qt::Key_H, QL_KEY_HELP}, {Qt::Key_N, QL_KEY_NEXT}},
              parent),
      m_settings(settings),
      m_radio1206(MakePanelRadio(QStringLiteral("radio1206"), QRect(63, 92, 18, 15),
                                 RadioBackground, this)),
      m_radio1207(MakePanelRadio(QStringLiteral("radio1207"), QRect(66, 267, 18, 15),
                                 RadioBackground, this)),
      m_background1204(new CTransparentImage(this)),
      m_button1212(MakePictureButton(QStringLiteral("button1212"), QPoint(89, 86),
                                     {268, 266, 267, 269}, this)),
      m_button1213(MakePictureButton(QStringLiteral("button1213"), QPoint(91, 260),
                                     {272, 270, 271, 273}, this))
{
    m_background1204->setObjectName(QStringLiteral("picture1204"));
    m_background1204->setGeometry(0, 0, Width, Height);
    m_background1204->setPicture(Skins::picture(kBackgroundPicture, QSize(Width, Height)));
    // The background is created after the radio buttons and would cover them unless lowered.
    m_background1204->lower();

    m_saveFormat = m_settings.readInt(Setting::ChooseType);
    // With an unknown stored value such as 7, m_saveFormat becomes kChooseNone and nothing is
    // written, yet the user wallpaper radio is checked.
    SetSaveFormat(m_saveFormat);
    (m_saveFormat == kChooseOpeningWallpaper ? m_radio1207 : m_radio1206)->setChecked(true);
    SetSaveFormat(m_saveFormat);

    // clicked also fires on a radio that is already checked, so that preselected one can still be
    // chosen. setChecked does not emit it.
    connect(m_radio1206, &QRadioButton::clicked, this,
            [this] { SetSaveFormat(kChooseUserWallpaper); });
    connect(m_radio1207, &QRadioButton::clicked, this,
            [this] { SetSaveFormat(kChooseOpeningWallpaper); });
    connect(m_button1212, &CImageButton::clicked, this, &CQL_ChooseDlg::OnUserWallpaperButton);
    connect(m_button1213, &CImageButton::clicked, this, &CQL_ChooseDlg::OnOpeningButton);
}

void CQL_ChooseDlg::SetSaveFormat(int format)
{
    const bool known = format == kChooseUserWallpaper || format == kChooseOpeningWallpaper;
    m_saveFormat = known ? format : kChooseNone;
    m_button1212->SetState(m_saveFormat == kChooseUserWallpaper ? CImageButton::Lit
                                                                : CImageButton::Normal);
    m_button1213->SetState(m_saveFormat == kChooseOpeningWallpaper ? CImageButton::Lit
                                                                   : CImageButton::Normal);
    // An unknown format never reaches the file.
    if (known)
        m_settings.writeInt(Setting::ChooseType, m_saveFormat);
}

void CQL_ChooseDlg::OnUserWallpaperButton()
{
    SetSaveFormat(kChooseUserWallpaper);
    // This emits no clicked, so SetSaveFormat is not run a second time.
    m_radio1206->setChecked(true);
}

void CQL_ChooseDlg::OnOpeningButton()
{
    SetSaveFormat(kChooseOpeningWallpaper);
    m_radio1207->setChecked(true);
}
