#include "util/fileutil.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "filesizelimit.h"
#include "recordingsink.h"
#include "tempdir.h"

namespace fs = std::filesystem;

namespace {

TEST(CreateFolderPath, RefusesPathsTheUnitCannotHoldWithoutAsking)
{
    TempDir dir;
    const std::string base = dir.path().string();
    const std::string refused[] = {
        "relative/dir/", base + "/a,b/",  base + "/a;b/", base + "/a:b/",
        base + "/a*b/",  base + "/a\"b/", base + "/a<b/", base + "/a>b/",
        base + "/a|b/",  base + "/a\\b/", base + "//a/",  base + "/a /b/",
    };
    RecordingSink sink;
    for (const auto& path : refused) {
        EXPECT_FALSE(CreateFolderPath(path, sink)) << path;
    }
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_TRUE(FolderEntries(dir.path()).empty());
}

TEST(CreateFolderPath, CreatesMissingParentsAndAcceptsAnExistingFolder)
{
    TempDir dir;
    RecordingSink sink;
    const std::string path = dir.file("MSTOR/USR_OPNG/");
    EXPECT_TRUE(CreateFolderPath(path, sink));
    EXPECT_TRUE(IsDirectory(dir.file("MSTOR/USR_OPNG")));
    EXPECT_TRUE(CreateFolderPath(path, sink));
    EXPECT_TRUE(sink.shown.empty());
}

// A file where the parent folder should be keeps the folder from being made;
// the user removes it and presses Retry.
TEST(CreateFolderPath, AsksAbortRetryIgnoreAndRetriesUntilItWorks)
{
    TempDir dir;
    WriteFile(dir.file("blocker"), "x");

    struct UnblockingSink : RecordingSink {
        std::string blocker;
        MessageAnswer show(const Message& message) override
        {
            RecordingSink::show(message);
            fs::remove(blocker);
            fs::create_directory(blocker);
            return MessageAnswer::Retry;
        }
    } sink;
    sink.blocker = dir.file("blocker");

    EXPECT_TRUE(CreateFolderPath(dir.file("blocker/inner/"), sink));
    EXPECT_TRUE(IsDirectory(dir.file("blocker/inner")));
    ASSERT_EQ(sink.shown.size(), 1u);
    const Message& asked = sink.shown[0];
    EXPECT_EQ(asked.caption, "　フォルダの作成に失敗しました。　");
    // The parent is made first, so the question names it.
    EXPECT_EQ(asked.text, "　File exists　　\n\n　フォルダ名：" + dir.file("blocker") + "　");
    EXPECT_EQ(asked.icon, MessageIcon::Error);
    EXPECT_EQ(asked.buttons, MessageButtons::AbortRetryIgnore);
}

TEST(CreateFolderPath, AbortAndIgnoreGiveUp)
{
    for (MessageAnswer answer : {MessageAnswer::Abort, MessageAnswer::Ignore}) {
        TempDir dir;
        WriteFile(dir.file("blocker"), "x");
        RecordingSink sink({answer});
        EXPECT_FALSE(CreateFolderPath(dir.file("blocker/inner/"), sink));
        // The parent could not be made either: one question for each level.
        EXPECT_EQ(sink.shown.size(), 2u);
    }
}

TEST(CopyFileReport, CopiesAndReplaces)
{
    TempDir dir;
    WriteFile(dir.file("src.bmp"), "new contents");
    WriteFile(dir.file("dst.bmp"), "old");
    RecordingSink sink;
    EXPECT_TRUE(CopyFileReport(dir.file("src.bmp"), dir.file("dst.bmp"), "dst.bmp", false, sink));
    EXPECT_EQ(ReadFile(dir.file("dst.bmp")), "new contents");
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"dst.bmp", "src.bmp"}));
    EXPECT_TRUE(sink.shown.empty());
}

TEST(CopyFileReport, FailIfExistsKeepsTheOldFileAndReports)
{
    TempDir dir;
    WriteFile(dir.file("src.bmp"), "new");
    WriteFile(dir.file("dst.bmp"), "old");
    RecordingSink sink;
    EXPECT_FALSE(CopyFileReport(dir.file("src.bmp"), dir.file("dst.bmp"), "写真.bmp", true, sink));
    EXPECT_EQ(ReadFile(dir.file("dst.bmp")), "old");
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].caption, "　ファイル書き込みエラー　");
    EXPECT_EQ(sink.shown[0].text, "　File exists　　\n\n　ファイル名：写真.bmp　");
    EXPECT_EQ(sink.shown[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(sink.shown[0].icon, MessageIcon::Error);
}

TEST(CopyFileReport, AMissingDestinationFolderReportsAndLeavesNothing)
{
    TempDir dir;
    WriteFile(dir.file("src.bmp"), "x");
    RecordingSink sink;
    EXPECT_FALSE(
        CopyFileReport(dir.file("src.bmp"), dir.file("none/dst.bmp"), "dst.bmp", false, sink));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text,
              "　ファイルまたはフォルダが見つかりません。　　\n\n　ファイル名：dst.bmp　");
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"src.bmp"});
}

