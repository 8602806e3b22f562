#include "select/thumbnailcache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>
#include <zlib.h>

#include <filesystem>

#include "imaging/bqeffect.h"
#include "imaging/picturecodec.h"
#include "picturefixtures.h"
#include "select/thumbnailmaker.h"
#include "select/thumbnailpng.h"
#include "tempdir.h"
#include "util/fileutil.h"
#include "util/md5.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Bytes(const std::string& path)
{
    return ReadFileBytes(path, 1u << 24).value_or(std::vector<std::uint8_t>());
}

std::map<std::string, std::string> TextOf(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = Bytes(path);
    return ReadPngText(bytes);
}

Dib Decoded(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = Bytes(path);
    PictureInfo info;
    Dib picture;
    if (ReadPictureInfo(bytes, info) == BQ_OK)
        DecodePicture(bytes, info, 0, 0, picture);
    return picture;
}

mode_t ModeOf(const std::string& path)
{
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

void SetModificationTime(const std::string& path, time_t when)
{
    const utimbuf times{when, when};
    utime(path.c_str(), &times);
}

// A photo folder beside a cache home holding the desktop's thumbnails.
class ThumbnailCacheTest : public ::testing::Test {
protected:
    ThumbnailCacheTest()
    {
        fs::create_directories(dir.file("photos"));
        fs::create_directories(dir.file("cache"));
    }

    std::string photo(const std::string& name, const Dib& picture)
    {
        const std::string path = dir.file("photos/" + name);
        WriteFile(path, MakeJpeg(picture));
        SetModificationTime(path, 1700000000);
        return path;
    }
    std::string entry(const std::string& folder, const std::string& path) const
    {
        return cache.EntryPath(folder, ThumbnailCache::FileUri(path));
    }
    std::optional<Dib> make(const std::string& path, int box = 96)
    {
        return ThumbnailMaker(cache).Make({path, box, box, QL_SCALE_FIT});
    }

    TempDir dir;
    ThumbnailCache cache{dir.file("cache/thumbnails")};
};

}  // namespace

// The URIs the desktop's file managers name thumbnails by: what GLib keeps
// and what it escapes, byte for byte, upper-case hexadecimal.
TEST(ThumbnailUri, PathsAreEscapedAsTheDesktopEscapesThem)
{
    const struct {
        const char* path;
        const char* uri;
    } cases[] = {
        {"/home/jens/photos/me.png", "file:///home/jens/photos/me.png"},
        {"/tmp/x !\"#$%&'()*+,-.:;<=>?@[\\]^_`{|}~y",
         "file:///tmp/x%20!%22%23$%25&'()*+,-.:%3B%3C=%3E%3F@%5B%5C%5D%5E_%60%7B%7C%7D~y"},
        {"/tmp/日本.jpg", "file:///tmp/%E6%97%A5%E6%9C%AC.jpg"},
        {"/tmp/nl\nx", "file:///tmp/nl%0Ax"},
        {"/tmp/trailing ", "file:///tmp/trailing%20"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThumbnailCache::FileUri(c.path), c.uri) << c.path;
    EXPECT_EQ(Md5Hex(ThumbnailCache::FileUri("/home/jens/photos/me.png")),
              "c6ee772d9e49320e97ec29a7eb5b1697");
}

TEST(ThumbnailUri, SizeClassesHoldTheBox)
{
    const std::pair<int, int> cases[] = {{96, 128},  {128, 128},  {144, 256},  {192, 256},
                                         {288, 512}, {600, 1024}, {4000, 1024}};
    for (const auto& [side, sizeClass] : cases)
        EXPECT_EQ(ThumbnailCache::SizeClassFor(side), sizeClass) << side;
}

// A thumbnail made anew is written as the standard asks: in normal/ under
// the MD5 of the URI, an RGBA PNG within 128 x 128 with the original's URI,
// modification time and size, readable by its owner only, in folders only
// its owner enters, and nothing else left in the folder.
TEST_F(ThumbnailCacheTest, AThumbnailMadeAnewIsWrittenWithTheFieldsTheStandardAsks)
{
    const std::string path = photo("wide [1]*.jpg", SolidDib(400, 200, kRed));
    const std::optional<Dib> thumbnail = make(path);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->width(), 96);
    EXPECT_TRUE(NearColor(thumbnail->pixel(48, 48), kRed, 8));

    const std::string written = entry("normal", path);
    EXPECT_EQ(fs::path(written).filename().string(),
              Md5Hex("file://" + dir.file("photos/") + "wide%20%5B1%5D*.jpg") + ".png");
    const std::map<std::string, std::string> text = TextOf(written);
    EXPECT_EQ(text.at("Thumb::URI"), ThumbnailCache::FileUri(path));
    EXPECT_EQ(text.at("Thumb::MTime"), "1700000000");
    EXPECT_EQ(text.at("Thumb::Size"), std::to_string(fs::file_size(path)));
    EXPECT_EQ(text.at("Thumb::Image::Width"), "400");
    EXPECT_EQ(text.at("Thumb::Image::Height"), "200");
    EXPECT_EQ(text.at("Software").rfind("Quillane ", 0), 0u);

    const std::vector<std::uint8_t> bytes = Bytes(written);
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes[24], 8) << "bit depth";
    EXPECT_EQ(bytes[25], 6) << "colour type: RGBA";
    EXPECT_EQ(bytes[28], 0) << "not interlaced";
    const Dib stored = Decoded(written);
    EXPECT_EQ(stored.width(), 128);
    EXPECT_EQ(stored.height(), 64);

    EXPECT_EQ(ModeOf(written), 0600u);
    EXPECT_EQ(ModeOf(dir.file("cache/thumbnails")), 0700u);
    EXPECT_EQ(ModeOf(dir.file("cache/thumbnails/normal")), 0700u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("cache/thumbnails/normal")),
                            fs::directory_iterator()),
              1);
}

