/*
 * Runs the file helpers on real temporary folders: making folder paths, copying, replacing,
 * reading and deleting files, and asking for sizes, disk space and the program's version. Failures
 * that a healthy disk does not give are brought about by a file-size limit, by system calls
 * answered with a chosen error, or by mounted card images. After a failure the tests look at the
 * folder as well as the answer, because an old file must stay whole and no temporary file may
 * remain. Where errno is checked, it is read straight after the call, before another call can
 * change it.
 */
#include "util/fileutil.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cardimage.h"
#include "filesizelimit.h"
#include "folderwaits.h"
#include "ordinaryuser.h"
#include "recordingsink.h"
#include "syscallseam.h"
#include "tempdir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

mode_t ModeOf(const std::string& path)
{
    // Only the permission bits are kept. A file that cannot be examined gives 0, which matches
    // none of the modes expected in these tests.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TEST(CreateFolderPath, RefusesPathsTheUnitCannotHoldWithoutAsking)
{
    TempDir dir;
    const std::string base = dir.path().string();
    // Each path has a single reason to be refused: it is relative, holds one forbidden character,
    // has an empty level, or has a level that ends in a space.
    const std::string refused[] = {
        "relative/dir/", base + "/a,b/",  base + "/a;b/", base + "/a:b/",
        base + "/a*b/",  base + "/a\"b/", base + "/a<b/", base + "/a>b/",
        base + "/a|b/",  base + "/a\\b/", base + "//a/",  base + "/a /b/",
    };
    RecordingSink sink;
    for (const auto& path : refused) {
        EXPECT_FALSE(CreateFolderPath(path, sink)) << path;
    }
    // A refusal on the path's form puts no question to the user, since trying again could not
    // help, and it leaves no folder behind.
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_TRUE(FolderEntries(dir.path()).empty());
}

TEST(CreateFolderPath, CreatesMissingParentsAndAcceptsAnExistingFolder)
{
    TempDir dir;
    RecordingSink sink;
    RecordedFolderWaits folderWaits;
    const std::string path = dir.file("MSTOR/USR_OPNG/");
    EXPECT_TRUE(CreateFolderPath(path, sink));
    EXPECT_TRUE(IsDirectory(dir.file("MSTOR/USR_OPNG")));
    // A folder that is already there counts as success, so callers need not look for it first.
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
            // The base class records the question, so it has to be called before the answer is
            // given. The file then makes way for a folder of the same name, and the new try finds
            // the parent in place.
            RecordingSink::show(message);
            fs::remove(blocker);
            fs::create_directory(blocker);
            return MessageAnswer::Retry;
        }
    } sink;
    sink.blocker = dir.file("blocker");

    RecordedFolderWaits folderWaits;
    EXPECT_TRUE(CreateFolderPath(dir.file("blocker/inner/"), sink));
    // 600 ms before each new try: the parent's two, then the folder's.
    EXPECT_EQ(folderWaits.waits, (std::vector<std::chrono::milliseconds>(3, 600ms)));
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
    // Both answers end the same way: the call returns false, with no further try at that level.
    for (MessageAnswer answer : {MessageAnswer::Abort, MessageAnswer::Ignore}) {
        TempDir dir;
        WriteFile(dir.file("blocker"), "x");
        RecordingSink sink({answer});
        RecordedFolderWaits folderWaits;
        EXPECT_FALSE(CreateFolderPath(dir.file("blocker/inner/"), sink));
        // The parent could not be made either: one question for each level.
        EXPECT_EQ(sink.shown.size(), 2u);
        // Each level gets one new try of its own before its question, and none after the answer:
        // two levels, two waits.
        EXPECT_EQ(folderWaits.waits, (std::vector<std::chrono::milliseconds>{600ms, 600ms}));
    }
}

