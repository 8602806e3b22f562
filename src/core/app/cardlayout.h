#pragma once

// Where wallpapers go on a memory card, which mounted volume holds the card,
// and whether the destination has room for a save.
//
// Card folders under the volume's root, by card type (SaveType 1 Memory
// Stick, 3 SD card) and wallpaper kind (ChooseType 2 opening, else user):
//   user wallpaper     DCIM/HDD_NAVI          DCIM/HDD_NAVI
//   opening wallpaper  MSTOR/USR_OPNG         PRIVATE/TORVANE/USR_OPNG

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/settingkeys.h"
#include "platform/volumes.h"

class MessageSink;
class SettingsFile;

// A file of this name in a volume's root marks it as holding a Memory Stick.
inline constexpr std::string_view kMemoryStickMarker = "MEMSTICK.IND";

// True for the save types that write onto a memory card.
bool IsCardSaveType(int saveType);

// The card folder under drive (a volume root) for the card type saveType (3
// SD card, anything else Memory Stick) and the wallpaper kind chooseType.
std::string CardFolder(std::string_view drive, int saveType, int chooseType);

// The volume the drive list chooses, as an index into volumes, or -1: the
// first whose root holds the marker file; else the one whose root is the
// stored exportDrive; else the one holding programPath; else the first
// removable one.
int ChooseCardVolume(const std::vector<Volume>& volumes, std::string_view exportDrive,
                     std::string_view programPath);

// The volume whose root is the longest leading part of path, or -1.
int VolumeHolding(const std::vector<Volume>& volumes, std::string_view path);

// A save starts only with at least 1,024,000 free bytes on the destination.
bool HasRoomToSave(std::uint64_t freeBytes);

// The volume a card destination lies on, as an index into volumes: the one
// whose root is the chosen drive (ExportDrive in settings) and which holds
// the card folder (ExportMsDirName) itself, not through a volume mounted
// inside it; -1 when there is none (a card pulled out, a mistyped drive) or
// when it is the computer's own disk (the volume of "/" or of the home
// folder), which is never a card.
int CardDestinationVolume(const SettingsFile& settings, const std::vector<Volume>& volumes);

// The volumes a memory card may be on: all but the computer's own disk.
std::vector<Volume> CardVolumes(std::vector<Volume> volumes);

// A note on a card whose format the unit may not read (exFAT, NTFS); empty
// for a FAT card and for any other volume.
std::string CardFormatNote(const Volume& volume);
// The free-space test before a save, as SaveType, ExportDrive,
// ExportMsDirName and ExportPcDirName in settings name the destination: a
// card folder must lie on the chosen drive, one of volumes
// (CardDestinationVolume); a PC folder is measured on the volume of its
// nearest existing folder. Failures are told to sink; true when the save may
// start.
bool CheckSaveSpace(const SettingsFile& settings, const std::vector<Volume>& volumes,
                    MessageSink& sink);
