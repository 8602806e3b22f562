/*
 * Pins down how SettingsFile reads and writes its ini file: defaults, layout, matching of names,
 * number parsing, quoting and use from several threads. Most tests write through the object or
 * place a file by hand, then compare both the values read back and the exact bytes on disk. Each
 * works in its own TempDir, so no state passes from one test to the next.
 */
#include "app/settingsfile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <iterator>
#include <thread>

#include "tempdir.h"

namespace {

TEST(SettingsFile, MissingFileAndKeysReadAsTheReadersDefault)
{
    TempDir dir;
    const SettingsFile settings(dir.file("Quillane.ini"));
    EXPECT_EQ(settings.readInt(kHistoryData, "ChooseType", 1), 1);
    // The same key is read with two defaults: the answer is the caller's own, and the first read
    // stores nothing.
    EXPECT_EQ(settings.readInt(kHistoryData, "ChooseType", 0), 0);
    EXPECT_EQ(settings.readString(kProgramData, "CurDrive", "C:\\"), "C:\\");
    EXPECT_EQ(settings.readString(kProgramData, "CurDirName"), "");
    // Reading must not create the file.
    EXPECT_FALSE(std::filesystem::exists(settings.path()));

    // Now the file and its section exist but the key does not, which has to read the same as
    // having no file.
    settings.writeInt(kHistoryData, "SizeType", 2);
    EXPECT_EQ(settings.readInt(kHistoryData, "ChooseType", 1), 1);
    EXPECT_EQ(settings.readInt(kHistoryData, "ChooseType", 0), 0);
}

TEST(SettingsFile, WritesSectionsAReaderOfIniFilesUnderstands)
{
    TempDir dir;
    // The test never makes the folder sub, so the first write has to.
    const SettingsFile settings(dir.file("sub/Quillane.ini"));
    settings.writeString(kProgramData, "CurDirName", "/home/ユーザー/quillane/");
    settings.writeInt(kHistoryData, "SizeType", 2);
    settings.writeInt(kProgramData, "MenuNo", 3);
    // Replaces the 2 written above on its own line. Sections stand in the order of their first
    // write, a new key goes to the end of its section, and an empty value still leaves its key in
    // the file.
    settings.writeInt(kHistoryData, "SizeType", -1);
    settings.writeString(kDocumentsData, "ThumbFileName", "");
    EXPECT_EQ(ReadFile(settings.path()),
              "[ProgramData]\n"
              "CurDirName=/home/ユーザー/quillane/\n"
              "MenuNo=3\n"
              "\n"
              "[HistoryData]\n"
              "SizeType=-1\n"
              "\n"
              "[DocumentsData]\n"
              "ThumbFileName=\n");
    EXPECT_EQ(settings.readString(kProgramData, "CurDirName"), "/home/ユーザー/quillane/");
    EXPECT_EQ(settings.readInt(kHistoryData, "SizeType", 0), -1);
}

// A settings file kept with the user's other settings and linked into place
// stays a link: the file it links to takes the value and keeps its
// permissions, and no temporary file is left beside either.
TEST(SettingsFile, ALinkedFileStaysALinkAndItsTargetIsWritten)
{
    namespace fs = std::filesystem;
    TempDir dir;
    fs::create_directories(dir.file("dotfiles"));
    fs::create_directories(dir.file("config"));
    const std::string kept = dir.file("dotfiles/Quillane.ini");
    WriteFile(kept, "[HistoryData]\nSizeType=1\n");
    const fs::perms privateFile = fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(kept, privateFile);
    // The link is relative, so it has to be resolved from the folder config, where the link
    // stands, and not from the working directory.
    fs::create_symlink("../dotfiles/Quillane.ini", dir.file("config/Quillane.ini"));

    const SettingsFile settings(dir.file("config/Quillane.ini"));
    settings.writeInt(kHistoryData, "SizeType", 2);
    EXPECT_TRUE(fs::is_symlink(settings.path()));
    EXPECT_EQ(ReadFile(kept), "[HistoryData]\nSizeType=2\n");
    EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, privateFile);
    const auto entries = [](const std::string& folder) {
        return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    };
    EXPECT_EQ(entries(dir.file("dotfiles")), 1);
    EXPECT_EQ(entries(dir.file("config")), 1);
}

