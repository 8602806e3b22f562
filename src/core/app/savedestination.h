#pragma once

// What the destination page chooses, kept in the settings file: a memory
// card (Memory Stick or SD card layout) on one of the mounted volumes, or a
// folder on the PC. The page shows this state and calls the operations; the
// save reads the result from the settings file.
//
// Writing the settings: choosing a card type, a drive or a PC folder
// rebuilds the card folder and writes ExportDrive, ExportPcDirName and
// ExportMsDirName; then SaveType and SaveTypeMC are always written. Choosing
// the PC folder type writes SaveType and SaveTypeMC alone.

#include <string>
#include <vector>

#include "platform/volumes.h"

class SettingsFile;

class SaveDestination {
public:
    SaveDestination(const SettingsFile& settings, VolumeLister listVolumes,
                    std::string programPath);

    // The page's start: reads the settings (SaveTypeMC is 1 again, a SaveType
    // other than 1, 2 or 3 is 1), fills the drive list, chooses its drive and
    // applies the type.
    void initialise();

    // The page shown again: when the wallpaper kind (ChooseType) changed on
    // the format page since, or a card was put in or taken out, the card
    // folder is rebuilt for it, and written when a card is the destination.
    // A changed list of volumes is read anew and its drive chosen again by
    // the same rule, the drive in use first unless another holds the marker
    // file. True when the list of volumes changed.
    bool pageShown();

    // Destination type 1 (Memory Stick), 2 (PC folder) or 3 (SD card).
    void applyType(int saveType);
    // The drive list's choice, an index into volumes().
    void chooseVolume(int index);
    // The PC folder chosen with the folder chooser.
    void setPcFolder(const std::string& folder);

    // The volumes the drive list offers: every listed volume but the
    // computer's own disk.
    const std::vector<Volume>& volumes() const { return m_volumes; }
    // The chosen volume, or -1.
    int currentVolume() const { return m_currentVolume; }
    int saveType() const { return m_saveType; }
    const std::string& exportDrive() const { return m_exportDrive; }
    const std::string& pcFolder() const { return m_pcFolder; }
    const std::string& cardFolder() const { return m_cardFolder; }
    // The note on the chosen drive's format (CardFormatNote), or empty.
    std::string cardNote() const;

private:
    void fillDriveList();
    void rebuildCardFolder();
    void writeFolders() const;
    void writeTypes() const;

    const SettingsFile& m_settings;
    VolumeLister m_listVolumes;
    std::string m_programPath;
    std::vector<Volume> m_volumes;
    int m_currentVolume = -1;
    int m_saveType = 1;
    int m_cardType = 1;
    int m_chooseType = 0;
    std::string m_exportDrive;
    std::string m_pcFolder;
    std::string m_cardFolder;
};