TEST(CopyFileReport, CopiesAndReplaces)
{
    TempDir dir;
    WriteFile(dir.file("src.bmp"), "new contents");
    WriteFile(dir.file("dst.bmp"), "old");
    RecordingSink sink;
    // The third argument is only the name shown in messages, and the fourth tells whether an
    // existing destination is an error.
    EXPECT_TRUE(CopyFileReport(dir.file("src.bmp"), dir.file("dst.bmp"), "dst.bmp", false, sink));
    EXPECT_EQ(ReadFile(dir.file("dst.bmp")), "new contents");
    // The exact list of names also shows that no temporary file was left beside the copy.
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
    // The message carries the name passed for display, not the destination's path, which ends in
    // dst.bmp here.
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
    // A missing folder is told in the program's own words, while the existing file in the test
    // before was told in the system's.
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

    // The source's 200000 bytes go past the limit of 100000, so the write begins and then fails
    // with EFBIG, whose system text is "File too large".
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

// What the file systems of cards answer to a mode: fusefat ENOSYS, the
// kernel's FAT driver EPERM (for a mode it cannot show, as 0600 under a
// umask of 077), others ENOTSUP (the same value as EOPNOTSUPP here). The
// bytes are what counts; any other failure of fchmod is still a failure.
TEST(CopyFileAtomic, AModeTheFileSystemCannotHoldFailsNoWrite)
{
    struct Case {
        int error;
        bool written;
    };
    // The second value says whether the write must succeed although setting the mode failed. EIO
    // stands for the failures that are not forgiven.
    const Case cases[] = {{ENOSYS, true}, {EPERM, true}, {EOPNOTSUPP, true}, {EIO, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(SystemErrorText(c.error));
        TempDir dir;
        WriteFile(dir.file("src.bmp"), "new wallpaper");
        WriteFile(dir.file("old.bmp"), "old wallpaper");
        SyscallSeam seam{{__NR_fchmod, c.error}};
        std::vector<std::pair<bool, int>> results;
        ASSERT_TRUE(seam.run([&] {
            // errno means something only after a failure, so a success is noted as 0. It is taken
            // inside the lambda, before the next copy can overwrite it.
            const auto note = [&](bool done) { results.emplace_back(done, done ? 0 : errno); };
            // Three ways to the same step: a copy to a free name, a copy over an existing file,
            // and bytes from memory.
            note(CopyFileAtomic(dir.file("src.bmp"), dir.file("new.bmp"), true));
            note(CopyFileAtomic(dir.file("src.bmp"), dir.file("old.bmp"), false));
            note(WriteFileReplacing(dir.file("written.bmp"), "bytes", 5));
        })) << SystemErrorText(errno);

        EXPECT_EQ(seam.events().size(), 3u) << "every write set a mode";
        // For ENOSYS each of the three results must be {true, 0}; for EIO each must be {false,
        // EIO}.
        const std::pair<bool, int> expected{c.written, c.written ? 0 : c.error};
        EXPECT_EQ(results, (std::vector<std::pair<bool, int>>(3, expected)));
        // When the writes fail, only the two files made at the start may be there, so an
        // unfinished new file would show up in the list.
        const std::vector<std::string> names =
            c.written ? std::vector<std::string>{"new.bmp", "old.bmp", "src.bmp", "written.bmp"}
                      : std::vector<std::string>{"old.bmp", "src.bmp"};
        EXPECT_EQ(FolderEntries(dir.path()), names) << "no temporary file is left";
        EXPECT_EQ(ReadFile(dir.file("old.bmp")), c.written ? "new wallpaper" : "old wallpaper");
        if (c.written) {
            EXPECT_EQ(ReadFile(dir.file("new.bmp")), "new wallpaper");
            EXPECT_EQ(ReadFile(dir.file("written.bmp")), "bytes");
        }
    }
}

// A replaced file keeps its mode (a wallpaper the user made private stays
// private); a new file takes its source's.
TEST(CopyFileAtomic, AReplacedFileKeepsItsMode)
{
    TempDir dir;
    WriteFile(dir.file("src.bmp"), "new");
    WriteFile(dir.file("private.bmp"), "old");
    // The mode WriteFile leaves depends on the umask, so both modes are set outright. They differ,
    // which lets the checks tell a kept mode from a copied one.
    chmod(dir.file("src.bmp").c_str(), 0640);
    chmod(dir.file("private.bmp").c_str(), 0600);
    ASSERT_TRUE(CopyFileAtomic(dir.file("src.bmp"), dir.file("private.bmp"), false));
    ASSERT_TRUE(CopyFileAtomic(dir.file("src.bmp"), dir.file("new.bmp"), true));
    EXPECT_EQ(ModeOf(dir.file("private.bmp")), 0600u);
    EXPECT_EQ(ModeOf(dir.file("new.bmp")), 0640u);
    EXPECT_EQ(ReadFile(dir.file("private.bmp")), "new");
}

// File systems that cannot rename without replacing (FUSE drivers, FAT
// among them) answer renameat2 with EINVAL: the copy still goes in where
// nothing is, and an existing file is still never replaced.
TEST(CopyFileAtomic, WithoutRenamesThatKeepAFileAnExistingFileIsStillKept)
{
    TempDir dir;
    WriteFile(dir.file("src.bmp"), "new");
    WriteFile(dir.file("taken.bmp"), "the user's own");
    // An entry with an error makes that call fail; an entry without one lets the call through and
    // only records it.
    SyscallSeam seam{{__NR_renameat2, EINVAL}, {__NR_rename}};
    // These start as the opposite of what is expected, so the checks below fail if the copies
    // never ran.
    bool toFree = false;
    bool toTaken = true;
    int takenError = 0;
    ASSERT_TRUE(seam.run([&] {
        toFree = CopyFileAtomic(dir.file("src.bmp"), dir.file("free.bmp"), true);
        // A file that appears while the copy is made is found by the
        // fallback's own test, after the copy's first look.
        toTaken = CopyFileAtomic(dir.file("src.bmp"), dir.file("taken.bmp"), false) &&
                  CopyFileAtomic(dir.file("src.bmp"), dir.file("taken.bmp"), true);
        takenError = errno;
    })) << SystemErrorText(errno);

    EXPECT_TRUE(toFree);
    EXPECT_EQ(ReadFile(dir.file("free.bmp")), "new");
    EXPECT_FALSE(toTaken);
    EXPECT_EQ(takenError, EEXIST);
    EXPECT_EQ(FolderEntries(dir.path()),
              (std::vector<std::string>{"free.bmp", "src.bmp", "taken.bmp"}));
    std::vector<std::string> calls;
    for (const SyscallEvent& event : seam.events())
        calls.push_back(event.call + (event.error ? " failed" : ""));
    // The copy to the free name tries renameat2, is refused and falls back to rename. The
    // replacing copy uses rename at once. The last copy adds no call, as it was turned down before
    // it came to a rename.
    EXPECT_EQ(calls, (std::vector<std::string>{"renameat2 failed", "rename", "rename"}));
}

// A copy is on the medium when CopyFileAtomic returns: its bytes are synced
// before the rename, and the folder after it (FAT writes the directory
// entry at the rename; a card pulled then would lose the file).
TEST(CopyFileAtomic, TheCopyAndThenItsFolderAreSynced)
{
    TempDir dir;
    // Links in the path are resolved first, because the folder is compared as text with the paths
    // in the events.
    const std::string folder = fs::canonical(dir.path()).string();
    WriteFile(folder + "/src.bmp", "new");
    SyscallSeam seam{{__NR_fsync}, {__NR_renameat2}, {__NR_rename}};
    ASSERT_TRUE(seam.run([&] {
        // The order matters: the first copy needs the name to be free, and the second needs the
        // file that the first one made.
        EXPECT_TRUE(CopyFileAtomic(folder + "/src.bmp", folder + "/a.bmp", true));
        EXPECT_TRUE(CopyFileAtomic(folder + "/src.bmp", folder + "/a.bmp", false));
    })) << SystemErrorText(errno);

    const std::vector<SyscallEvent>& events = seam.events();
    // Three events for each copy, at 0 to 2 and 3 to 5. The test stops here on another count,
    // since the loop would read past the end of a shorter list.
    ASSERT_EQ(events.size(), 6u);
    for (std::size_t copy = 0; copy < 2; ++copy) {
        // The temporary name is not known beforehand, so it is taken from the first event and must
        // turn up again in the rename: the file that was synced is the one put in place. It lies
        // in the destination's folder because a rename cannot cross file systems.
        const std::string temp = events[copy * 3].path;
        EXPECT_TRUE(temp.starts_with(folder + "/.quillane-")) << temp;
        EXPECT_EQ(events[copy * 3], (SyscallEvent{"fsync", temp}));
        // The copy that must not replace goes through renameat2, and the replacing one through
        // plain rename.
        EXPECT_EQ(events[copy * 3 + 1],
                  (SyscallEvent{copy == 0 ? "renameat2" : "rename", temp, folder + "/a.bmp"}));
        EXPECT_EQ(events[copy * 3 + 2], (SyscallEvent{"fsync", folder}));
    }
}

// A folder that cannot be synced (the card failing) is a failed copy; the
// complete copy is in place and no temporary file is left.
TEST(CopyFileAtomic, AFolderThatCannotBeSyncedFailsTheCopy)
{
    TempDir dir;
    const std::string folder = fs::canonical(dir.path()).string();
    WriteFile(folder + "/src.bmp", "new");
    // The path limits the failure to syncs of this folder. The sync of the temporary file still
    // works, so the copy gets as far as its rename.
    SyscallSeam seam{{__NR_fsync, EIO, folder}};
    bool copied = true;
    int error = 0;
    ASSERT_TRUE(seam.run([&] {
        copied = CopyFileAtomic(folder + "/src.bmp", folder + "/a.bmp", true);
        error = errno;
    })) << SystemErrorText(errno);
    // False does not mean that nothing was written: the new file is complete, but it is not
    // certain to have reached the medium.
    EXPECT_FALSE(copied);
    EXPECT_EQ(error, EIO);
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"a.bmp", "src.bmp"}));
    EXPECT_EQ(ReadFile(folder + "/a.bmp"), "new");
}

