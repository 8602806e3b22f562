/*
 * Keeps the destination choice in memory and copies it to the settings file as it changes. Drive,
 * card type and wallpaper kind together determine the card folder, so operations update those
 * fields first, then rebuild the folder, then write. initialise() has to run before the others,
 * since it loads the stored values they would otherwise overwrite with defaults.
 */
#include "app/savedestination.h"

#include "app/cardlayout.h"
#include "app/settingsfile.h"

SaveDestination::SaveDestination(const SettingsFile& settings, VolumeLister listVolumes,
                                 std::string programPath)
    : m_settings(settings),
      m_listVolumes(std::move(listVolumes)),
      m_programPath(std::move(programPath))
{
}

void SaveDestination::initialise()
{
    m_exportDrive = m_settings.readString(Setting::ExportDrive);
    m_pcFolder = m_settings.readString(Setting::ExportPcDirName);
    m_cardFolder = m_settings.readString(Setting::ExportMsDirName);
    m_chooseType = m_settings.readInt(Setting::ChooseTypeOnDestinationPage);
    m_cardType = kSaveToMemoryStick;
    const int stored = m_settings.readInt(Setting::SaveType);
    // Needs the stored drive loaded above, which takes part in choosing the volume.
    fillDriveList();
    // applyType() skips the rebuild for a PC folder, so the card folder is brought up to date
    // here.
    rebuildCardFolder();
    applyType(stored == kSaveToPcFolder || IsCardSaveType(stored) ? stored : kSaveToMemoryStick);
}

bool SaveDestination::pageShown()
{
    const int chooseType = m_settings.readInt(Setting::ChooseTypeOnDestinationPage);
    const bool volumesChanged = CardVolumes(m_listVolumes()) != m_volumes;
    if (chooseType == m_chooseType && !volumesChanged)
        return false;
    m_chooseType = chooseType;
    if (volumesChanged)
        fillDriveList();
    rebuildCardFolder();
    // With a PC folder as destination, the rebuilt card folder stays in memory until a later
    // operation writes the folders.
    if (IsCardSaveType(m_saveType))
        writeFolders();
    return volumesChanged;
}

void SaveDestination::applyType(int saveType)
{
    m_saveType = saveType;
    if (IsCardSaveType(saveType)) {
        // Choosing the PC folder leaves this alone: type 3 followed by 2 stores SaveType 2 and
        // SaveTypeMC 3.
        m_cardType = saveType;
        rebuildCardFolder();
        writeFolders();
    }
    writeTypes();
}

void SaveDestination::chooseVolume(int index)
{
    // An index outside the list, such as -1 for no selection, changes and writes nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= m_volumes.size())
        return;
    m_currentVolume = index;
    m_exportDrive = m_volumes[static_cast<std::size_t>(index)].root;
    rebuildCardFolder();
    writeFolders();
    writeTypes();
}

void SaveDestination::setPcFolder(const std::string& folder)
{
    m_pcFolder = folder;
    rebuildCardFolder();
    writeFolders();
    writeTypes();
}

std::string SaveDestination::cardNote() const
{
    if (m_currentVolume < 0)
        return {};
    return CardFormatNote(m_volumes[static_cast<std::size_t>(m_currentVolume)]);
}

void SaveDestination::fillDriveList()
{
    m_volumes = CardVolumes(m_listVolumes());
    m_currentVolume = ChooseCardVolume(m_volumes, m_exportDrive, m_programPath);
    // When no volume is chosen, the former drive root stays and the card folder is still built
    // from it.
    if (m_currentVolume >= 0)
        m_exportDrive = m_volumes[static_cast<std::size_t>(m_currentVolume)].root;
}

// The card folder follows the drive, the card type and the wallpaper kind;
// without a drive there is no card folder to build.
void SaveDestination::rebuildCardFolder()
{
    // An empty drive leaves the card folder as it was last read or built.
    if (!m_exportDrive.empty())
        m_cardFolder = CardFolder(m_exportDrive, m_cardType, m_chooseType);
}

void SaveDestination::writeFolders() const
{
    m_settings.writeString(Setting::ExportDrive, m_exportDrive);
    m_settings.writeString(Setting::ExportPcDirName, m_pcFolder);
    m_settings.writeString(Setting::ExportMsDirName, m_cardFolder);
}

void SaveDestination::writeTypes() const
{
    m_settings.writeInt(Setting::SaveType, m_saveType);
    m_settings.writeInt(Setting::SaveTypeMC, m_cardType);
}
