#include "app/wizardstartup.h"

#include "app/settingsfile.h"
#include "app/workfolders.h"
#include "pages/screenframes.h"
#include "platform/volumes.h"
#include "util/fileutil.h"
#include "util/pathutil.h"

namespace {

// The folder keys the first run writes and every later run reads back.
struct FolderKey {
    const StringSetting& setting;
    std::string WizardSettings::*value;
};

const FolderKey kFolderKeys[] = {
    {Setting::CurDrive, &WizardSettings::curDrive},
    {Setting::CurDirName, &WizardSettings::curDirName},
    {Setting::TmpDirName, &WizardSettings::tmpDirName},
    {Setting::MyDocDirName, &WizardSettings::myDocDirName},
    {Setting::EditDirName, &WizardSettings::editDirName},
    {Setting::ReSizeDirName, &WizardSettings::reSizeDirName},
    {Setting::FullSizeDirName, &WizardSettings::fullSizeDirName},
    {Setting::ViewReSizeDirName, &WizardSettings::viewReSizeDirName},
    {Setting::ViewFullSizeDirName, &WizardSettings::viewFullSizeDirName},
    {Setting::InportDirName, &WizardSettings::inportDirName},
    {Setting::ExportPcDirName, &WizardSettings::exportPcDirName},
    {Setting::ExportingFileName, &WizardSettings::exportingFileName},
};

// A file counts as present when it opens for reading and is found.
bool IsPresent(const std::string& path)
{
    return FileReadable(path) && PathExists(path);
}

}  // namespace

WizardStartup::WizardStartup(AppLocations locations) : m_locations(std::move(locations))
{
    m_manualVariant = IsDirectory(JoinPath(m_locations.dataFolder, "iPodSample")) ? 0 : 1;
}

std::string WizardStartup::manualPath() const
{
    return JoinPath(m_locations.dataFolder,
                    m_manualVariant == 0 ? "Quillane.pdf" : "Quillane_h.pdf");
}

void WizardStartup::initialise(const SettingsFile& settings)
{
    m_settingsSetAside = settings.setAsideUnusable();
    m_firstRun = !PathExists(settings.path());
    if (m_firstRun) {
        firstRun(settings);
    } else {
        readSettings(settings);
        completeFolderSet(settings);
        followDataFolder(settings);
    }
    MakeWorkFolders(settings);
    checkPresence(settings);
}

void WizardStartup::firstRun(const SettingsFile& settings)
{
    m_settings = firstRunFolders();
    writeFolderSet(settings);
}

// The folders a first run chooses: the program's data folder and its drive,
// the work folders in the cache folder, and the desktop's documents and
// pictures folders, falling back on the home folder (the data folder is the
// program's own, read-only once installed, and no place for the user's
// pictures). The work folders are made once the settings name them.
WizardSettings WizardStartup::firstRunFolders() const
{
    const auto orHome = [this](const std::string& folder) {
        return folder.empty() ? m_locations.homeFolder : folder;
    };
    WizardSettings s;
    s.curDrive = MountPointOf(m_locations.dataFolder);
    s.curDirName = m_locations.dataFolder;
    s.tmpDirName = JoinPath(m_locations.cacheFolder, "Temp");
    s.editDirName = JoinPath(s.tmpDirName, "Edit");
    s.reSizeDirName = JoinPath(s.tmpDirName, "ReSize");
    s.fullSizeDirName = JoinPath(s.tmpDirName, "FullSize");
    s.viewReSizeDirName = JoinPath(s.tmpDirName, "View_ReSize");
    s.viewFullSizeDirName = JoinPath(s.tmpDirName, "View_FullSize");
    s.myDocDirName = orHome(m_locations.documentsFolder);
    s.inportDirName = orHome(m_locations.picturesFolder);
    s.exportPcDirName = s.inportDirName;
    return s;
}

// A settings file that lost folder keys (cut short, unreadable, edited by
// hand) gets the first run's folder for each of them, so that the wizard
// never works without its work folders.
void WizardStartup::completeFolderSet(const SettingsFile& settings)
{
    const WizardSettings defaults = firstRunFolders();
    for (const FolderKey& folder : kFolderKeys) {
        std::string& value = m_settings.*folder.value;
        const std::string& fallback = defaults.*folder.value;
        if (value.empty() && !fallback.empty()) {
            value = fallback;
            settings.writeString(folder.setting, value);
        }
    }
}

void WizardStartup::writeFolderSet(const SettingsFile& settings) const
{
    for (const FolderKey& folder : kFolderKeys)
        settings.writeString(folder.setting, m_settings.*folder.value);
    settings.writeInt(Setting::ReNameType, m_settings.reNameType);
}

void WizardStartup::readSettings(const SettingsFile& settings)
{
    WizardSettings& s = m_settings;
    for (const FolderKey& folder : kFolderKeys)
        s.*folder.value = settings.readString(folder.setting);
    s.exportMsDirName = settings.readString(Setting::ExportMsDirName);
    s.latestOpenDirectory = settings.readString(Setting::LatestOpenDirectory);
    s.saveType = settings.readInt(Setting::SaveType);
    s.sizeType = settings.readInt(Setting::SizeType);
    s.reNameType = settings.readInt(Setting::ReNameType);
    s.chooseType = settings.readInt(Setting::ChooseType);
}

// The settings live apart from the program, so the same user may run a
// build tree one day and an installed copy the next: the data folder is
// always the running program's own.
void WizardStartup::followDataFolder(const SettingsFile& settings)
{
    if (m_settings.curDirName == m_locations.dataFolder)
        return;
    m_settings.curDirName = m_locations.dataFolder;
    m_settings.curDrive = MountPointOf(m_locations.dataFolder);
    settings.writeString(Setting::CurDrive, m_settings.curDrive);
    settings.writeString(Setting::CurDirName, m_settings.curDirName);
}

void WizardStartup::checkPresence(const SettingsFile& settings)
{
    m_pdfCheck = IsPresent(manualPath()) ? 1 : 0;
    int framesFound = 0;
    for (const char* frame : ScreenFrame::Checked)
        framesFound += IsPresent(JoinPath(m_settings.curDirName, frame)) ? 1 : 0;
    m_frameCheck = framesFound == static_cast<int>(ScreenFrame::Checked.size()) ? 1 : 0;

    settings.writeInt(Setting::PDFCheck, m_pdfCheck);
    settings.writeInt(Setting::FrameCheck, m_frameCheck);
    settings.writeInt(Setting::ButtonCheck, 1);
    settings.writeInt(Setting::ConvertCount, 0);
    settings.writeInt(Setting::PreviewCount, 0);
}