// A write that fails part-way (here: the file-size limit, which holds even
// for root) leaves the old destination byte-for-byte and no temporary file.
TEST(CopyFileReport, AWriteFailingPartWayLeavesTheOldFileAndNoPartialFile)
{
    TempDir dir;
    WriteFile(dir.file("src.bmp"), std::string(200000, 'n'));
    WriteFile(dir.file("dst.bmp"), "old wallpaper");

    EXPECT_TRUE(RunWithFileSizeLimit(100000, [&] {
        RecordingSink sink;
        const bool copied =
            CopyFileReport(dir.file("src.bmp"), dir.file("dst.bmp"), "dst.bmp", false, sink);
        return !copied && sink.shown.size() == 1 &&
               sink.shown[0].text.find("File too large") != std::string::npos;
    }));
    EXPECT_EQ(ReadFile(dir.file("dst.bmp")), "old wallpaper");
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"dst.bmp", "src.bmp"}));
}

TEST(WriteFileReplacing, ReplacesWholeOrNotAtAll)
{
    TempDir dir;
    WriteFile(dir.file("out.jpg"), "old picture");
    const std::string picture(5000, 'p');
    EXPECT_TRUE(RunWithFileSizeLimit(4000, [&] {
        return !WriteFileReplacing(dir.file("out.jpg"), picture.data(), picture.size()) &&
               errno == EFBIG;
    }));
    EXPECT_EQ(ReadFile(dir.file("out.jpg")), "old picture");
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"out.jpg"});

    EXPECT_TRUE(WriteFileReplacing(dir.file("out.jpg"), picture.data(), picture.size()));
    EXPECT_EQ(ReadFile(dir.file("out.jpg")), picture);
    EXPECT_FALSE(WriteFileReplacing(dir.file("missing/out.jpg"), "x", 1));
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"out.jpg"});
}

TEST(ReadFileBytes, ReadsFilesUpToTheLimitOnly)
{
    TempDir dir;
    WriteFile(dir.file("f"), "12345");
    EXPECT_EQ(ReadFileBytes(dir.file("f"), 5),
              (std::vector<std::uint8_t>{'1', '2', '3', '4', '5'}));
    EXPECT_EQ(ReadFileBytes(dir.file("f"), 4), std::nullopt);
    EXPECT_EQ(ReadFileBytes(dir.file("missing"), 100), std::nullopt);
    EXPECT_EQ(ReadFileBytes(dir.path().string(), 1 << 20), std::nullopt);
}

TEST(DeleteTree, RemovesFilesFoldersAndDotFilesButFollowsNoLink)
{
    TempDir dir;
    TempDir outside;
    WriteFile(outside.file("keep.txt"), "x");
    fs::create_directories(dir.file("Temp/Edit/deep"));
    WriteFile(dir.file("Temp/Edit/deep/a.bmp"), "x");
    WriteFile(dir.file("Temp/.hidden"), "x");
    chmod(dir.file("Temp/.hidden").c_str(), 0444);
    fs::create_directory_symlink(outside.path(), dir.file("Temp/link"));

    EXPECT_EQ(DeleteTree(dir.file("Temp/*")), 1);
    EXPECT_TRUE(FolderEntries(dir.file("Temp")).empty());
    EXPECT_TRUE(PathFileExists(outside.file("keep.txt")));
}

// A work folder whose own name reads as a pattern ("c[ab]" matches "ca",
// "x*" matches "xy") is that folder alone: its siblings keep their files.
TEST(DeleteTree, TheFolderPartIsNeverAPattern)
{
    const char* const folders[] = {"c[ab]", "x*", "q?", "trail ", "new\nline", "br]k["};
    const char* const siblings[] = {"ca", "xy", "qz", "trail", "new", "br"};
    for (std::size_t i = 0; i < std::size(folders); ++i) {
        SCOPED_TRACE(folders[i]);
        TempDir dir;
        const std::string folder = dir.file(folders[i]);
        const std::string sibling = dir.file(siblings[i]);
        for (const std::string& f : {folder, sibling}) {
            fs::create_directories(f + "/Temp/Edit");
            WriteFile(f + "/Temp/Edit/fill.bmp", "x");
            WriteFile(f + "/Temp/a.bmp", "x");
        }
        EXPECT_TRUE(PathExists(folder + "/Temp/*.bmp"));
        EXPECT_EQ(DeleteFilesIn(folder + "/Temp/*"), 1);
        EXPECT_EQ(FolderEntries(folder + "/Temp"), std::vector<std::string>{"Edit"});
        EXPECT_EQ(DeleteTree(folder + "/Temp/*"), 1);
        EXPECT_TRUE(FolderEntries(folder + "/Temp").empty());
        EXPECT_EQ(FolderEntries(sibling + "/Temp"), (std::vector<std::string>{"Edit", "a.bmp"}));
        EXPECT_EQ(FolderEntries(sibling + "/Temp/Edit"), std::vector<std::string>{"fill.bmp"});
        EXPECT_FALSE(PathExists(folder + "/Temp/*.bmp"));
        EXPECT_FALSE(PathExists(dir.file("c[ab]/none")));
    }
}

