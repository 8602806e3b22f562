#pragma once

// The save-format page: user wallpaper or opening wallpaper, each chosen by
// a radio button or by the picture button beside it. The choice is written
// to ChooseType the moment it changes; the later pages read it from there.
// A stored value other than 1 or 2 shows no picture button lit and stays in
// the file until the user chooses.

#include "app/cqlpage.h"

class CImageButton;
class CTransparentImage;
class QRadioButton;
class SettingsFile;

class CQL_ChooseDlg : public CQLPage {
    Q_OBJECT

public:
    explicit CQL_ChooseDlg(const SettingsFile& settings, QWidget* parent = nullptr);

    // 1 user wallpaper, 2 opening wallpaper, 0 nothing chosen.
    int saveFormat() const { return m_saveFormat; }

    QRadioButton* userWallpaperRadio() const { return m_radio1206; }
    QRadioButton* openingRadio() const { return m_radio1207; }
    CImageButton* userWallpaperButton() const { return m_button1212; }
    CImageButton* openingButton() const { return m_button1213; }

private:
    void SetSaveFormat(int format);
    void OnUserWallpaperButton();
    void OnOpeningButton();

    const SettingsFile& m_settings;
    QRadioButton* m_radio1206;
    QRadioButton* m_radio1207;
    CTransparentImage* m_background1204;
    CImageButton* m_button1212;
    CImageButton* m_button1213;
    int m_saveFormat = 0;
};
