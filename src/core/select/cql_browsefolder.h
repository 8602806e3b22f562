#pragma once

// The model behind the selection page's folder tree. It fills a tree of
// locations (the desktop at the root; the home, documents and pictures
// folders and the desktop folder's own folders; the computer with one child
// per mounted volume; the network with the network mounts), inserts an
// item's children only when it is first expanded, remembers the chosen
// folder in the settings file (HistoryData: LatestOpenDirectory,
// LatestOpenFolderName, LatestOpenDirAttr) and opens it again at the next
// start, and collects the pictures of the chosen folder.
//
// The tree widget mirrors the items: it shows what BuildTree and item
// expanding inserted, and reports selection changes here first.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/settingsfile.h"
#include "platform/volumes.h"
#include "select/cimgfileinf.h"
#include "select/folderitem.h"

class CBQEffect;

// The places the tree starts from; empty folders are left out.
struct FolderLocations {
    std::string desktopFolder;
    std::string documentsFolder;
    std::string picturesFolder;
    std::string homeFolder;
    VolumeLister volumes;
    // The desktop's thumbnail cache the folders' thumbnails are read from
    // and written to; empty: none.
    std::string thumbnailsFolder;
};

class CQL_BrowseFolder {
public:
    // Reads the remembered folder and computes where the tree opens.
    // Throws ESystemError when the locations have no volume at all.
    CQL_BrowseFolder(FolderLocations locations, SettingsFile settings, CBQEffect& engine);
    virtual ~CQL_BrowseFolder();
    CQL_BrowseFolder(const CQL_BrowseFolder&) = delete;
    CQL_BrowseFolder& operator=(const CQL_BrowseFolder&) = delete;

    // Fills the tree anew (with the network node when withNetwork is 1) and
    // returns the item to select, or null when none is; the items on the way
    // to it are expanded.
    FolderItem* BuildTree(int withNetwork);
    FolderItem* root() const { return m_root.get(); }

    // Expanding an item inserts its children the first time. True when the
    // expansion may go on.
    bool OnItemExpanding(FolderItem* item);
    // True when item may become the selected one; it is then the folder
    // the model works on.
    bool OnSelChanging(FolderItem* item);
    // Remembers the selected folder and writes it to the settings file.
    void OnSelChanged(FolderItem* item);

    // The item of a folder, its ancestors expanded and their children
    // inserted; null when the folder is not in the tree.
    FolderItem* RevealFolder(const std::string& path);

    // Collects the pictures of item's folder, hidden ones included, sorted
    // by name; containers are unpacked into the work folder and listed by
    // the unpacked copy. 1 when at least one picture was found.
    int LoadFolderImages(FolderItem* item);
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    const std::vector<CImgFileInf>& GetFolderImages() const { return m_images; }

    // Writes the three remembered-folder keys.
    void SaveHistory() const;

    const std::string& rememberedDirectory() const { return m_latestDirectory; }

private:
    void LoadHistory();
    std::optional<ItemPath> ParsePath(const std::string& path) const;
    std::string FileSystemPath(const FolderItem& item) const;

    FolderItem* InsertTopLevel(const std::string& target, int withNetwork);
    FolderItem* InsertFolderItem(FolderItem* parent, const std::string& child, std::uint32_t flags,
                                 bool& remembered);
    // Inserts the children of item; the one carrying the remembered mark,
    // else the one named target, is returned.
    FolderItem* ExpandItem(FolderItem* item, const std::string& target);
    FolderItem* ExpandByName(FolderItem* item, std::size_t component);
    void EnumerateChildren(FolderItem* item);
    void FinishExpansion(FolderItem* item);
    std::vector<std::string> ChildIdentifiers(const FolderItem& item) const;
    std::string DisplayName(const FolderItem& parent, const std::string& child) const;
    std::string ParsingName(const FolderItem& parent, const std::string& child) const;
    std::optional<Volume> VolumeAt(const std::string& path) const;

    FolderLocations m_locations;
    std::vector<Volume> m_volumes;
    SettingsFile m_settings;
    CBQEffect& m_engine;

    std::unique_ptr<FolderItem> m_root;
    std::uint32_t m_selectedAttributes = 0;
    std::uint32_t m_rememberedFlags = 0;
    std::optional<ItemPath> m_startPath;
    std::vector<std::string> m_pathComponents;
    FolderItem* m_computerItem = nullptr;
    FolderItem* m_documentsItem = nullptr;
    FolderItem* m_networkItem = nullptr;
    std::string m_tmpDirName;
    int m_latestAttributes = 0;
    std::string m_latestFolderName;
    std::string m_latestDirectory;
    std::vector<CImgFileInf> m_images;
};

// Appends a record for every picture directly in folder, leaving out hidden
// files, folders and anything but regular files; in the order of the
// listing. 1 when at least one record was appended.
int ListPictureFiles(CBQEffect& engine, const std::string& folder,
                     std::vector<CImgFileInf>& records);