// A read-only folder inside the tree is emptied and removed as well.
TEST(DeleteTree, EmptiesReadOnlyFolders)
{
    TempDir dir;
    fs::create_directories(dir.file("Temp/locked"));
    WriteFile(dir.file("Temp/locked/a.bmp"), "x");
    chmod(dir.file("Temp/locked").c_str(), 0555);
    EXPECT_EQ(DeleteTree(dir.file("Temp/*")), 1);
    EXPECT_TRUE(FolderEntries(dir.file("Temp")).empty());
}

TEST(DeleteFilesIn, DeletesFilesOnlyAndNotRecursively)
{
    TempDir dir;
    fs::create_directory(dir.file("sub"));
    WriteFile(dir.file("sub/x.bmp"), "x");
    WriteFile(dir.file("a.bmp"), "x");
    WriteFile(dir.file("b.jpg"), "x");
    EXPECT_EQ(DeleteFilesIn(dir.file("*.bmp")), 1);
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"b.jpg", "sub"}));
    EXPECT_EQ(DeleteFilesIn(dir.file("*")), 1);
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"sub"});
    EXPECT_TRUE(PathFileExists(dir.file("sub/x.bmp")));
}

TEST(FileQueries, AnswerForFilesFoldersAndPatterns)
{
    TempDir dir;
    WriteFile(dir.file("a.bmp"), "12345");
    EXPECT_TRUE(PathExists(dir.file("a.bmp")));
    EXPECT_TRUE(PathExists(dir.file("*.bmp")));
    EXPECT_FALSE(PathExists(dir.file("*.jpg")));
    EXPECT_TRUE(PathExists(dir.path().string()));
    EXPECT_TRUE(FileReadable(dir.file("a.bmp")));
    EXPECT_FALSE(FileReadable(dir.file("none")));
    EXPECT_EQ(FileSize(dir.file("a.bmp")), 5u);
    EXPECT_EQ(FileSize(dir.file("none")), 0u);
    EXPECT_TRUE(IsDirectory(dir.path().string()));
    EXPECT_FALSE(IsDirectory(dir.file("a.bmp")));

    chmod(dir.file("a.bmp").c_str(), 0444);
    ClearReadOnly(dir.file("a.bmp"));
    struct stat st {};
    stat(dir.file("a.bmp").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_TRUE(DeleteFileForced(dir.file("a.bmp")));
    EXPECT_FALSE(PathFileExists(dir.file("a.bmp")));
}

TEST(GetDiskSpace, ReportsAllFreeBlocksOfTheVolume)
{
    TempDir dir;
    std::uint64_t total = 0;
    std::uint64_t free = 0;
    ASSERT_TRUE(GetDiskSpace(dir.path().string(), total, free));
    const fs::space_info space = fs::space(dir.path());
    EXPECT_EQ(total, space.capacity);
    // free counts the blocks reserved from ordinary users; available does not.
    EXPECT_GE(free, space.available);
    EXPECT_NEAR(static_cast<double>(free), static_cast<double>(space.free), 64.0 * 1024 * 1024);

    EXPECT_FALSE(GetDiskSpace(dir.file("none"), total, free));
    EXPECT_EQ(total, 0u);
    EXPECT_EQ(free, 0u);
}

TEST(SystemQueries, ReportACurrentSystem)
{
    EXPECT_EQ(GetOsKind(), 10);
    EXPECT_TRUE(ShellIsModern());
    std::uint16_t parts[4] = {};
    EXPECT_FALSE(GetFileVersion("/bin/sh", parts));
}

TEST(WriteFileReplacing, WritesWholeFilesOrNothing)
{
    TempDir dir;
    const std::string path = dir.file("picture.bmp");
    ASSERT_TRUE(WriteFileReplacing(path, "first", 5));
    EXPECT_EQ(ReadFile(path), "first");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);

    chmod(path.c_str(), 0600);
    ASSERT_TRUE(WriteFileReplacing(path, "second", 6));
    EXPECT_EQ(ReadFile(path), "second");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"picture.bmp"});

    EXPECT_FALSE(WriteFileReplacing(dir.file("missing/picture.bmp"), "x", 1));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"picture.bmp"});
}

}  // namespace
