// The save meets a destination that fails at one step after another: a card
// folder that cannot be made, a card that is write-protected, fills up or
// turns read-only part-way, a folder removed and a card pulled out during
// the save. Every file that was on the card stays as it was, no partial or
// temporary file is left, each picture not written is named, and the save
// counts exactly the pictures written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/cardlayout.h"
#include "savejobfixture.h"
#include "testvolume.h"

namespace fs = std::filesystem;

namespace {

// Brings the fault about when the save starts on the picture of that index.
class FaultingProgress : public CountingProgress {
public:
    FaultingProgress(std::size_t atPicture, std::function<void()> fault)
        : m_atPicture(atPicture), m_fault(std::move(fault))
    {
    }
    void setFileName(const std::string& name) override
    {
        if (names.size() == m_atPicture && m_fault)
            std::exchange(m_fault, nullptr)();
        CountingProgress::setFileName(name);
    }

private:
    std::size_t m_atPicture;
    std::function<void()> m_fault;
};

struct Wallpaper {
    int chooseType;
    std::string extension;
    std::string cardFolder;  // under the card's root
};

const Wallpaper kWallpapers[] = {
    {kChooseUserWallpaper, ".bmp", "DCIM/HDD_NAVI"},
    {kChooseOpeningWallpaper, ".opg", "PRIVATE/TORVANE/USR_OPNG"},
};

std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

constexpr const char* kUsersFile = "the user's own file";
constexpr const char* kOldWallpaper = "the old wallpaper b";

class SaveFaultTest : public SaveJobTest {
protected:
    // An SD card under root holding the user's files: a note in its root, a
    // picture and an old wallpaper b in the wallpaper folder (the save is to
    // replace b); and three converted pictures a, b and c.
    void prepare(const std::string& root, const Wallpaper& wallpaper)
    {
        m_root = root;
        m_wallpaper = wallpaper;
        fs::create_directories(cardFolder());
        WriteFile(root + "/NOTE.TXT", kUsersFile);
        WriteFile(cardFolder() + "/keep.bmp", kUsersFile);
        WriteFile(cardFolder() + "/b" + wallpaper.extension, kOldWallpaper);
        settings.writeInt(Setting::SaveType, kSaveToSdCard);
        settings.writeInt(Setting::ChooseType, wallpaper.chooseType);
        settings.writeString(Setting::ExportMsDirName, cardFolder());
        for (const char* name : {"a.jpg.bmp", "b.jpg.bmp", "c.jpg.bmp"})
            addWorkPicture(name, 444);
        questions.overwriteAnswers = {{OverwriteChoice::Overwrite, {}}};
        sink.shown.clear();
    }

    std::string cardFolder() const { return m_root + "/" + m_wallpaper.cardFolder; }
    std::string wallpaper(const char* stem) const { return stem + m_wallpaper.extension; }

    // The card after the save, as the save found it plus the wallpapers
    // written: the user's files unchanged, b the new wallpaper only when it
    // was written, nothing else. cardRoot is where the card's files are seen
    // now (a card pulled out is still seen through a descriptor).
    void expectCardHolds(const std::string& cardRoot, const std::vector<std::string>& writtenStems)
    {
        const std::string folder = cardRoot + "/" + m_wallpaper.cardFolder;
        std::vector<std::string> expected = {"keep.bmp", wallpaper("b")};
        for (const std::string& stem : writtenStems) {
            if (stem != "b")
                expected.push_back(stem + m_wallpaper.extension);
        }
        EXPECT_EQ(FolderEntries(folder), Sorted(expected));
        const std::string firstFolder =
            m_wallpaper.cardFolder.substr(0, m_wallpaper.cardFolder.find('/'));
        EXPECT_EQ(FolderEntries(cardRoot), Sorted({firstFolder, "NOTE.TXT"}));
        EXPECT_EQ(ReadFile(cardRoot + "/NOTE.TXT"), kUsersFile);
        EXPECT_EQ(ReadFile(folder + "/keep.bmp"), kUsersFile);
        const bool bWritten =
            std::find(writtenStems.begin(), writtenStems.end(), "b") != writtenStems.end();
        EXPECT_EQ(ReadFile(folder + "/" + wallpaper("b")) == kOldWallpaper, !bWritten);
        for (const std::string& stem : writtenStems)
            EXPECT_GT(fs::file_size(folder + "/" + stem + m_wallpaper.extension), 2048u) << stem;
    }

