#pragma once

// What the wizard does once while it is created and initialised, before its
// first page shows: it finds its folders, lays out the work folders and
// writes the folder keys on the first run (no settings file yet), reads its
// settings on later runs, makes the work folders where they are missing,
// and checks that the manual and the preview frames are there. A settings
// file that lost folder keys gets the first run's folders for them, and
// what cannot be read as one in its place (a folder, a pipe, a file too
// large or unreadable) is moved aside and a fresh one written. The window side
// (icon, menu, pages) belongs to the wizard.

#include <string>

#include "app/settingkeys.h"
#include "platform/applocations.h"

class SettingsFile;

// The values the wizard keeps from the settings file.
struct WizardSettings {
    std::string curDrive;
    std::string curDirName;
    std::string tmpDirName;
    std::string myDocDirName;
    std::string editDirName;
    std::string reSizeDirName;
    std::string fullSizeDirName;
    std::string viewReSizeDirName;
    std::string viewFullSizeDirName;
    std::string inportDirName;
    std::string exportPcDirName;
    std::string exportMsDirName;
    std::string exportingFileName;
    std::string latestOpenDirectory;
    int saveType = 0;
    int sizeType = 0;
    int reNameType = 0;
    int chooseType = kChooseUserWallpaper;
};

class WizardStartup {
public:
    // Construction: the manual variant is chosen by an "iPodSample" folder
    // in the data folder.
    explicit WizardStartup(AppLocations locations);

    // 0 → "Quillane.pdf", 1 → "Quillane_h.pdf".
    int manualVariant() const { return m_manualVariant; }
    // The data folder's manual of the variant.
    std::string manualPath() const;

    // Initialisation against the given settings file: first run or read set,
    // then the presence checks, whose results (and counts of 0) are written.
    void initialise(const SettingsFile& settings);

    bool wasFirstRun() const { return m_firstRun; }
    // Where the settings file that could not be read was moved; empty when
    // none was.
    const std::string& settingsSetAside() const { return m_settingsSetAside; }
    const WizardSettings& settings() const { return m_settings; }
    int pdfCheck() const { return m_pdfCheck; }
    int frameCheck() const { return m_frameCheck; }

    // The wizard's read set, read again from the settings file.
    void readSettings(const SettingsFile& settings);

private:
    void firstRun(const SettingsFile& settings);
    WizardSettings firstRunFolders() const;
    void completeFolderSet(const SettingsFile& settings);
    void followDataFolder(const SettingsFile& settings);
    void writeFolderSet(const SettingsFile& settings) const;
    void checkPresence(const SettingsFile& settings);

    AppLocations m_locations;
    WizardSettings m_settings;
    int m_manualVariant = 1;
    bool m_firstRun = false;
    std::string m_settingsSetAside;
    int m_pdfCheck = 0;
    int m_frameCheck = 0;
};
