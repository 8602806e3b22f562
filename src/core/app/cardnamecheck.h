#pragma once

// File names on a FAT memory card as the navigation unit reads them. The
// unit reads a file's short (8.3) name as Shift-JIS bytes. Linux writes a
// Japanese short name only on a card mounted with code page 932 (and names
// in UTF-8); with any other code page (the kernel's default, 437, is what
// the desktop's automounter gives) a Japanese name is stored as a long name
// beside an alias such as "____~1.BMP", and the unit shows the alias.
//
// Before a save onto such a card, when a name holds characters outside
// ASCII, the user is asked once: mount the card again with code page 932,
// save with ASCII names, or go back. After the save, the short name of each
// file written is read back from the card and any that differs from the
// name chosen is reported.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cardquestions.h"
#include "app/savequestions.h"
#include "platform/cardservice.h"
#include "platform/fatnames.h"
#include "platform/mounttable.h"

class MessageSink;
class SettingsFile;

// The card is FAT, mounted by the kernel with code page 932 and UTF-8
// names, so that its short names keep Japanese characters.
bool KeepsJapaneseShortNames(const MountEntry& card);

// The short name the unit would show for fileName written onto card: the
// name itself in capitals where the card keeps it, else the alias Linux
// makes (every character outside ASCII a "_", cut to 6 bytes, "~1").
std::string UnitShownName(std::string_view fileName, const MountEntry& card);

// The command that mounts card again with code page 932 and its other
// options as they are, each path quoted for the shell; nothing when the
// card is not a FAT file system on a block device.
std::optional<std::string> RemountCommand(const MountEntry& card);

// The files of fileNames whose short name in entries (a card folder's
// names) differs from the name itself (ignoring the case of ASCII letters),
// each with the short name the card holds.
std::vector<std::pair<std::string, std::string>> ShortNameMismatches(
    const std::vector<FatNames>& entries, const std::vector<std::string>& fileNames);

// The names a save of the work pictures named workNames starts from,
// before any renaming: photo.bmp or photo.opg, as the wallpaper kind says.
std::vector<std::string> SaveFileNames(const SettingsFile& settings,
                                       const std::vector<std::string>& workNames);

class CardNameCheck {
public:
    // mountTable gives the system's mount table, readNames a card folder's
    // short and long names; tests give their own.
    CardNameCheck(CardService& service, CardQuestions& questions, MessageSink& sink,
                  std::function<std::string()> mountTable = ReadMountInfo,
                  FatNamesReader readNames = ReadFatNames);

    // Before a save of the work pictures named workNames to the destination the
    // settings name: the characters its names may hold, or nothing when the
    // user chose to go back (or mounting again failed, which is said). A
    // card mounted again elsewhere becomes ExportDrive, with its folder.
    std::optional<NameCharset> beforeSave(const SettingsFile& settings,
                                          const std::vector<std::string>& workNames);

    // After a save onto a card: reads back the short names of the files
    // written (paths) and names those the unit will show differently.
    void afterSave(const SettingsFile& settings, const std::vector<std::string>& written);

private:
    std::optional<MountEntry> fatCard(const std::string& root) const;
    std::optional<NameCharset> remount(const SettingsFile& settings, const MountEntry& card);

    CardService& m_service;
    CardQuestions& m_questions;
    MessageSink& m_sink;
    std::function<std::string()> m_mountTable;
    FatNamesReader m_readNames;
};
