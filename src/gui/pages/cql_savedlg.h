#pragma once

// The destination page: where the finished wallpapers go, a memory card in
// one of the mounted volumes (in the folder the navigation unit reads) or a
// folder on the PC. Each choice is written to the settings file the moment
// it is made; the save reads the destination from there. The SD card's
// controls are hidden, but a stored SaveType 3 still chooses its layout.
// B goes back and H opens the manual; the page has no key for Next.

#include <string>

#include "app/cqlpage.h"
#include "app/savedestination.h"

class CDriveCmb;
class CImageButton;
class CTransparentImage;
class CXPStyleButtonST;
class QLabel;
class QLineEdit;
class QRadioButton;
class SettingsFile;

class CQL_SaveDlg : public CQLPage {
    Q_OBJECT

public:
    // volumes: the drives the list offers; programPath: the program file,
    // whose volume is chosen when no card is marked and none was stored.
    CQL_SaveDlg(const SettingsFile& settings, VolumeLister volumes, std::string programPath,
                QWidget* parent = nullptr);

    // The wizard shows the page: a card put in or pulled out since, or
    // another wallpaper kind, is taken into the choice.
    void enterPage() override;

    QRadioButton* cardRadio() const { return m_radio1032; }
    QRadioButton* sdCardRadio() const { return m_radio1301; }
    QRadioButton* pcRadio() const { return m_radio1033; }
    CImageButton* cardButton() const { return m_button1232; }
    CImageButton* sdCardButton() const { return m_button1218; }
    CImageButton* pcButton() const { return m_button1233; }
    CDriveCmb* driveList() const { return m_drives1040; }
    // The note on a card of a format the unit may not read; hidden otherwise.
    QLabel* cardNote() const { return m_cardNote; }
    QLineEdit* pcFolderEdit() const { return m_folder1041; }
    CXPStyleButtonST* browseButton() const { return m_browse1042; }

private:
    void FillDriveList();
    void ShowType();
    void OnType(int saveType);
    void OnDriveChanged(int index);
    void ShowCardNote();
    void OnBrowse();

    SaveDestination m_destination;
    CTransparentImage* m_background1203;
    QRadioButton* m_radio1032;
    QRadioButton* m_radio1301;
    QRadioButton* m_radio1033;
    CImageButton* m_button1232;
    CImageButton* m_button1218;
    CImageButton* m_button1233;
    CDriveCmb* m_drives1040;
    QLabel* m_cardNote;
    QLineEdit* m_folder1041;
    CXPStyleButtonST* m_browse1042;
};
