#pragma once

// The desktop's thumbnail cache, as the freedesktop.org thumbnail standard
// lays it out under $XDG_CACHE_HOME/thumbnails: PNG thumbnails named by the
// MD5 of their original's URI, in a folder per size class (normal 128,
// large 256, x-large 512, xx-large 1024 pixels), valid while the
// Thumb::URI and Thumb::MTime they carry (and Thumb::Size, where present)
// still describe the original; failures recorded per program under
// fail/quillane-1.0/. File managers read and write the same cache, so a
// folder one of them has shown opens at once here, and the other way round.
//
// Entries are written whole or not at all (beside their place, then
// renamed), readable by their owner only, in folders made 0700. Files in
// the cache's own tree (the thumbnails, this program's work folders beside
// them) are never looked up or recorded; nor is an original this user cannot
// read. Safe to use from several threads at once.

#include <cstdint>
#include <optional>
#include <string>

#include "imaging/dib.h"
#include "select/thumbnailpng.h"

class ThumbnailCache {
public:
    // What the cache knows an original by, as it is now.
    struct Original {
        std::string uri;
        std::int64_t mtime = 0;
        std::uint64_t size = 0;
    };

    // root: the thumbnails folder ($XDG_CACHE_HOME/thumbnails); empty: no
    // cache, nothing is read or written.
    explicit ThumbnailCache(std::string root = {});

    bool enabled() const { return !m_root.empty(); }
    const std::string& root() const { return m_root; }

    // The file: URI of an absolute path, escaped as the desktop's file
    // managers escape it, so that all name a file's thumbnail alike.
    static std::string FileUri(const std::string& path);
    // The smallest size class that holds a thumbnail of side pixels.
    static int SizeClassFor(int side);

    // The original at path as it is now; nothing when the cache is off, the
    // path is not absolute, not a regular file this user can read, or lies
    // in the cache's own tree.
    std::optional<Original> Describe(const std::string& path) const;
    // A valid thumbnail of the original at least side pixels on its long
    // side (or the whole original, where that is smaller), from the
    // smallest size class that serves.
    std::optional<Dib> Find(const Original& original, int side) const;
    // Writes picture (already within the size class's bounds) as the
    // thumbnail of the original in the class that holds side pixels, with
    // the attributes the standard asks for; width and height are the
    // original picture's (upright). False when it could not be written.
    bool Store(const Original& original, const Dib& picture, int side, int width, int height) const;
    // A valid record of a failed thumbnail of the original, and its writing.
    bool HasFailed(const Original& original) const;
    bool StoreFailure(const Original& original) const;

    // Where the thumbnail of uri stands in the folder of a size class
    // ("normal", "large", ...) or of the failures ("fail/quillane-1.0").
    std::string EntryPath(const std::string& folder, const std::string& uri) const;

private:
    bool Write(const std::string& folder, const Original& original, const Dib& picture,
               const PngTextList& extra) const;
    bool MakeFolder(const std::string& folder) const;

    std::string m_root;
};
