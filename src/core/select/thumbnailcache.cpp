/*
 * Keeps thumbnails on disk, each found by a hash of its original's URI and checked against the
 * attributes stored inside it. Describe captures a file's URI, modification time and size; Find
 * and HasFailed compare an entry with that description, while Store and StoreFailure both go
 * through Write, which renames a finished temporary file into place. The object holds only its
 * root path, so concurrent callers meet only in the file system.
 */
#include "select/thumbnailcache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>

#include "imaging/bqeffect.h"
#include "select/thumbnailpng.h"
#include "util/fileutil.h"
#include "util/md5.h"
#include "util/pathutil.h"

namespace {

struct SizeClass {
    int side;
    const char* folder;
};
// Ascending order matters: SizeClassFor takes the first side that is large enough, and Find goes
// from smaller to larger.
constexpr std::array<SizeClass, 4> kSizeClasses = {
    {{128, "normal"}, {256, "large"}, {512, "x-large"}, {1024, "xx-large"}}};

// A cache entry larger than this is no thumbnail.
constexpr std::uint64_t kEntryLimit = 16 * 1024 * 1024;

const std::string& FailureFolder()
{
    static const std::string folder = "fail/quillane-" + std::to_string(QUILLANE_VERSION_MAJOR) +
                                      "." + std::to_string(QUILLANE_VERSION_MINOR);
    return folder;
}

// Kept as they stand in a URI's path, as GLib's file URIs keep them: the
// letters and digits, and these.
bool StaysInUri(unsigned char c)
{
    // The percent sign is absent, so one in a file name becomes %25 and cannot pass for an escape.
    static constexpr std::string_view kKept = "!$&'()*+,-./:=@_~";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           kKept.find(static_cast<char>(c)) != std::string_view::npos;
}

bool ParseInteger(const std::string& text, std::int64_t& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty();
}

// The entry's attributes still describe the original.
bool Describes(const std::map<std::string, std::string>& text,
               const ThumbnailCache::Original& original)
{
    const auto uri = text.find("Thumb::URI");
    const auto mtime = text.find("Thumb::MTime");
    std::int64_t value = 0;
    // The time must match exactly, so an original replaced by an older copy also makes the entry
    // stale.
    if (uri == text.end() || uri->second != original.uri || mtime == text.end() ||
        !ParseInteger(mtime->second, value) || value != original.mtime)
        return false;
    const auto size = text.find("Thumb::Size");
    return size == text.end() || (ParseInteger(size->second, value) &&
                                  static_cast<std::uint64_t>(value) == original.size);
}

// Works on the text alone and does not resolve symbolic links: /a/b/../c/ becomes /a/c. A lone /
// stays.
std::string Normal(const std::string& path)
{
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

}  // namespace

ThumbnailCache::ThumbnailCache(std::string root) : m_root(root.empty() ? root : Normal(root)) {}

std::string ThumbnailCache::FileUri(const std::string& path)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char byte : path) {
        // Unsigned first, because a negative char would give a negative index into kDigits; byte
        // 0xC3 becomes %C3.
        const auto c = static_cast<unsigned char>(byte);
        if (StaysInUri(c)) {
            uri += byte;
        } else {
            uri += '%';
            uri += kDigits[c >> 4];
            uri += kDigits[c & 15];
        }
    }
    return uri;
}

int ThumbnailCache::SizeClassFor(int side)
{
    for (const SizeClass& sizeClass : kSizeClasses) {
        if (side <= sizeClass.side)
            return sizeClass.side;
    }
    return kSizeClasses.back().side;
}

std::string ThumbnailCache::EntryPath(const std::string& folder, const std::string& uri) const
{
    return JoinPath(JoinPath(m_root, folder), Md5Hex(uri) + ".png");
}

