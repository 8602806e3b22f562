/*
 * Builds the folder tree of the picture browser level by level and lists the pictures of a folder.
 * The constructor turns the remembered folder into an item path or a list of names, which
 * BuildTree follows to the item to select. Levels are filled by ExpandItem, which takes
 * identifiers from ChildIdentifiers, makes nodes with InsertFolderItem and closes with
 * FinishExpansion. On a selection OnSelChanging must run before OnSelChanged, which adds to the
 * flags the first one set and saves the history. Each node is owned by its parent, so item
 * pointers last until the tree is built again.
 */
#include "select/cql_browsefolder.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>

#include "imaging/cbqeffect.h"
#include "imaging/copgjpeg.h"
#include "select/eexception.h"
#include "util/fileutil.h"
#include "util/pathutil.h"

namespace fs = std::filesystem;

namespace {

// Identifiers of the desktop's own nodes: no file name holds a "/".
constexpr const char* kHomeId = "/home";
constexpr const char* kDocumentsId = "/documents";
constexpr const char* kPicturesId = "/pictures";
constexpr const char* kComputerId = "/computer";
constexpr const char* kNetworkId = "/network";
// Parsing names of the two nodes that have no folder. They do not begin with "/", by which
// LoadFolderImages tells them from real paths.
constexpr const char* kComputerName = "::computer";
constexpr const char* kNetworkName = "::network";

// The longest path a picture may have to be listed.
constexpr std::size_t kMaxPicturePath = PATH_MAX - 1;

std::string WithoutTrailingSeparator(std::string path)
{
    // "/" must stay as it is; stripped, it would become the empty path, which ParsePath takes for
    // the root of the tree.
    if (path.size() > 1)
        StripTrailingSeparators(path);
    return path;
}

// Empty parts are dropped, so "/a//b/" gives "a" and "b". When no "/" is left, the end is clamped
// to the length, the last part is taken, and start passes the length, which ends the loop.
std::vector<std::string> SplitPath(std::string_view path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start)
            parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The part of path below folder, or nothing when path is not inside it.
std::optional<std::string> PathBelow(const std::string& path, const std::string& folder)
{
    // An unset location contains nothing; otherwise its prefix would be "/" and every absolute
    // path would lie in it.
    if (folder.empty())
        return std::nullopt;
    const std::string base = WithoutTrailingSeparator(folder);
    // An empty string means the folder itself, which callers must keep apart from no value at all.
    if (path == base)
        return std::string();
    // The "/" after the base keeps "/home/taro2" out of "/home/taro"; for "/" itself it is already
    // there.
    const std::string prefix = base == "/" ? base : base + "/";
    if (!path.starts_with(prefix))
        return std::nullopt;
    return path.substr(prefix.size());
}

// A folder that lists, with whether it holds a folder of its own whose name
// does not begin with "."; nothing when it cannot be listed.
std::optional<bool> HasVisibleSubfolder(const std::string& path)
{
    std::error_code error;
    fs::directory_iterator entries(path, fs::directory_options::none, error);
    if (error)
        return std::nullopt;
    // The first match ends the search, so a large folder is read to its end only when it has no
    // such subfolder.
    for (const fs::directory_entry& entry : entries) {
        if (!entry.path().filename().string().starts_with('.') && entry.is_directory(error))
            return true;
    }
    return false;
}

// Links are followed. An entry that cannot be examined counts as not regular instead of throwing.
bool IsRegular(const fs::directory_entry& entry)
{
    std::error_code error;
    return entry.is_regular_file(error);
}

// Names of the entries of a folder, sorted as picture lists are.
std::vector<fs::directory_entry> SortedEntries(const std::string& folder, bool& listed)
{
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    fs::directory_iterator listing(folder, fs::directory_options::none, error);
    // Tells a folder that cannot be listed from an empty one, since both return no entries.
    listed = !error;
    if (error)
        return entries;
    // Each name is taken once: a folder of a phone's backup holds thousands.
    std::vector<std::pair<std::string, fs::directory_entry>> named;
    for (const fs::directory_entry& entry : listing)
        named.emplace_back(entry.path().filename().string(), entry);
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
        // Names equal but for case are ordered by their bytes, so "A" and "a" have a fixed order
        // whatever order the directory gives them in.
        const int order = CompareNoCase(a.first, b.first);
        return order != 0 ? order < 0 : a.first < b.first;
    });
    entries.reserve(named.size());
    for (auto& [name, entry] : named)
        entries.push_back(std::move(entry));
    return entries;
}