// A valid entry another program wrote is read, not the photo; on a 2x
// screen the large size serves.
TEST_F(ThumbnailCacheTest, AValidEntryIsReadInsteadOfThePhoto)
{
    const std::string path = photo("a.jpg", SolidDib(64, 64, kRed));
    const ThumbnailCache::Original original = *cache.Describe(path);
    ASSERT_TRUE(cache.Store(original, SolidDib(128, 128, kBlue), 96, 64, 64));
    ASSERT_TRUE(cache.Store(original, SolidDib(256, 256, kGreen), 192, 64, 64));
    const std::optional<Dib> normal = make(path, 96);
    ASSERT_TRUE(normal);
    EXPECT_TRUE(NearColor(normal->pixel(48, 48), kBlue, 2));
    const std::optional<Dib> large = make(path, 192);
    ASSERT_TRUE(large);
    EXPECT_EQ(large->width(), 192);
    EXPECT_TRUE(NearColor(large->pixel(96, 96), kGreen, 2));
}

// An entry whose time, size or URI no longer describes the photo is stale:
// the photo is decoded and the entry written anew.
TEST_F(ThumbnailCacheTest, AStaleEntryIsIgnoredAndReplaced)
{
    const std::string path = photo("a.jpg", SolidDib(64, 64, kRed));
    const ThumbnailCache::Original original = *cache.Describe(path);
    const struct {
        const char* change;
        ThumbnailCache::Original written;
    } cases[] = {
        {"modified since", {original.uri, original.mtime - 1, original.size}},
        {"another size", {original.uri, original.mtime, original.size + 1}},
        {"another file's entry", {original.uri + "x", original.mtime, original.size}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Another file's entry stands where this one's would.
        const std::string written = entry("normal", path);
        ASSERT_TRUE(cache.Store(c.written, SolidDib(128, 128, kBlue), 96, 64, 64));
        if (c.written.uri != original.uri)
            fs::rename(cache.EntryPath("normal", c.written.uri), written);
        const std::optional<Dib> thumbnail = make(path);
        ASSERT_TRUE(thumbnail);
        EXPECT_TRUE(NearColor(thumbnail->pixel(48, 48), kRed, 8));
        EXPECT_EQ(TextOf(written).at("Thumb::MTime"), "1700000000");
        EXPECT_EQ(TextOf(written).at("Thumb::URI"), original.uri);
    }
}

// A photo that does not decode is recorded under fail/quillane-1.0 and not
// tried again until it changes; one that is gone records nothing.
TEST_F(ThumbnailCacheTest, AFailureIsRecordedForThisProgram)
{
    const std::string jpeg = MakeJpeg(GradientDib(64, 48));
    const std::string broken = dir.file("photos/broken.jpg");
    WriteFile(broken, jpeg.substr(0, jpeg.size() / 2));
    const std::string fake = dir.file("photos/fake.jpg");
    WriteFile(fake, "text");
    for (const std::string& path : {broken, fake}) {
        SCOPED_TRACE(path);
        SetModificationTime(path, 1600000000);
        EXPECT_FALSE(make(path));
        const std::string failure = entry("fail/quillane-1.0", path);
        EXPECT_EQ(TextOf(failure).at("Thumb::URI"), ThumbnailCache::FileUri(path));
        EXPECT_EQ(TextOf(failure).at("Thumb::MTime"), "1600000000");
        EXPECT_EQ(ModeOf(failure), 0600u);
        EXPECT_TRUE(cache.HasFailed(*cache.Describe(path)));
        EXPECT_FALSE(fs::exists(entry("normal", path)));
    }
    EXPECT_EQ(ModeOf(dir.file("cache/thumbnails/fail")), 0700u);

    // Mended (a new time): the failure no longer holds.
    WriteFile(fake, jpeg);
    SetModificationTime(fake, 1800000000);
    EXPECT_FALSE(cache.HasFailed(*cache.Describe(fake)));
    EXPECT_TRUE(make(fake));

    const std::string gone = dir.file("photos/gone.jpg");
    EXPECT_FALSE(make(gone));
    EXPECT_FALSE(fs::exists(entry("fail/quillane-1.0", gone)));
}

// Pictures inside the cache home (the thumbnails themselves, this program's
// work folders), named pipes and relative paths are never recorded; without
// a cache folder nothing is written anywhere.
TEST_F(ThumbnailCacheTest, SomeFilesAreNeverRecorded)
{
    fs::create_directories(dir.file("cache/quillane/Temp"));
    const std::string work = dir.file("cache/quillane/Temp/photo.jpg");
    WriteFile(work, MakeJpeg(SolidDib(32, 32, kRed)));
    const std::string pipe = dir.file("photos/pipe.jpg");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_TRUE(make(work));
    EXPECT_FALSE(cache.Describe(work));
    EXPECT_FALSE(make(pipe));
    EXPECT_FALSE(cache.Describe(pipe));
    EXPECT_FALSE(cache.Describe("photos/a.jpg"));
    EXPECT_FALSE(fs::exists(dir.file("cache/thumbnails")));

    const std::string path = photo("a.jpg", SolidDib(32, 32, kRed));
    EXPECT_TRUE(ThumbnailMaker(ThumbnailCache()).Make({path, 96, 96, QL_SCALE_FIT}));
    EXPECT_FALSE(fs::exists(dir.file("cache/thumbnails")));
}

// Text attributes wherever they stand and however they are stored: plain,
// compressed (as Qt writes long values) and international; a damaged chunk
// ends the reading.
TEST(ThumbnailPng, TextAttributesAreReadInEveryForm)
{
    ByteBuffer png;
    ASSERT_TRUE(EncodeThumbnailPng(SolidDib(2, 2, kRed), {{"Thumb::URI", "file:///a.jpg"}}, png));
    const auto chunk = [](const std::string& type, const std::string& data) {
        std::string bytes;
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>(data.size() >> shift);
        bytes += type + data;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 4),
                                static_cast<uInt>(bytes.size() - 4));
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>(crc >> shift);
        return bytes;
    };
    const auto compressed = [](const std::string& text) {
        uLongf size = compressBound(text.size());
        std::string out(size, '\0');
        compress(reinterpret_cast<Bytef*>(out.data()), &size,
                 reinterpret_cast<const Bytef*>(text.data()), text.size());
        out.resize(size);
        return out;
    };
    std::string bytes(png.begin(), png.end() - 12);  // without IEND
    bytes += chunk("zTXt", std::string("Thumb::MTime\0\0", 14) + compressed("1700000000"));
    bytes += chunk("iTXt", std::string("Thumb::Size\0\0\0ja\0\0", 18) + "1234");
    bytes += chunk("iTXt", std::string("Software\0\1\0\0\0", 13) + compressed("Other"));
    const std::string whole = bytes + std::string(png.end() - 12, png.end());
    const auto text =
        ReadPngText(std::span(reinterpret_cast<const std::uint8_t*>(whole.data()), whole.size()));
    EXPECT_EQ(text.at("Thumb::URI"), "file:///a.jpg");
    EXPECT_EQ(text.at("Thumb::MTime"), "1700000000");
    EXPECT_EQ(text.at("Thumb::Size"), "1234");
    EXPECT_EQ(text.at("Software"), "Other");

    std::string damaged = bytes + chunk("tEXt", std::string("Late\0x", 6));
    damaged[damaged.size() - 18] = '\x7F';  // its length now runs past the end
    const auto partial = ReadPngText(
        std::span(reinterpret_cast<const std::uint8_t*>(damaged.data()), damaged.size()));
    EXPECT_EQ(partial.size(), 4u);
    EXPECT_TRUE(ReadPngText(std::span<const std::uint8_t>()).empty());
}