std::optional<ThumbnailCache::Original> ThumbnailCache::Describe(const std::string& path) const
{
    if (!enabled() || path.empty() || path.front() != '/')
        return std::nullopt;
    const std::string normal = Normal(path);
    // The whole folder above the root is excluded: with root /home/u/.cache/thumbnails, nothing
    // under /home/u/.cache/ is described. The added slash keeps a sibling such as /home/u/.cache2
    // usable.
    const std::string cacheHome = std::filesystem::path(m_root).parent_path().string();
    if (normal.starts_with(cacheHome == "/" ? cacheHome : cacheHome + "/"))
        return std::nullopt;
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return std::nullopt;
    // Asked of the open descriptor, so the time and size belong to the file that was opened, even
    // if the path is replaced meanwhile.
    struct stat status {};
    const bool described = fstat(fd, &status) == 0;
    close(fd);
    if (!described)
        return std::nullopt;
    return Original{FileUri(normal), static_cast<std::int64_t>(status.st_mtim.tv_sec),
                    static_cast<std::uint64_t>(status.st_size)};
}

std::optional<Dib> ThumbnailCache::Find(const Original& original, int side) const
{
    for (const SizeClass& sizeClass : kSizeClasses) {
        // For side 200 this skips normal and starts at large. A missing, stale or undecodable
        // entry only moves the search on to the next larger class.
        if (sizeClass.side < SizeClassFor(side))
            continue;
        const auto bytes = ReadFileBytes(EntryPath(sizeClass.folder, original.uri), kEntryLimit);
        if (!bytes || !Describes(ReadPngText(*bytes), original))
            continue;
        PictureInfo info;
        Dib picture;
        // The dimensions are checked from the header before decoding, so an oversized picture
        // costs no decode.
        if (ReadPictureInfo(*bytes, info) != BQ_OK || info.format != PictureFormat::Png ||
            info.width > sizeClass.side || info.height > sizeClass.side ||
            DecodePicture(*bytes, info, 0, 0, picture) != BQ_OK)
            continue;
        return picture;
    }
    return std::nullopt;
}

bool ThumbnailCache::Store(const Original& original, const Dib& picture, int side, int width,
                           int height) const
{
    const int classSide = SizeClassFor(side);
    const auto sizeClass =
        std::find_if(kSizeClasses.begin(), kSizeClasses.end(),
                     [classSide](const SizeClass& c) { return c.side == classSide; });
    if (picture.width() > classSide || picture.height() > classSide)
        return false;
    return Write(sizeClass->folder, original, picture,
                 {{"Thumb::Image::Width", std::to_string(width)},
                  {"Thumb::Image::Height", std::to_string(height)}});
}

bool ThumbnailCache::HasFailed(const Original& original) const
{
    const auto bytes = ReadFileBytes(EntryPath(FailureFolder(), original.uri), kEntryLimit);
    return bytes && Describes(ReadPngText(*bytes), original);
}

bool ThumbnailCache::StoreFailure(const Original& original) const
{
    // The file needs some picture to be a PNG; HasFailed reads just the text, never these pixels.
    Dib empty(1, 1, 24);
    return Write(FailureFolder(), original, empty, {});
}

bool ThumbnailCache::MakeFolder(const std::string& folder) const
{
    // An existing folder counts as success, which also covers another process creating it first.
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool ThumbnailCache::Write(const std::string& folder, const Original& original, const Dib& picture,
                           const PngTextList& extra) const
{
    if (!enabled())
        return false;
    if (!MakeFolder(m_root))
        return false;
    std::size_t end = 0;
    // Creates one level per pass: for fail/x it makes fail, then fail/x, when find returns npos
    // and substr takes the whole name.
    do {
        end = folder.find('/', end + 1);
        if (!MakeFolder(JoinPath(m_root, folder.substr(0, end))))
            return false;
    } while (end != std::string::npos);
    PngTextList text = {{"Thumb::URI", original.uri},
                        {"Thumb::MTime", std::to_string(original.mtime)},
                        {"Thumb::Size", std::to_string(original.size)}};
    text.insert(text.end(), extra.begin(), extra.end());
    text.emplace_back("Software", std::string("Quillane ") + QUILLANE_VERSION_STRING);
    ByteBuffer bytes;
    if (!EncodeThumbnailPng(picture, text, bytes))
        return false;

    const std::string destination = EntryPath(folder, original.uri);
    std::string temporary;
    // Beside the destination, so that the rename stays within one file system and replaces an old
    // entry in a single step.
    const int fd = CreateTempBeside(destination, 0600, temporary);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, bytes.data(), bytes.size());
    // close comes first in the condition so that the descriptor is closed even after a failed
    // write; its own error also keeps the entry from being published.
    if (close(fd) == 0 && written && std::rename(temporary.c_str(), destination.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}