// Only the path is set; size and depth stay zero until ReadInfo is called on the record.
CImgFileInf RecordOf(const std::string& path)
{
    CImgFileInf record;
    record.SetPath(path);
    return record;
}

}  // namespace

CQL_BrowseFolder::CQL_BrowseFolder(FolderLocations locations, SettingsFile settings,
                                   CBQEffect& engine)
    : m_locations(std::move(locations)), m_settings(std::move(settings)), m_engine(engine)
{
    // The volumes must be known before ParsePath looks for the one that holds the remembered
    // folder. A missing lister leaves the list empty and ends in the exception, so later methods
    // call the lister without checking it.
    if (m_locations.volumes)
        m_volumes = m_locations.volumes();
    if (m_volumes.empty())
        throw ESystemError();
    LoadHistory();
    // Until a folder is chosen, the remembered one is kept as it was.
    m_rememberedFlags = static_cast<std::uint32_t>(m_latestAttributes);

    const auto attributes = static_cast<std::uint32_t>(m_latestAttributes);
    const std::string documents = WithoutTrailingSeparator(m_locations.documentsFolder);
    // ParsePath knows no way through the documents node, so a folder below it is kept as names for
    // ExpandByName. With documents at "/home/taro/Documents", the remembered
    // "/home/taro/Documents/Trip/Day1" gives "Trip" and "Day1". For the documents folder itself no
    // names are kept; InsertTopLevel recognises it.
    if (attributes & FIF_MYDOCUMENTS) {
        const std::optional<std::string> below = PathBelow(m_latestDirectory, documents);
        if (below && !below->empty())
            m_pathComponents = SplitPath(*below);
    } else if (std::optional<ItemPath> parsed = ParsePath(m_latestDirectory)) {
        m_startPath = std::move(parsed);
        return;
    }
    // An empty path parses to an empty item path, which stands for the root.
    m_startPath = ParsePath({});
    if (!m_startPath)
        m_rememberedFlags = 0;
}

CQL_BrowseFolder::~CQL_BrowseFolder() = default;

void CQL_BrowseFolder::LoadHistory()
{
    m_latestAttributes = m_settings.readInt(Setting::LatestOpenDirAttr);
    m_latestFolderName = m_settings.readString(Setting::LatestOpenFolderName);
    m_latestDirectory = m_settings.readString(Setting::LatestOpenDirectory);
}

// The flags written are those of the current choice. m_latestAttributes keeps what LoadHistory
// read, and the building of the tree goes by that.
void CQL_BrowseFolder::SaveHistory() const
{
    m_settings.writeString(Setting::LatestOpenDirectory, m_latestDirectory);
    m_settings.writeString(Setting::LatestOpenFolderName, m_latestFolderName);
    m_settings.writeInt(Setting::LatestOpenDirAttr, static_cast<int>(m_rememberedFlags));
}

std::optional<Volume> CQL_BrowseFolder::VolumeAt(const std::string& path) const
{
    std::optional<Volume> best;
    for (const Volume& volume : m_volumes) {
        // Volumes nest, so the longest root wins: "/media/taro/NAVI/DCIM" lies in "/" and in
        // "/media/taro/NAVI/", and the second is taken.
        if (PathBelow(path, volume.root) && (!best || volume.root.size() > best->root.size()))
            best = volume;
    }
    return best;
}