// The file systems of real cards, mounted by their user-space drivers:
// neither keeps Unix modes nor renames without replacing. A umask of 077
// gives the copies a mode FAT cannot show.
TEST(CopyFileAtomic, OntoFatAndExfatCards)
{
    for (const CardFormat format : {CardFormat::Fat, CardFormat::ExFat}) {
        SCOPED_TRACE(CardFormatName(format));
        if (const std::optional<std::string> why = CardImageUnavailable(format))
            GTEST_SKIP() << *why;
        TempDir dir;
        fs::create_directory(dir.file("card"));
        WriteFile(dir.file("src.bmp"), std::string(100000, 'w'));
        WriteFile(dir.file("other.bmp"), "another");
        {
            CardImage card(format, dir.file("card.img"), dir.file("card"));
            ASSERT_TRUE(card.mounted()) << card.error();
            WriteFile(dir.file("card/taken.bmp"), "the user's own");
            // The umask belongs to the whole process and has to be put back after the copies.
            // Until then the checks are EXPECT and not ASSERT, as a failed ASSERT would return
            // from the test before the restore.
            const mode_t formerMask = umask(077);
            EXPECT_TRUE(CopyFileAtomic(dir.file("src.bmp"), dir.file("card/new.bmp"), true))
                << SystemErrorText(errno);
            EXPECT_FALSE(CopyFileAtomic(dir.file("other.bmp"), dir.file("card/taken.bmp"), true));
            EXPECT_EQ(errno, EEXIST);
            // A short file replaces the long one, and then the long one replaces it, so replacing
            // is tried in both directions. The card ends with the bytes of src.bmp, which the
            // check after the new mount relies on.
            EXPECT_TRUE(CopyFileAtomic(dir.file("other.bmp"), dir.file("card/new.bmp"), false))
                << SystemErrorText(errno);
            EXPECT_TRUE(CopyFileAtomic(dir.file("src.bmp"), dir.file("card/new.bmp"), false))
                << SystemErrorText(errno);
            umask(formerMask);
            // What the driver holds is lost when the card is pulled out.
            card.pull();
            ASSERT_TRUE(card.mount()) << card.error();
            EXPECT_EQ(FolderEntries(dir.file("card")),
                      (std::vector<std::string>{"new.bmp", "taken.bmp"}));
            EXPECT_EQ(ReadFile(dir.file("card/new.bmp")), ReadFile(dir.file("src.bmp")));
            EXPECT_EQ(ReadFile(dir.file("card/taken.bmp")), "the user's own");
            EXPECT_TRUE(card.unmount());
        }
    }
}