    // The save's count and outcomes: the stems written, the others not
    // written, each with the file-write message for the reason.
    void expectWritten(bool result, const std::vector<std::string>& writtenStems,
                       const char* reason)
    {
        EXPECT_EQ(result, !writtenStems.empty());
        std::vector<std::string> expectedPaths, expectedTexts, writtenPaths, texts;
        for (const std::string& stem : writtenStems)
            expectedPaths.push_back(cardFolder() + "/" + stem + m_wallpaper.extension);
        EXPECT_EQ(written, expectedPaths);
        ASSERT_EQ(outcomes.size(), 3u);
        for (const PictureOutcome& outcome : outcomes) {
            const std::string stem = outcome.workName.substr(0, 1);
            const bool wasWritten =
                std::find(writtenStems.begin(), writtenStems.end(), stem) != writtenStems.end();
            EXPECT_EQ(outcome.result,
                      wasWritten ? PictureResult::Written : PictureResult::NotWritten)
                << stem;
            if (!wasWritten)
                expectedTexts.push_back(std::string("　") + reason + "　　\n\n　ファイル名：" +
                                        wallpaper(stem.c_str()) + "　");
        }
        for (const Message& message : sink.shown) {
            EXPECT_EQ(message.caption, "　ファイル書き込みエラー　");
            EXPECT_EQ(message.icon, MessageIcon::Error);
            texts.push_back(message.text);
        }
        EXPECT_EQ(texts, expectedTexts);
    }

    std::string m_root;
    Wallpaper m_wallpaper;
};

// A card folder that cannot be made (a file of the card's own stands where
// a folder must go) is reported and nothing is written; the card is as it was.
TEST_F(SaveFaultTest, ACardFolderThatCannotBeMadeWritesNothing)
{
    for (const Wallpaper& w : kWallpapers) {
        SCOPED_TRACE(w.extension);
        const std::string root = dir.file("card" + w.extension);
        prepare(root, w);
        const std::string firstFolder = w.cardFolder.substr(0, w.cardFolder.find('/'));
        fs::remove_all(root + "/" + firstFolder);
        WriteFile(root + "/" + firstFolder, kUsersFile);

        EXPECT_FALSE(save(3));
        EXPECT_TRUE(written.empty());
        ASSERT_FALSE(sink.shown.empty());
        EXPECT_EQ(sink.shown.front().caption, "　フォルダの作成に失敗しました。　");
        EXPECT_EQ(sink.shown.front().buttons, MessageButtons::AbortRetryIgnore);
        EXPECT_EQ(sink.shown.back().caption, " フォルダの再確認 ");
        EXPECT_EQ(sink.shown.back().text,
                  "選択されたフォルダが認識できないか、または、作成できません。　　");
        EXPECT_EQ(FolderEntries(root), Sorted({firstFolder, "NOTE.TXT"}));
        EXPECT_EQ(ReadFile(root + "/" + firstFolder), kUsersFile);
    }
}

// The wallpaper folder removed after the first picture: the others are
// named as not written, and nothing is written anywhere else.
TEST_F(SaveFaultTest, TheFolderRemovedHalfWayStopsTheWritesThere)
{
    for (const Wallpaper& w : kWallpapers) {
        SCOPED_TRACE(w.extension);
        const std::string root = dir.file("card" + w.extension);
        prepare(root, w);
        FaultingProgress progress(1, [&] { fs::remove_all(cardFolder()); });

        const bool result = save(3, progress);
        expectWritten(result, {"a"}, "ファイルまたはフォルダが見つかりません。");
        EXPECT_FALSE(fs::exists(cardFolder()));
        EXPECT_EQ(FolderEntries(fs::path(cardFolder()).parent_path()), std::vector<std::string>{});
    }
}

// The edit folder deleted by a cache cleaner during the save.
TEST_F(SaveFaultTest, TheEditFolderRemovedHalfWayIsMadeAgain)
{
    for (const Wallpaper& w : kWallpapers) {
        SCOPED_TRACE(w.extension);
        prepare(dir.file("card" + w.extension), w);
        FaultingProgress progress(1, [&] { fs::remove_all(dir.file("Edit")); });

        const bool result = save(3, progress);
        expectWritten(result, {"a", "b", "c"}, "");
        expectCardHolds(m_root, {"a", "b", "c"});
    }
}

// Faults of the card itself, on a small volume mounted for the test.
class CardFaultTest : public SaveFaultTest {
protected:
    void SetUp() override
    {
        if (const std::optional<std::string> why = TestVolumeUnavailable())
            GTEST_SKIP() << *why;
    }
};

// Fills the volume holding path with one file, then gives back `leave`
// bytes of it, so that the next write stops part-way.
void FillLeaving(const std::string& path, off_t leave)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::vector<char> block(1 << 16);
    off_t size = 0;
    for (ssize_t n; (n = write(fd, block.data(), block.size())) > 0;)
        size += n;
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(ftruncate(fd, size - leave), 0);
    close(fd);
}