// A path as an item path from the root: through the desktop folder, the
// pictures or home folder, or else the volume that holds it. Only folders
// that exist parse.
std::optional<ItemPath> CQL_BrowseFolder::ParsePath(const std::string& path) const
{
    if (path.empty())
        return ItemPath{};
    if (path == kComputerName)
        return ItemPath{kComputerId};
    if (path == kNetworkName)
        return ItemPath{kNetworkId};
    if (path.front() != '/' || !IsDirectory(path))
        return std::nullopt;
    // Subfolders of the desktop folder sit directly below the root, so their path has no leading
    // identifier. This comes before the home folder, which usually contains the desktop folder.
    if (const auto below = PathBelow(path, m_locations.desktopFolder))
        return SplitPath(*below);
    // Pictures is tried before home: "/home/taro/Pictures/Trip" becomes "/pictures", "Trip" and
    // not "/home", "Pictures", "Trip".
    const std::pair<const char*, const std::string*> places[] = {
        {kPicturesId, &m_locations.picturesFolder}, {kHomeId, &m_locations.homeFolder}};
    for (const auto& [id, folder] : places) {
        if (const auto below = PathBelow(path, *folder)) {
            ItemPath parsed{id};
            for (std::string& name : SplitPath(*below))
                parsed.push_back(std::move(name));
            return parsed;
        }
    }
    const std::optional<Volume> volume = VolumeAt(path);
    if (!volume)
        return std::nullopt;
    // The volume's root is one component, just as ChildIdentifiers names drives:
    // "/media/taro/NAVI/DCIM" becomes "/computer", "/media/taro/NAVI/", "DCIM".
    ItemPath parsed{volume->kind == VolumeKind::Network ? kNetworkId : kComputerId, volume->root};
    for (std::string& name : SplitPath(*PathBelow(path, volume->root)))
        parsed.push_back(std::move(name));
    return parsed;
}

// The folder of an item: the desktop folder for the root, the volume's
// root, the named folder, or the parent's folder joined with the name.
std::string CQL_BrowseFolder::FileSystemPath(const FolderItem& item) const
{
    return item.parent ? ParsingName(*item.parent, item.data.itemPath)
                       : WithoutTrailingSeparator(m_locations.desktopFolder);
}

std::string CQL_BrowseFolder::ParsingName(const FolderItem& parent, const std::string& child) const
{
    // These identifiers have a meaning only directly below the root.
    if (!parent.parent) {
        if (child == kComputerId)
            return kComputerName;
        if (child == kNetworkId)
            return kNetworkName;
        if (child == kHomeId)
            return WithoutTrailingSeparator(m_locations.homeFolder);
        if (child == kDocumentsId)
            return WithoutTrailingSeparator(m_locations.documentsFolder);
        if (child == kPicturesId)
            return WithoutTrailingSeparator(m_locations.picturesFolder);
    }
    // Children of the computer and network nodes are identified by their volume's root, which is a
    // full path already and keeps its trailing "/".
    if (parent.data.flags & FIF_MYCOMPUTER)
        return child;
    return JoinPath(parent.parsingName, child);
}

std::string CQL_BrowseFolder::DisplayName(const FolderItem& parent, const std::string& child) const
{
    if (!parent.parent && child == kComputerId)
        return "コンピューター";
    if (!parent.parent && child == kNetworkId)
        return "ネットワーク";
    if (parent.data.flags & FIF_MYCOMPUTER) {
        // A label alone may occur twice, so the mount point follows it: "NAVI (/media/taro/NAVI)".
        // A root no longer among the volumes is shown as it is.
        for (const Volume& volume : m_volumes) {
            if (volume.root == child)
                return volume.displayName + " (" + WithoutTrailingSeparator(volume.root) + ")";
        }
        return child;
    }
    const std::string path = ParsingName(parent, child);
    return path.substr(PathFileName(path));
}