TEST(WriteFileReplacing, ReplacesWholeOrNotAtAll)
{
    TempDir dir;
    WriteFile(dir.file("out.jpg"), "old picture");
    const std::string picture(5000, 'p');
    // 5000 bytes against a limit of 4000: the write fails part-way, with the old picture still
    // under its name.
    EXPECT_TRUE(RunWithFileSizeLimit(4000, [&] {
        return !WriteFileReplacing(dir.file("out.jpg"), picture.data(), picture.size()) &&
               errno == EFBIG;
    }));
    EXPECT_EQ(ReadFile(dir.file("out.jpg")), "old picture");
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"out.jpg"});

    // The same bytes go through without the limit, so the limit alone made the first try fail.
    EXPECT_TRUE(WriteFileReplacing(dir.file("out.jpg"), picture.data(), picture.size()));
    EXPECT_EQ(ReadFile(dir.file("out.jpg")), picture);
    EXPECT_FALSE(WriteFileReplacing(dir.file("missing/out.jpg"), "x", 1));
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"out.jpg"});
}

TEST(ReadFileBytes, ReadsFilesUpToTheLimitOnly)
{
    TempDir dir;
    WriteFile(dir.file("f"), "12345");
    // The limit is inclusive. A file one byte over it gives nothing at all, not its first four
    // bytes.
    EXPECT_EQ(ReadFileBytes(dir.file("f"), 5),
              (std::vector<std::uint8_t>{'1', '2', '3', '4', '5'}));
    EXPECT_EQ(ReadFileBytes(dir.file("f"), 4), std::nullopt);
    EXPECT_EQ(ReadFileBytes(dir.file("missing"), 100), std::nullopt);
    // The generous limit makes sure that the folder is refused for being a folder and not for its
    // size.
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
    // A read-only file must go as well; deleting depends on the folder's mode, not on the file's.
    chmod(dir.file("Temp/.hidden").c_str(), 0444);
    // The link leads to a folder outside the tree. Following it would delete keep.txt, while
    // removing the link itself leaves that file alone.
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
    // Each sibling is what the folder's name would reach if it were read as a pattern, or if it
    // were cut short at its space, line break or bracket.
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
        // Only the last part of the path is a pattern, so this finds a.bmp inside the oddly named
        // folder.
        EXPECT_TRUE(PathExists(folder + "/Temp/*.bmp"));
        EXPECT_EQ(DeleteFilesIn(folder + "/Temp/*"), 1);
        EXPECT_EQ(FolderEntries(folder + "/Temp"), std::vector<std::string>{"Edit"});
        EXPECT_EQ(DeleteTree(folder + "/Temp/*"), 1);
        EXPECT_TRUE(FolderEntries(folder + "/Temp").empty());
        // The names are sorted by byte value, which puts the capital E before the small a.
        EXPECT_EQ(FolderEntries(sibling + "/Temp"), (std::vector<std::string>{"Edit", "a.bmp"}));
        EXPECT_EQ(FolderEntries(sibling + "/Temp/Edit"), std::vector<std::string>{"fill.bmp"});
        EXPECT_FALSE(PathExists(folder + "/Temp/*.bmp"));
        EXPECT_FALSE(PathExists(dir.file("c[ab]/none")));
    }
}