TEST(SettingsFile, KeysAndSectionsMatchWithoutCase)
{
    TempDir dir;
    // Line ends are CR LF, and blanks surround one key and its value; neither may reach the value
    // that is read.
    WriteFile(dir.file("Quillane.ini"), "[historydata]\r\n chooseTYPE = 2 \r\nsavetype=1\r\n");
    const SettingsFile settings(dir.file("Quillane.ini"));
    EXPECT_EQ(settings.readInt(kHistoryData, "ChooseType", 1), 2);
    // The replaced line takes the spelling of the key passed in, SAVETYPE. The other line keeps
    // its case and blanks, though its CR is gone after the rewrite.
    settings.writeInt(kHistoryData, "SAVETYPE", 3);
    EXPECT_EQ(settings.readInt(kHistoryData, "SaveType", 0), 3);
    EXPECT_EQ(ReadFile(settings.path()), "[historydata]\n chooseTYPE = 2 \nSAVETYPE=3\n");
}

TEST(SettingsFile, IntegersAreTheLeadingDecimalNumber)
{
    TempDir dir;
    WriteFile(dir.file("Quillane.ini"),
              "[HistoryData]\n"
              "A=12abc\nB=abc\nC=-7x\nD=\nE=99999999999\nF=+5\nG= 3 4\n");
    const SettingsFile settings(dir.file("Quillane.ini"));
    // An empty value (D) gives the default 42, but text without a number (B) gives 0. E is too
    // large for an int and stops at 2147483647; G skips its leading blank and ends at the next
    // one.
    const std::pair<const char*, int> cases[] = {
        {"A", 12}, {"B", 0}, {"C", -7}, {"D", 42}, {"E", 2147483647}, {"F", 5}, {"G", 3},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(settings.readInt(kHistoryData, key, 42), expected) << key;
}

TEST(SettingsFile, KeysInOtherSectionsDoNotCount)
{
    TempDir dir;
    WriteFile(dir.file("Quillane.ini"), "[ProgramData]\nSizeType=2\n[HistoryData]\nX=1\n");
    const SettingsFile settings(dir.file("Quillane.ini"));
    EXPECT_EQ(settings.readInt(kHistoryData, "SizeType", 0), 0);
    // The key of the same name under ProgramData must stay at 2; the new one is added to the end
    // of HistoryData.
    settings.writeInt(kHistoryData, "SizeType", 1);
    EXPECT_EQ(ReadFile(settings.path()),
              "[ProgramData]\nSizeType=2\n[HistoryData]\nX=1\nSizeType=1\n");
}

// Folder names may begin or end with blanks and hold line ends; each reads
// back as written and never adds a key to the file.
TEST(SettingsFile, EveryValueReadsBackAsWrittenOnOneLine)
{
    struct Case {
        std::string value;
        const char* line;  // as it stands in the file
    };
    // Quotes are added where a value begins or ends with a blank or tab, holds a line end, or is
    // itself in quotes; a lone quote or a closing backslash needs none. Inside the quotes a line
    // end becomes \n or \r, and backslashes before an n or a line end are doubled so that they
    // cannot be taken for one: a folder C:\dir\n followed by a line end is stored as C:\dir\\n\n.
    const Case cases[] = {
        {"/home/u/o ", "ExportPcDirName=\"/home/u/o \""},
        {" lead", "ExportPcDirName=\" lead\""},
        {"\ttab\t", "ExportPcDirName=\"\ttab\t\""},
        {"/home/u/nl\nSaveType=1", "ExportPcDirName=\"/home/u/nl\\nSaveType=1\""},
        {"a\r\nb", "ExportPcDirName=\"a\\r\\nb\""},
        {"\"quoted\"", "ExportPcDirName=\"\"quoted\"\""},
        {"C:\\dir\\n\n", "ExportPcDirName=\"C:\\dir\\\\n\\n\""},
        {"end\\\n", "ExportPcDirName=\"end\\\\\\n\""},
        {"\\\\n ", "ExportPcDirName=\"\\\\\\\\n \""},
        {"C:\\photos\\", "ExportPcDirName=C:\\photos\\"},
        {"\"half", "ExportPcDirName=\"half"},
        {"", "ExportPcDirName="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        const SettingsFile settings(dir.file("Quillane.ini"));
        // Written first so that a value holding a line end and SaveType=1 would show up as a
        // changed or second SaveType if it were not escaped.
        settings.writeInt(kHistoryData, "SaveType", 2);
        settings.writeString(kHistoryData, "ExportPcDirName", c.value);
        EXPECT_EQ(ReadFile(settings.path()),
                  "[HistoryData]\nSaveType=2\n" + std::string(c.line) + "\n");
        EXPECT_EQ(settings.readString(kHistoryData, "ExportPcDirName"), c.value);
        EXPECT_EQ(settings.readInt(kHistoryData, "SaveType", 0), 2);
    }
}

TEST(SettingsFile, QuotesAroundAValueAreRemovedOnRead)
{
    TempDir dir;
    // A has blanks outside its quotes, which go, and one inside, which stays. B is present but
    // empty, so the default is not used. C has no closing quote and keeps its opening one. The
    // last backslash of D does not escape the quote after it.
    WriteFile(dir.file("Quillane.ini"),
              "[HistoryData]\nA = \"o \" \nB=\"\"\nC=\"x\nD=\"C:\\dir\\\"\n");
    const SettingsFile settings(dir.file("Quillane.ini"));
    EXPECT_EQ(settings.readString(kHistoryData, "A"), "o ");
    EXPECT_EQ(settings.readString(kHistoryData, "B", "unset"), "");
    EXPECT_EQ(settings.readString(kHistoryData, "C"), "\"x");
    EXPECT_EQ(settings.readString(kHistoryData, "D"), "C:\\dir\\");
}

// The thumbnail worker reads while the interface writes: a reader must never
// see a missing key because the file is being rewritten.
TEST(SettingsFile, AConcurrentReaderNeverSeesAMissingKey)
{
    TempDir dir;
    const SettingsFile settings(dir.file("Quillane.ini"));
    settings.writeInt(kProgramData, "MenuNo", 1);
    std::atomic<bool> done = false;
    std::atomic<int> missing = 0;
    std::thread reader([&] {
        while (!done) {
            // The default -1 differs from the stored 1, so a missing key is counted. The result is
            // checked on the main thread after the join.
            if (settings.readInt(kProgramData, "MenuNo", -1) != 1)
                ++missing;
        }
    });
    for (int i = 0; i < 2000; ++i)
        settings.writeInt(kHistoryData, "PreviewCount", i);
    // Must come before the join, as the reader loops until it sees the flag.
    done = true;
    reader.join();
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(settings.readInt(kHistoryData, "PreviewCount", -1), 1999);
    // One entry means that 2000 rewrites left no temporary file beside the settings.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(SettingsFile, WritersInTwoThreadsLoseNoValue)
{
    TempDir dir;
    const SettingsFile settings(dir.file("Quillane.ini"));
    // Both threads share one object and one section but write different keys. If a write read the
    // file, and another write landed before it stored its copy, the other thread's key would be
    // lost and read as -1 below.
    auto writeKeys = [&](const char* prefix) {
        for (int i = 0; i < 100; ++i)
            settings.writeInt(kHistoryData, prefix + std::to_string(i), i);
    };
    std::thread a(writeKeys, "A");
    std::thread b(writeKeys, "B");
    a.join();
    b.join();
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(settings.readInt(kHistoryData, "A" + std::to_string(i), -1), i);
        EXPECT_EQ(settings.readInt(kHistoryData, "B" + std::to_string(i), -1), i);
    }
}

}  // namespace