// The identifiers of an item's folder children, in the order the
// locations give them.
std::vector<std::string> CQL_BrowseFolder::ChildIdentifiers(const FolderItem& item) const
{
    std::vector<std::string> ids;
    if (item.data.flags & FIF_MYCOMPUTER) {
        // The computer and network nodes both carry FIF_MYCOMPUTER; FIF_NETWORK decides which part
        // of the volumes each one shows.
        const bool network = (item.data.flags & FIF_NETWORK) != 0;
        for (const Volume& volume : m_volumes) {
            if ((volume.kind == VolumeKind::Network) == network)
                ids.push_back(volume.root);
        }
        return ids;
    }
    // For the root this is the desktop folder, so its subfolders become top-level items.
    const std::string folder = FileSystemPath(item);
    if (folder.empty())
        return ids;
    bool listed = false;
    for (const fs::directory_entry& entry : SortedEntries(folder, listed)) {
        std::error_code error;
        // Links to folders are followed and count as folders.
        if (entry.is_directory(error))
            ids.push_back(entry.path().filename().string());
    }
    return ids;
}

// Appends one child to parent and returns it, or null when the child has no usable folder. With
// flags of 0 the kind is worked out from the parent: a drive below the computer node, otherwise a
// plain folder. remembered tells whether the child is the folder saved in the history.
FolderItem* CQL_BrowseFolder::InsertFolderItem(FolderItem* parent, const std::string& child,
                                               std::uint32_t flags, bool& remembered)
{
    remembered = false;
    const std::string parsing = ParsingName(*parent, child);
    std::uint32_t attributes = ITEM_ATTR_FOLDER;
    // Folders below the network node inherit FIF_NETWORK from ExpandItem, so they land here too:
    // they get an expand button without any access to the share.
    const bool special = (flags & (FIF_MYCOMPUTER | FIF_NETWORK)) != 0;
    if (special) {
        flags |= FIF_HASCHILDREN;
    } else {
        if (parsing.empty())
            return nullptr;
        attributes |= ITEM_ATTR_FILESYSTEM;
        const bool drive = (parent->data.flags & FIF_MYCOMPUTER) != 0;
        const std::optional<Volume> volume = drive ? VolumeAt(parsing) : std::nullopt;
        if (flags == 0)
            flags = drive ? FIF_DRIVE : FIF_PATHFOLDER;
        if (volume && volume->kind == VolumeKind::Removable) {
            // A card is not read while the tree is filled.
            flags |= FIF_HASCHILDREN;
            attributes |= ITEM_ATTR_REMOVABLE;
        } else {
            const std::optional<bool> subfolders =
                IsDirectory(parsing) ? HasVisibleSubfolder(parsing) : std::nullopt;
            // A folder that cannot be listed is left out of the tree. A drive stays and gets an
            // expand button; FinishExpansion takes the button away if expanding finds nothing.
            if (!subfolders && !(flags & FIF_DRIVE))
                return nullptr;
            if (!subfolders || *subfolders)
                flags |= FIF_HASCHILDREN;
        }
    }

    auto item = std::make_unique<FolderItem>();
    item->data = {attributes, flags, child};
    item->displayName = DisplayName(*parent, child);
    item->parsingName = parsing;
    item->parent = parent;
    // Both names must match. A drive's display name contains its label, so another card on the
    // same mount point is not taken for the remembered one.
    remembered = item->parsingName == m_latestDirectory && item->displayName == m_latestFolderName;
    parent->children.push_back(std::move(item));
    // The child lives on the heap behind its own pointer, so this address stays valid when the
    // parent's list grows or is sorted.
    return parent->children.back().get();
}

