/*
 * Exercises temporary names that carry a process id, and the cleanup that uses the id to tell
 * abandoned entries from those in use. The first test builds names and parses them back with
 * NameOwner. The second fills a folder with entries of an ended process and of the running one,
 * then checks what RemoveStaleOwnedEntries deletes, first without a prefix and then with one.
 */
#include "util/ownedtemp.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tempdir.h"

namespace fs = std::filesystem;

namespace {

// The id of a process that has ended.
pid_t DeadProcess()
{
    const pid_t child = fork();
    // _exit skips the exit handlers and stdio flush, so the child cannot print the test output it
    // inherited in its buffers.
    if (child == 0)
        _exit(0);
    // Until it is waited for, an ended child stays a zombie and its id still counts as existing.
    waitpid(child, nullptr, 0);
    return child;
}

TEST(OwnedTemp, NamesCarryTheirOwner)
{
    const std::string mine = OwnedTempFileName(0xABCDEF12u);
    // Only the low 24 bits reach the name: 0xABCDEF12 gives cdef12.
    EXPECT_EQ(mine, ".quillane-" + std::to_string(getpid()) + "-cdef12.tmp");
    EXPECT_EQ(NameOwner(mine), getpid());
    EXPECT_EQ(OwnedFolderPrefix("quillane-make-"),
              "quillane-make-" + std::to_string(getpid()) + "-");

    struct Case {
        const char* name;
        const char* prefix;
        std::optional<pid_t> owner;
    };
    // The whole name has to fit, not just its start: a further extension, five digits instead of
    // six, a missing or zero id, or a dot among the last six characters yields no owner.
    const Case cases[] = {
        {".quillane-42-0a1b2c.tmp", "", 42},
        {"quillane-make-42-Ab3xYz", "quillane-make-", 42},
        {".quillane-42-0a1b2c.tmp.bmp", "", std::nullopt},
        {".quillane-42-0a1b2.tmp", "", std::nullopt},
        {".quillane--0a1b2c.tmp", "", std::nullopt},
        {".quillane-4x-0a1b2c.tmp", "", std::nullopt},
        {".quillane-0-0a1b2c.tmp", "", std::nullopt},
        {".quillane-42-0a1b2c", "", std::nullopt},
        {"photo.bmp", "", std::nullopt},
        {"quillane-make-notes", "quillane-make-", std::nullopt},
        {"quillane-make-42-Ab3xYz", "", std::nullopt},
        {"quillane-make-42-Ab3.yz", "quillane-make-", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameOwner(c.name, c.prefix), c.owner) << c.name;
}

TEST(OwnedTemp, OnlyWhatAnEndedProcessLeftIsRemoved)
{
    TempDir dir;
    const std::string dead = std::to_string(DeadProcess());
    const std::string alive = std::to_string(getpid());
    WriteFile(dir.file(".quillane-" + dead + "-000001.tmp"), "left by a killed save");
    WriteFile(dir.file(".quillane-" + alive + "-000002.tmp"), "being written now");
    WriteFile(dir.file(".quillane-notes.tmp"), "the user's");
    WriteFile(dir.file("photo.bmp"), "the user's");
    // Without a prefix only regular files go: this folder and the link below bear the dead id too,
    // yet both stay and the count is 1.
    fs::create_directory(dir.file(".quillane-" + dead + "-000003.tmp"));
    fs::create_symlink(dir.file("photo.bmp"), dir.file(".quillane-" + dead + "-000004.tmp"));
    EXPECT_EQ(RemoveStaleOwnedEntries(dir.path().string()), 1);
    EXPECT_EQ(FolderEntries(dir.path()),
              (std::vector<std::string>{
                  ".quillane-" + alive + "-000002.tmp", ".quillane-" + dead + "-000003.tmp",
                  ".quillane-" + dead + "-000004.tmp", ".quillane-notes.tmp", "photo.bmp"}));
    EXPECT_EQ(ReadFile(dir.file("photo.bmp")), "the user's");

    fs::create_directories(dir.file("quillane-make-" + dead + "-aaaaaa/Edit"));
    WriteFile(dir.file("quillane-make-" + dead + "-aaaaaa/Edit/copy.jpg"), "a copy");
    fs::create_directory(dir.file("quillane-make-" + alive + "-bbbbbb"));
    // With a prefix, folders go together with their contents, and the count is of folders, not of
    // the entries inside.
    EXPECT_EQ(RemoveStaleOwnedEntries(dir.path().string(), "quillane-make-"), 1);
    EXPECT_FALSE(fs::exists(dir.file("quillane-make-" + dead + "-aaaaaa")));
    EXPECT_TRUE(fs::exists(dir.file("quillane-make-" + alive + "-bbbbbb")));
}

}  // namespace