// A read-only folder inside the tree is emptied and removed as well, by a
// user to whom its mode applies.
TEST(DeleteTree, EmptiesReadOnlyFolders)
{
    // The superuser passes over a folder's mode, so the test would prove nothing if it ran as
    // root.
    EXPECT_TRUE(RunAsOrdinaryUser([] {
        TempDir dir;
        fs::create_directories(dir.file("Temp/locked"));
        WriteFile(dir.file("Temp/locked/a.bmp"), "x");
        // Without the right to write, nothing in this folder can be removed until its mode is
        // changed.
        chmod(dir.file("Temp/locked").c_str(), 0555);
        DeleteTree(dir.file("Temp/*"));
        const bool emptied = FolderEntries(dir.file("Temp")).empty();
        // If the folder is still there, its mode is given back so that TempDir can clear it away.
        // The answer was taken before this, and the call has no effect once the folder is gone.
        chmod(dir.file("Temp/locked").c_str(), 0755);
        return emptied;
    }));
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
    // The pattern matches the folder sub too, but only b.jpg is deleted; the file inside sub is
    // not touched.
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
    // A missing file has size 0, just as an empty one does, so the size alone does not tell
    // whether a file exists.
    EXPECT_EQ(FileSize(dir.file("none")), 0u);
    EXPECT_TRUE(IsDirectory(dir.path().string()));
    EXPECT_FALSE(IsDirectory(dir.file("a.bmp")));

    chmod(dir.file("a.bmp").c_str(), 0444);
    ClearReadOnly(dir.file("a.bmp"));
    struct stat st {};
    stat(dir.file("a.bmp").c_str(), &st);
    // From 0444 only the owner's right to write is added, which gives 0644; group and others still
    // may only read.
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
    // Other programs may use the disk between the two readings, so the free space may differ by up
    // to 64 MiB.
    EXPECT_NEAR(static_cast<double>(free), static_cast<double>(space.free), 64.0 * 1024 * 1024);

    // A failure sets both values to 0, so the caller does not go on with the numbers from the call
    // before.
    EXPECT_FALSE(GetDiskSpace(dir.file("none"), total, free));
    EXPECT_EQ(total, 0u);
    EXPECT_EQ(free, 0u);
}