// Replaces the whole tree, which makes all item pointers handed out before invalid. Returns the
// top-level item to go on from: the one whose identifier is target, or the documents or network
// node when that is itself the remembered folder; null when there is none.
FolderItem* CQL_BrowseFolder::InsertTopLevel(const std::string& target, int withNetwork)
{
    m_root = std::make_unique<FolderItem>();
    m_root->data.flags = FIF_ROOT;
    m_root->displayName = "デスクトップ";
    m_root->parsingName = WithoutTrailingSeparator(m_locations.desktopFolder);
    m_computerItem = m_documentsItem = m_networkItem = nullptr;

    FolderItem* found = nullptr;
    const auto consider = [&](FolderItem* item) {
        if (item && item->data.itemPath == target)
            found = item;
    };
    const auto attributes = static_cast<std::uint32_t>(m_latestAttributes);
    bool remembered = false;
    std::vector<std::string> ids;
    for (const auto& [id, folder] : {std::pair{kHomeId, &m_locations.homeFolder},
                                     {kDocumentsId, &m_locations.documentsFolder},
                                     {kPicturesId, &m_locations.picturesFolder}}) {
        // A location that is not set gets no node.
        if (!folder->empty())
            ids.emplace_back(id);
    }
    for (std::string& id : ChildIdentifiers(*m_root))
        ids.push_back(std::move(id));
    for (const std::string& id : ids) {
        FolderItem* item = InsertFolderItem(m_root.get(), id, 0, remembered);
        consider(item);
        if (!item || id != kDocumentsId)
            continue;
        item->data.flags |= FIF_MYDOCUMENTS;
        // When the documents folder itself was remembered the search is over. Otherwise the node
        // is kept, so that BuildTree can walk the remembered names down from it.
        if (remembered && (attributes & FIF_MYDOCUMENTS)) {
            EnumerateChildren(item);
            found = item;
        } else {
            m_documentsItem = item;
        }
    }
    m_computerItem = InsertFolderItem(m_root.get(), kComputerId, FIF_MYCOMPUTER, remembered);
    consider(m_computerItem);
    if (withNetwork) {
        FolderItem* network =
            InsertFolderItem(m_root.get(), kNetworkId, FIF_MYCOMPUTER | FIF_NETWORK, remembered);
        consider(network);
        // The network node is walked by names only for a folder below one
        // of its mounts that the item path cannot reach.
        if ((attributes & FIF_NETWORK) && remembered) {
            EnumerateChildren(network);
            found = network;
        } else if ((attributes & FIF_NETWORK) && !m_pathComponents.empty()) {
            m_networkItem = network;
        }
    }
    return found;
}

void CQL_BrowseFolder::EnumerateChildren(FolderItem* item)
{
    // The empty target matches no child, as only the filling of the list is wanted here.
    if (!(item->data.flags & FIF_ENUMERATED))
        ExpandItem(item, {});
    item->expanded = true;
}

FolderItem* CQL_BrowseFolder::ExpandItem(FolderItem* item, const std::string& target)
{
    // Children once read are not read again: a folder created later stays unseen until the tree is
    // rebuilt.
    if (item->data.flags & FIF_ENUMERATED) {
        for (const auto& child : item->children) {
            if (child->data.itemPath == target)
                return child.get();
        }
        return nullptr;
    }
    // Must come before ChildIdentifiers, which reads m_volumes, so that a card inserted since the
    // last listing appears.
    if (item->data.flags & FIF_MYCOMPUTER)
        m_volumes = m_locations.volumes();
    FolderItem* marked = nullptr;
    FolderItem* named = nullptr;
    const std::uint32_t inherited = item->data.flags & FIF_NETWORK;
    for (const std::string& id : ChildIdentifiers(*item)) {
        bool remembered = false;
        FolderItem* child = InsertFolderItem(item, id, inherited, remembered);
        // The child that matches the history wins over the one named by target; the first such
        // child is kept.
        if (child && remembered && !marked)
            marked = child;
        if (child && id == target)
            named = child;
    }
    // Sorting moves the owning pointers and not the items, so marked and named remain valid.
    FinishExpansion(item);
    return marked ? marked : named;
}

// Marks the item's children known, drops its expand button when it has
// none, and sorts them as its folder orders names.
void CQL_BrowseFolder::FinishExpansion(FolderItem* item)
{
    item->data.flags |= FIF_ENUMERATED;
    if (item->children.empty())
        item->data.flags &= ~FIF_HASCHILDREN;
    // The order goes by display name. For drives that is the label, not the mount point that
    // identifies them.
    std::stable_sort(
        item->children.begin(), item->children.end(),
        [](const std::unique_ptr<FolderItem>& a, const std::unique_ptr<FolderItem>& b) {
            const int order = CompareNoCase(a->displayName, b->displayName);
            return order != 0 ? order < 0 : a->displayName < b->displayName;
        });
}

