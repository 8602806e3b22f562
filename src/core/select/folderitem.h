#pragma once

// One item of the folder tree: a location of the desktop's tree (the
// desktop root, the documents folder, the computer with its volumes, the
// network with its mounts, and the folders below them). An item path names
// a location by its identifiers from the root: a volume's root under the
// computer or network node, a folder's name under a folder, and a name that
// no file can carry ("/documents") for the desktop's own nodes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using ItemPath = std::vector<std::string>;

// Folder item flags.
inline constexpr std::uint32_t FIF_DESKTOP = 0x1;
inline constexpr std::uint32_t FIF_MYCOMPUTER = 0x2;
inline constexpr std::uint32_t FIF_NETWORK = 0x4;
inline constexpr std::uint32_t FIF_DRIVE = 0x10;
inline constexpr std::uint32_t FIF_PATHFOLDER = 0x20;
inline constexpr std::uint32_t FIF_MYDOCUMENTS = 0x100;
inline constexpr std::uint32_t FIF_HASCHILDREN = 0x10000;
inline constexpr std::uint32_t FIF_ENUMERATED = 0x20000;
// The flags of the root item.
inline constexpr std::uint32_t FIF_ROOT = FIF_DESKTOP | FIF_HASCHILDREN | FIF_ENUMERATED;

// Attribute bits of an item.
inline constexpr std::uint32_t ITEM_ATTR_REMOVABLE = 0x02000000;
inline constexpr std::uint32_t ITEM_ATTR_FOLDER = 0x20000000;
inline constexpr std::uint32_t ITEM_ATTR_FILESYSTEM = 0x40000000;

struct FolderItemData {
    std::uint32_t attributes = 0;
    std::uint32_t flags = 0;
    // The item's identifier in its parent (empty for the root).
    std::string itemPath;
};

struct FolderItem {
    FolderItemData data;
    std::string displayName;
    // The full path for folders; "::computer" and "::network" for those
    // nodes.
    std::string parsingName;
    FolderItem* parent = nullptr;
    std::vector<std::unique_ptr<FolderItem>> children;
    // The tree shows the item's children.
    bool expanded = false;

    bool hasExpandButton() const { return (data.flags & FIF_HASCHILDREN) != 0; }
    // The item path from the root to this item.
    ItemPath absolutePath() const;
};