// The version the program states is its own: the one it was built as, and
// only for its own executable.
TEST(FileVersion, IsTheBuiltVersionOfTheProgramItself)
{
    // The nines make a part that was not filled in stand out, above all the last one, which must
    // become 0.
    std::uint16_t parts[4] = {9, 9, 9, 9};
    // This path leads to the executable that is running, so the version is asked of the test
    // program itself.
    ASSERT_TRUE(GetFileVersion("/proc/self/exe", parts));
    EXPECT_EQ(
        std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]),
        QUILLANE_VERSION_STRING);
    EXPECT_EQ(parts[3], 0);
    // An executable that exists but is not this program is refused like a missing one.
    EXPECT_FALSE(GetFileVersion("/bin/sh", parts));
    EXPECT_FALSE(GetFileVersion("/nonexistent/quillane", parts));
}

TEST(WriteFileReplacing, WritesWholeFilesOrNothing)
{
    TempDir dir;
    const std::string path = dir.file("picture.bmp");
    ASSERT_TRUE(WriteFileReplacing(path, "first", 5));
    EXPECT_EQ(ReadFile(path), "first");
    // There is no source file here whose mode could be taken, so a new file gets 0644.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);

    // The mode is narrowed between the two writes, so the second one shows that replacing the
    // contents keeps the file private.
    chmod(path.c_str(), 0600);
    ASSERT_TRUE(WriteFileReplacing(path, "second", 6));
    EXPECT_EQ(ReadFile(path), "second");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"picture.bmp"});

    EXPECT_FALSE(WriteFileReplacing(dir.file("missing/picture.bmp"), "x", 1));
    // The reason for the failure must still be in errno when the call returns, whatever clean-up
    // came in between.
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"picture.bmp"});
}

}  // namespace