// Walks the remembered folder's names from item down: each level's child of
// the next name is expanded in turn; a child carrying the remembered mark
// ends the walk. The deepest item reached, or null when the first name is
// not found.
FolderItem* CQL_BrowseFolder::ExpandByName(FolderItem* item, std::size_t component)
{
    // Once the names are used up the recursion ends with null, and the caller returns the child it
    // had found.
    if (m_pathComponents.empty() || component >= m_pathComponents.size())
        return nullptr;
    ExpandItem(item, {});
    item->expanded = true;
    for (const auto& child : item->children) {
        const bool remembered =
            child->parsingName == m_latestDirectory && child->displayName == m_latestFolderName;
        if (remembered)
            return child.get();
        // With the names "Trip" and "Day1", "Trip" is matched here and searched for "Day1". If
        // "Day1" is gone, the deeper call gives null and "Trip" is the result.
        if (CompareNoCase(child->displayName, m_pathComponents[component]) == 0) {
            FolderItem* deeper = ExpandByName(child.get(), component + 1);
            return deeper ? deeper : child.get();
        }
    }
    return nullptr;
}

// Builds the tree anew and opens it down to the remembered folder, returning the item to select.
// Where part of the way no longer exists, the deepest item reached is returned.
FolderItem* CQL_BrowseFolder::BuildTree(int withNetwork)
{
    m_volumes = m_locations.volumes();
    const std::string first = m_startPath && !m_startPath->empty() ? m_startPath->front() : "";
    FolderItem* found = InsertTopLevel(first, withNetwork);
    const auto attributes = static_cast<std::uint32_t>(m_latestAttributes);
    m_root->expanded = true;

    // Nothing leads to a remembered folder, so the root is selected.
    if (!found && !m_documentsItem && !m_networkItem)
        return m_root.get();
    FolderItem* byNames = nullptr;
    if (m_documentsItem && (attributes & FIF_MYDOCUMENTS))
        byNames = m_documentsItem;
    else if (m_networkItem && (attributes & FIF_NETWORK))
        byNames = m_networkItem;
    if (byNames) {
        FolderItem* reached = ExpandByName(byNames, 0);
        byNames->expanded = true;
        return reached ? reached : byNames;
    }
    FolderItem* current = found;
    if (current && m_startPath) {
        // Starts at 1 because InsertTopLevel has already found the first component. For
        // "/computer", "/media/taro/NAVI/", "DCIM" the first round expands the computer and finds
        // the drive, the second expands the drive and finds "DCIM", which itself stays closed.
        for (std::size_t i = 1; i < m_startPath->size(); ++i) {
            FolderItem* child = ExpandItem(current, (*m_startPath)[i]);
            if (!child)
                break;
            current->expanded = true;
            current = child;
        }
    }
    return current;
}

// Follows the item path of path from the root, reading levels as needed. Unlike BuildTree it gives
// null when a step is missing, though the items passed by then stay expanded. It also gives null
// before BuildTree has made a root. The desktop folder parses to an empty item path and gives the
// root.
FolderItem* CQL_BrowseFolder::RevealFolder(const std::string& path)
{
    const std::optional<ItemPath> parsed = ParsePath(WithoutTrailingSeparator(path));
    if (!m_root || !parsed)
        return nullptr;
    FolderItem* current = m_root.get();
    for (const std::string& id : *parsed) {
        FolderItem* child = ExpandItem(current, id);
        if (!child)
            return nullptr;
        current->expanded = true;
        current = child;
    }
    return current;
}

bool CQL_BrowseFolder::OnItemExpanding(FolderItem* item)
{
    if (!item)
        return false;
    // The children are read at the first expansion only; opening an item again just sets its
    // state.
    if (item->hasExpandButton() && !(item->data.flags & FIF_ENUMERATED))
        ExpandItem(item, {});
    item->expanded = true;
    return true;
}

bool CQL_BrowseFolder::OnSelChanging(FolderItem* item)
{
    if (!item)
        return false;
    // Makes the next BuildTree start from this item instead of the folder loaded from the history.
    m_startPath = item->absolutePath();
    m_selectedAttributes = item->data.attributes;
    // Replaces the flags as a whole, so marks of the former selection do not carry over;
    // OnSelChanged then adds to them.
    m_rememberedFlags = item->data.flags;
    return true;
}