// A write-protected card without the wallpaper folder: the folder cannot
// be made, and the card is as it was.
TEST_F(CardFaultTest, AWriteProtectedCardWithoutTheFolderWritesNothing)
{
    const std::string root = dir.file("card");
    TestVolume card(root, "1m");
    ASSERT_TRUE(card.mounted()) << card.error();
    prepare(root, kWallpapers[0]);
    fs::remove_all(root + "/DCIM");
    ASSERT_TRUE(card.makeReadOnly());

    EXPECT_FALSE(save(3));
    EXPECT_TRUE(written.empty());
    ASSERT_FALSE(sink.shown.empty());
    EXPECT_EQ(sink.shown.front().caption, "　フォルダの作成に失敗しました。　");
    EXPECT_NE(sink.shown.front().text.find("書き込みが禁止されています（読み取り専用）。"),
              std::string::npos);
    EXPECT_EQ(sink.shown.back().text,
              "選択されたフォルダが認識できないか、または、作成できません。　　");
    EXPECT_EQ(FolderEntries(root), std::vector<std::string>{"NOTE.TXT"});
}

// A write-protected card, or a PC folder on a read-only volume, is found
// before the first picture and said once, with the reason in Japanese; no
// picture is taken on and the card is as it was.
TEST_F(CardFaultTest, AReadOnlyDestinationIsSaidOnceBeforeAnyPicture)
{
    for (const bool pcFolder : {false, true}) {
        SCOPED_TRACE(pcFolder ? "PC folder" : "card");
        const std::string root = dir.file(pcFolder ? "pc volume" : "card");
        fs::create_directories(root);
        TestVolume volume(root, "1m");
        ASSERT_TRUE(volume.mounted());
        prepare(root, kWallpapers[0]);
        if (pcFolder) {
            settings.writeInt(Setting::SaveType, kSaveToPcFolder);
            settings.writeString(Setting::ExportPcDirName, cardFolder());
        }
        ASSERT_TRUE(volume.makeReadOnly());

        EXPECT_FALSE(save(3));
        EXPECT_EQ(saveResult, SaveResult::DestinationRefused);
        EXPECT_TRUE(outcomes.empty());
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].caption, " フォルダの再確認 ");
        EXPECT_EQ(sink.shown[0].text,
                  "選択されたフォルダにファイルを書き込むことができません。　　\n\n"
                  "　書き込みが禁止されています（読み取り専用）。　\n\n　フォルダ：" +
                      cardFolder() + "　");
        expectCardHolds(root, {});
    }
}

TEST_F(CardFaultTest, EveryFaultOfTheCardKeepsItsFilesAndCountsRight)
{
    enum class Fault { WriteProtected, TurnsReadOnly, FillsUp, Pulled };
    struct Case {
        const char* what;
        Fault fault;
        std::vector<std::string> writtenStems;
        const char* reason;
    };
    const Case cases[] = {
        {"write-protected",
         Fault::WriteProtected,
         {},
         "書き込みが禁止されています（読み取り専用）。"},
        {"turns read-only after the first picture",
         Fault::TurnsReadOnly,
         {"a"},
         "書き込みが禁止されています（読み取り専用）。"},
        {"fills up after the first picture",
         Fault::FillsUp,
         {"a"},
         "ディスクの空き容量が足りません。"},
        {"pulled out after the first picture",
         Fault::Pulled,
         {"a"},
         "ファイルまたはフォルダが見つかりません。"},
    };
    for (const Wallpaper& w : kWallpapers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + w.extension);
            const std::string root = dir.file("card" + w.extension + std::to_string(int(c.fault)));
            fs::create_directories(root);
            TestVolume card(root, "2m");
            ASSERT_TRUE(card.mounted()) << card.error();
            prepare(root, w);
            // The card stays in view through this descriptor when it is pulled.
            const int cardFd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ASSERT_GE(cardFd, 0);
            const std::string seen = "/proc/self/fd/" + std::to_string(cardFd);

            const auto fault = [&] {
                switch (c.fault) {
                    case Fault::WriteProtected:
                    case Fault::TurnsReadOnly:
                        ASSERT_TRUE(card.makeReadOnly());
                        break;
                    case Fault::FillsUp:
                        FillLeaving(root + "/FILLER", 4096);
                        break;
                    case Fault::Pulled:
                        card.pull();
                        break;
                }
            };
            FaultingProgress progress(c.fault == Fault::WriteProtected ? 0 : 1, fault);
            const bool result = save(3, progress);
            expectWritten(result, c.writtenStems, c.reason);
            std::error_code ignored;
            fs::remove(seen + "/FILLER", ignored);
            expectCardHolds(seen, c.writtenStems);
            if (c.fault == Fault::Pulled) {
                EXPECT_TRUE(FolderEntries(root).empty()) << "nothing written under the card";
                // The next save is refused before it starts: the card's
                // volume is gone from the volume list.
                sink.shown.clear();
                settings.writeString(Setting::ExportDrive, root + "/");
                EXPECT_FALSE(CheckSaveSpace(settings, {{"/", "root", VolumeKind::Fixed}}, sink));
                ASSERT_EQ(sink.shown.size(), 1u);
                EXPECT_EQ(sink.shown[0].caption, " ドライブ、空き容量の確認 ");
            }
            close(cardFd);
        }
    }
}

}  // namespace