void CQL_BrowseFolder::OnSelChanged(FolderItem* item)
{
    if (!item)
        return;
    const FolderItem* topLevel = item;
    // Climbs to the ancestor directly below the root. For the root itself the loop does not run,
    // and the missing parent skips the marks below.
    while (topLevel->parent && topLevel->parent->parent)
        topLevel = topLevel->parent;
    if (topLevel->parent) {
        // A folder deep below Documents does not carry FIF_MYDOCUMENTS itself, so the mark is
        // taken from its top-level node. The constructor needs it at the next start to choose
        // between names and an item path.
        if (topLevel->data.flags & FIF_NETWORK)
            m_rememberedFlags |= FIF_NETWORK;
        else if (topLevel->data.flags & FIF_MYDOCUMENTS)
            m_rememberedFlags |= FIF_MYDOCUMENTS;
    }
    m_latestFolderName = item->displayName;
    m_latestDirectory = item->parsingName;
    // A drive keeps the trailing "/", because its parsing name has one and InsertFolderItem
    // compares the two as text.
    if (!(m_rememberedFlags & FIF_DRIVE))
        m_latestDirectory = WithoutTrailingSeparator(m_latestDirectory);
    SaveHistory();
}

int CQL_BrowseFolder::LoadFolderImages(FolderItem* item)
{
    // Cleared before any check, so each early return leaves an empty list and not that of the
    // former folder.
    m_images.clear();
    if (!item)
        return 0;
    const std::string folder = FileSystemPath(*item);
    // The computer and network nodes have names such as "::computer" and hold no files of their
    // own.
    if (folder.empty() || folder.front() != '/')
        return 0;
    bool listed = false;
    std::vector<fs::directory_entry> entries = SortedEntries(folder, listed);
    if (!listed)
        return 0;
    m_tmpDirName = m_settings.readString(Setting::TmpDirName);
    for (const fs::directory_entry& entry : entries) {
        if (!IsRegular(entry))
            continue;
        std::string path = entry.path().string();
        if (path.size() > kMaxPicturePath)
            continue;
        const std::string name = path.substr(PathFileName(path));
        const std::string extension = name.substr(PathExtension(name));
        // Only the first four characters of the extension count, in either case, so ".OPG" and
        // ".opgx" are both unpacked. Without a temporary folder the file is tested as it is.
        if (CompareNoCase(extension.substr(0, 4), ".opg") == 0 && !m_tmpDirName.empty()) {
            const std::string unpacked = JoinPath(m_tmpDirName, name);
            // An earlier copy under the same name, perhaps from another folder, is removed first,
            // so it cannot stand in for this file.
            DeleteFileForced(unpacked);
            // On success the record holds the path of the unpacked copy, such as "a.opg" in the
            // temporary folder. Any other result leaves the original path to be tested.
            if (TheOpgJpeg().ExtractJpeg(path, unpacked) == 1)
                path = unpacked;
        }
        if (m_engine.IsPictureFile(path))
            m_images.push_back(RecordOf(path));
    }
    return m_images.empty() ? 0 : 1;
}

// Appends the pictures of folder to records and leaves what is already there. The result is 1 only
// when this folder added something; 0 covers both a folder without pictures and one that cannot be
// listed. Unlike LoadFolderImages it passes over names beginning with "." and does not unpack
// ".opg" files.
int ListPictureFiles(CBQEffect& engine, const std::string& folder,
                     std::vector<CImgFileInf>& records)
{
    bool listed = false;
    const std::vector<fs::directory_entry> entries = SortedEntries(folder, listed);
    if (!listed)
        return 0;
    bool appended = false;
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        // The name is tested first, so hidden entries are skipped without a look at the file.
        if (name.starts_with('.') || !IsRegular(entry))
            continue;
        const std::string path = JoinPath(folder, name);
        if (engine.IsPictureFile(path)) {
            records.push_back(RecordOf(path));
            appended = true;
        }
    }
    return appended ? 1 : 0;
}
