/*
 * Runs whole saves on real folders inside a temporary directory and checks what is left on disk,
 * what the job reports and what the user is asked or told. A test first writes settings, work
 * pictures and scripted answers, then calls the fixture's save(), which builds a new SaveJob and
 * copies its written files and outcomes into the fixture. Because settings, questions and sink
 * outlive a single save, some tests clear them between rounds or count across two saves. A few
 * tests run SaveJob directly to choose the names themselves. System calls are recorded or made to
 * fail through SyscallSeam, and a full disk is a small mounted volume.
 */
#include "app/savejob.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "picturefixtures.h"
#include "savejobfixture.h"
#include "syscallseam.h"
#include "testvolume.h"

namespace fs = std::filesystem;

namespace {

TEST_F(SaveJobTest, StretchedPicturesBecomeUserWallpapersInThePcFolder)
{
    // Selects the stretched work pictures. addWorkPicture paints those green under FullSize and
    // the fitted ones red under ReSize, so the colour of the result tells which folder was read.
    settings.writeInt(kHistoryData, "SizeType", 2);
    for (const char* name : {"beach.jpg.bmp", "dog.png.bmp", "sky.jpg.bmp"})
        addWorkPicture(name);
    CountingProgress progress;
    EXPECT_TRUE(save(3, progress));
    EXPECT_EQ(FolderEntries(dir.file("pc")),
              (std::vector<std::string>{"beach.bmp", "dog.bmp", "sky.bmp"}));
    // The written files are full paths in the order of saving, while the check above compares bare
    // entry names.
    EXPECT_EQ(written, (std::vector<std::string>{dir.file("pc/beach.bmp"), dir.file("pc/dog.bmp"),
                                                 dir.file("pc/sky.bmp")}));
    // The wallpaper comes out 496 wide from a work picture 444 wide, so x = 248 is its middle
    // column and y = 120 the middle of the 240 rows.
    const Dib wallpaper = load(dir.file("pc/dog.bmp"));
    EXPECT_EQ(wallpaper.width(), 496);
    EXPECT_TRUE(NearColor(wallpaper.pixel(248, 120), kGreen, 2));
    EXPECT_EQ(progress.names, (std::vector<std::string>{"beach.bmp", "dog.bmp", "sky.bmp"}));
    EXPECT_EQ(progress.description, dir.file("photos") + "　から　" + dir.file("pc") + "　へ　　");
    // The setting keeps the work name of the last picture, with both extensions, while the
    // progress shows the wallpaper's name: sky.jpg.bmp here, sky.bmp there.
    EXPECT_EQ(settings.readString(kHistoryData, "ExportingFileName"), "sky.jpg.bmp");
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(SaveJobTest, WhatAKilledSaveLeftInTheDestinationIsRemoved)
{
    // The child ends at once, which yields the id of a process that no longer runs. _exit skips
    // the exit handlers and stream buffers the child inherited from the test program.
    const pid_t killed = fork();
    if (killed == 0)
        _exit(0);
    // Until it is waited for, the ended child remains as a zombie and its id still counts as
    // existing, so its file could pass for one in use.
    waitpid(killed, nullptr, 0);
    const std::string stale = ".quillane-" + std::to_string(killed) + "-00abcd.tmp";
    // This name differs only in the process id, which is that of the running test. The save has to
    // keep the file, since its writer is alive.
    const std::string running = ".quillane-" + std::to_string(getpid()) + "-00abcd.tmp";
    WriteFile(dir.file("pc/" + stale), "half a wallpaper");
    WriteFile(dir.file("pc/" + running), "a wallpaper being written");
    addWorkPicture("a.jpg.bmp");
    EXPECT_TRUE(save(1));
    EXPECT_EQ(FolderEntries(dir.file("pc")), (std::vector<std::string>{running, "a.bmp"}));
}

// A card may be taken out as soon as the save is done: each wallpaper's
// folder is synced after its rename (FAT writes the directory entry then),
// and the file system at the end, before the save returns.
TEST_F(SaveJobTest, EachRenameIsSyncedAndTheFileSystemAtTheEnd)
{
    // The recorded events are compared with this path as text, so symbolic links in the temporary
    // folder's path are resolved first.
    const std::string pc = fs::canonical(dir.file("pc")).string();
    for (const char* name : {"a.jpg.bmp", "b.jpg.bmp", "c.jpg.bmp"})
        addWorkPicture(name);
    // No error number is given, so these calls are only recorded. Both rename calls are listed
    // because a rename may go through either of them.
    SyscallSeam seam{{__NR_fsync}, {__NR_syncfs}, {__NR_rename}, {__NR_renameat2}};
    bool saved = false;
    // run() tells whether the recording itself worked, so the save's own result comes out through
    // the captured variable.
    ASSERT_TRUE(seam.run([&] { saved = save(3); })) << SystemErrorText(errno);
    EXPECT_TRUE(saved);

    std::vector<SyscallEvent> expected;
    for (const char* stem : {"a", "b", "c"}) {
        const std::vector<SyscallEvent> events = seam.eventsUnder(pc);
        // The temporary file's name is not known beforehand. The rename is found by its target,
        // and the temporary path is then read from the event.
        const auto rename = std::find_if(events.begin(), events.end(), [&](const auto& event) {
            return event.target == pc + "/" + stem + ".bmp";
        });
        ASSERT_NE(rename, events.end()) << stem;
        // The file is synced under its temporary name before the rename. In the other order a card
        // pulled out in between could hold the final name without the data.
        expected.push_back({"fsync", rename->path});
        expected.push_back(*rename);
        expected.push_back({"fsync", pc});
    }
    expected.push_back({"syncfs", pc});
    // Comparing the whole list fixes the order and rules out extra calls: three events for each of
    // three pictures and one syncfs make ten.
    EXPECT_EQ(seam.eventsUnder(pc), expected);
}

// A file system that reports, at the end, that written data was lost: no
// wallpaper counts as written, and the user is told.
TEST_F(SaveJobTest, ALossTheFileSystemReportsAtTheEndFailsTheSave)
{
    const std::string pc = fs::canonical(dir.file("pc")).string();
    // The error message names the folder as the setting spells it, so the setting gets the same
    // resolved path that the expected text uses.
    settings.writeString(kHistoryData, "ExportPcDirName", pc);
    addWorkPicture("a.jpg.bmp");
    addWorkPicture("b.jpg.bmp");
    // Only syncfs fails, with EIO. The copies and renames before it go through, so the loss shows
    // up after both pictures seemed finished.
    SyscallSeam seam{{__NR_syncfs, EIO}};
    // Starts as true so that the check for false cannot pass on the initial value.
    bool saved = true;
    ASSERT_TRUE(seam.run([&] { saved = save(2); })) << SystemErrorText(errno);

    EXPECT_FALSE(saved);
    // The failure at the end takes back both pictures: the list of written files is emptied and
    // each outcome becomes NotWritten.
    EXPECT_TRUE(written.empty());
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].result, PictureResult::NotWritten);
    EXPECT_EQ(outcomes[1].result, PictureResult::NotWritten);
    // The loss concerns the file system and not one picture, so there is one message for the whole
    // save and it names the folder.
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].caption, "　ファイル書き込みエラー　");
    EXPECT_EQ(
        sink.shown[0].text,
        "　ディスクの読み書き中にエラーが発生しました（入出力エラー）。　　\n\n　ファイル名：" +
            pc + "　");
}

// Another program writes a file of the wallpaper's name after the save
// found the name free and before the copy: that file meets the overwrite
// question and is replaced only when the user says so.
TEST_F(SaveJobTest, AFileThatAppearsBeforeTheCopyMeetsTheOverwriteQuestion)
{
    struct Case {
        const char* what;
        OverwriteAnswer answer;
        PictureResult result;
        const char* writtenAs;  // nothing when the other file is kept
    };
    const Case cases[] = {
        {"skip", {OverwriteChoice::Skip, {}}, PictureResult::Skipped, nullptr},
        {"overwrite", {OverwriteChoice::Overwrite, {}}, PictureResult::Written, "b.bmp"},
        {"save as", {OverwriteChoice::SaveAs, {"b2", false}}, PictureResult::Written, "b2.bmp"},
    };
    // Added once, outside the loop, because each case saves the same single picture again.
    addWorkPicture("b.jpg.bmp");
    const std::string other = dir.file("pc/b.bmp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty folder, so the name b.bmp is free when the save first
        // looks at it.
        fs::remove_all(dir.file("pc"));
        fs::create_directory(dir.file("pc"));
        questions.overwriteAnswers = {c.answer};
        questions.overwriteFiles.clear();
        // Plays the other program just before the copy. The file is written only for b.bmp and
        // only while it is absent, so copying to b2.bmp after "save as" does not trigger it, nor
        // does a second call for b.bmp replace what is there.
        beforeCopy = [&](const std::string& path) {
            if (path == other && !fs::exists(other))
                WriteFile(other, "another program's file");
        };

        EXPECT_EQ(save(1), c.result == PictureResult::Written);
        EXPECT_EQ(questions.overwriteFiles, std::vector<std::string>{"b.bmp"});
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].result, c.result);
        // The other file survives unless the wallpaper took its name: skip has no name and gives
        // true, b.bmp gives false, b2.bmp gives true.
        const bool otherKept = c.writtenAs == nullptr || std::string(c.writtenAs) != "b.bmp";
        EXPECT_EQ(ReadFile(other) == "another program's file", otherKept);
        // b.bmp is there in each case, either as the other program's file or as the wallpaper that
        // replaced it. Only "save as" adds a second entry.
        std::vector<std::string> entries = {"b.bmp"};
        if (c.writtenAs != nullptr && otherKept)
            entries.push_back(c.writtenAs);
        EXPECT_EQ(FolderEntries(dir.file("pc")), entries) << "no temporary file is left";
        if (c.writtenAs != nullptr) {
            // 360 is the default width of a fitted work picture, so the file is the wallpaper and
            // not the other program's text.
            EXPECT_EQ(load(dir.file("pc/") + c.writtenAs).width(), 360);
        }
        EXPECT_TRUE(sink.shown.empty());
    }
}

TEST_F(SaveJobTest, OpeningWallpapersGoIntoTheCardLayoutAsContainers)
{
    // With this pair of settings the save goes to ExportMsDirName instead of the PC folder, and
    // the wallpaper gets the extension .opg.
    settings.writeInt(kHistoryData, "SaveType", 1);
    settings.writeInt(kHistoryData, "ChooseType", 2);
    // The fixture makes only the card folder itself, so the save has to create both levels below
    // it.
    const std::string cardFolder = dir.file("card/MSTOR/USR_OPNG");
    settings.writeString(kHistoryData, "ExportMsDirName", cardFolder);
    addWorkPicture("photo.jpg.bmp");

    EXPECT_TRUE(save(1));
    EXPECT_EQ(FolderEntries(cardFolder), std::vector<std::string>{"photo.opg"});
    const std::string bytes = ReadFile(cardFolder + "/photo.opg");
    // Stops the test on a short file, because substr throws when its start lies beyond the end.
    ASSERT_GT(bytes.size(), 2048u);
    // The length is passed explicitly because the bytes contain zeros, at which a plain string
    // literal would end.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x80\x00\x00\x01", 4));
    EXPECT_EQ(bytes.substr(34, 9), "photo.opg");
    // After the first 2048 bytes and 4 more, the rest fills whole blocks of 2048. A file with one
    // such block has 2048 + 4 + 2048 = 4100 bytes.
    EXPECT_EQ((bytes.size() - 2048 - 4) % 2048, 0u);
}

TEST_F(SaveJobTest, AMissingCardFolderIsMadeEvenWhenNothingIsWritten)
{
    settings.writeInt(kHistoryData, "SaveType", 3);
    settings.writeString(kHistoryData, "ExportMsDirName", dir.file("card/DCIM/HDD_NAVI"));
    // No picture was added, so the job gets an empty list of names although two were converted.
    // That is no error: the save returns false without a message, but only after making the
    // folder.
    EXPECT_FALSE(save(2));
    EXPECT_TRUE(fs::is_directory(dir.file("card/DCIM/HDD_NAVI")));
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(SaveJobTest, MissingFoldersAreReportedAndNothingIsWritten)
{
    addWorkPicture("a.jpg.bmp");
    struct Case {
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"InportDirName", "選択されたフォルダが認識できないか、または、存在しません。　　"},
        {"ExportPcDirName", "選択されたフォルダが認識できないか、または、存在しません。　　"},
    };
    // One folder is missing at a time: the setting is pointed at a path that does not exist and
    // put back afterwards, so the second case does not fail because of the first. Unlike the card
    // folder, a missing PC folder is reported and not created.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string kept = settings.readString(kHistoryData, c.key);
        settings.writeString(kHistoryData, c.key, dir.file("gone"));
        sink.shown.clear();
        EXPECT_FALSE(save(1));
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].caption, " フォルダの再確認 ");
        EXPECT_EQ(sink.shown[0].text, c.text);
        // Looks into the original PC folder, which still exists even in the case where the setting
        // points elsewhere.
        EXPECT_TRUE(FolderEntries(dir.file("pc")).empty());
        settings.writeString(kHistoryData, c.key, kept);
    }
}

TEST_F(SaveJobTest, NothingToSaveWhenNothingWasConverted)
{
    // The work picture is on disk, but a count of 0 cuts the list of names to nothing, so the save
    // must not pick it up from the folder.
    addWorkPicture("a.jpg.bmp");
    EXPECT_FALSE(save(0));
    EXPECT_TRUE(FolderEntries(dir.file("pc")).empty());
}

// Work pictures of another conversion (left by a run that was killed) lie
// beside those of the conversion in hand, some sorting before them: the save
// writes exactly the pictures of the conversion, in the pages' order.
TEST_F(SaveJobTest, TheSaveTakesExactlyThePicturesOfTheConversion)
{
    for (const char* stale : {"a1.jpg.bmp", "a2.jpg.bmp", "a3.jpg.bmp", "a4.jpg.bmp"})
        addWorkPicture(stale);
    CountingProgress progress;
    // The job is built here because save() would pass every picture added, the stale ones
    // included.
    SaveJob job(engine, container, settings, questions, sink);
    // Two converted pictures but no names: the count alone must not make the job take the first
    // two files of the folder.
    EXPECT_EQ(job.run({}, 2, progress), SaveResult::NothingSaved);
    EXPECT_TRUE(FolderEntries(dir.file("pc")).empty());

    addWorkPicture("z2.jpg.bmp");
    addWorkPicture("z1.jpg.bmp");
    // The names are passed as z2, z1 and saved as z1, z2, so the order comes from the job and not
    // from the caller's list.
    EXPECT_EQ(job.run({"z2.jpg.bmp", "z1.jpg.bmp"}, 2, progress), SaveResult::Saved);
    EXPECT_EQ(FolderEntries(dir.file("pc")), (std::vector<std::string>{"z1.bmp", "z2.bmp"}));
    // The same progress object served both runs, so two names in all also show that the first run
    // reported none.
    EXPECT_EQ(progress.names, (std::vector<std::string>{"z1.bmp", "z2.bmp"}));
}

TEST_F(SaveJobTest, TheSaveEndsWithTheListing)
{
    addWorkPicture("a.jpg.bmp");
    addWorkPicture("b.jpg.bmp");
    // Five pictures were converted but only two names exist. The save ends after the second and
    // still counts as successful.
    EXPECT_TRUE(save(5));
    EXPECT_EQ(FolderEntries(dir.file("pc")), (std::vector<std::string>{"a.bmp", "b.bmp"}));
}

TEST_F(SaveJobTest, CancelKeepsWhatWasWritten)
{
    for (const char* name : {"1.jpg.bmp", "2.jpg.bmp", "3.jpg.bmp", "4.jpg.bmp", "5.jpg.bmp"})
        addWorkPicture(name, 100);
    // This progress cancels after two pictures. The save still returns true, because the two
    // wallpapers already written are kept.
    CountingProgress progress(2);
    EXPECT_TRUE(save(5, progress));
    EXPECT_EQ(FolderEntries(dir.file("pc")), (std::vector<std::string>{"1.bmp", "2.bmp"}));
}

TEST_F(SaveJobTest, OverwriteAllHoldsForOneSave)
{
    addWorkPicture("a.jpg.bmp");
    addWorkPicture("b.jpg.bmp");
    WriteFile(dir.file("pc/a.bmp"), "old a");
    WriteFile(dir.file("pc/b.bmp"), "old b");
    // One answer serves two files: a.bmp is asked about, then b.bmp is replaced without a
    // question.
    questions.overwriteAnswers = {{OverwriteChoice::OverwriteAll, {}}};
    EXPECT_TRUE(save(2));
    EXPECT_EQ(questions.overwriteFiles, std::vector<std::string>{"a.bmp"});
    EXPECT_EQ(questions.overwriteMessages,
              std::vector<std::string>{
                  "このフォルダにはすでに‘ a.bmp ’ファイルが存在します。\n上書きしますか？"});
    EXPECT_NE(ReadFile(dir.file("pc/b.bmp")), "old b");

    // save() builds a new SaveJob, so the earlier choice is gone and both files are asked about.
    // The list of questions was not cleared: one from the first save and two from this one make
    // three.
    questions.overwriteAnswers = {{OverwriteChoice::Skip, {}}, {OverwriteChoice::Skip, {}}};
    EXPECT_FALSE(save(2));
    EXPECT_EQ(questions.overwriteFiles.size(), 3u) << "a new save asks again";
}

// photo.jpg and photo.png both want photo.bmp. Replacing every file that was
// there before the save never reaches the wallpaper written moments before.
TEST_F(SaveJobTest, PicturesOfTheSameStemNeverReplaceEachOther)
{
    // The widths 300 and 200 mark the two pictures, so the checks below can tell which one each
    // wallpaper was made from.
    savePicture(SolidDib(300, 240, kRed), dir.file("ReSize/photo.jpg.bmp"));
    savePicture(SolidDib(200, 240, kRed), dir.file("ReSize/photo.png.bmp"));
    // savePicture only writes the file, so the names that save() passes on have to be entered by
    // hand.
    workNames = {"photo.jpg.bmp", "photo.png.bmp"};
    WriteFile(dir.file("pc/photo.bmp"), "the user's old wallpaper");
    questions.overwriteAnswers = {{OverwriteChoice::OverwriteAll, {}}};
    questions.renameAnswers = {{"second", false}};
    EXPECT_TRUE(save(2));
    EXPECT_EQ(written,
              (std::vector<std::string>{dir.file("pc/photo.bmp"), dir.file("pc/second.bmp")}));
    // Only the user's old file led to the overwrite question. The clash between the two pictures
    // went to the rename question instead.
    EXPECT_EQ(questions.overwriteFiles, std::vector<std::string>{"photo.bmp"});
    ASSERT_EQ(questions.renameRequests.size(), 1u);
    EXPECT_EQ(questions.renameRequests[0].formerName, "photo.png");
    EXPECT_EQ(questions.renameRequests[0].proposedStem, "photo(2)");
    EXPECT_EQ(load(dir.file("pc/photo.bmp")).width(), 300) << "made from photo.jpg";
    EXPECT_EQ(load(dir.file("pc/second.bmp")).width(), 200) << "made from photo.png";

    // Renamed automatically, the second takes the next free name.
    settings.writeInt(kHistoryData, "ReNameType", 1);
    // photo.bmp is now left from the first save, so it needs a new approval. photo(2).bmp is free,
    // because that save used the name second.bmp.
    questions.overwriteAnswers = {{OverwriteChoice::OverwriteAll, {}}};
    EXPECT_TRUE(save(2));
    EXPECT_EQ(written,
              (std::vector<std::string>{dir.file("pc/photo.bmp"), dir.file("pc/photo(2).bmp")}));
}

TEST_F(SaveJobTest, CancelInTheRenameQuestionStopsTheSave)
{
    // The stem has 13 bytes where 8 are allowed, so the save asks for another name. No answer is
    // scripted, which counts as cancel.
    addWorkPicture("averylongname.jpg.bmp");
    addWorkPicture("b.jpg.bmp");
    EXPECT_FALSE(save(2));
    ASSERT_EQ(questions.renameRequests.size(), 1u);
    EXPECT_EQ(questions.renameRequests[0].formerName, "averylongname.jpg");
    // Cancelling ends the whole save, so b is not written either, although its name is fine.
    EXPECT_TRUE(FolderEntries(dir.file("pc")).empty());
}

TEST_F(SaveJobTest, AWallpaperThatCannotBeMadeIsNamedAndTheOthersAreSaved)
{
    struct Case {
        const char* why;
        int chooseType;
        bool frameMissing;
    };
    const Case cases[] = {
        {"a damaged work picture, user wallpaper", 1, false},
        {"a damaged work picture, opening wallpaper", 2, false},
        {"the opening frame is gone", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove_all(dir.file("pc"));
        fs::create_directory(dir.file("pc"));
        // Both work pictures are written anew in each round, which repairs the b.png.bmp that the
        // round before damaged. The names gathered in workNames do not matter here, since run()
        // gets its own list.
        addWorkPicture("a.jpg.bmp");
        addWorkPicture("b.png.bmp");
        // Without the frame neither opening wallpaper can be made, so both pictures fail. A
        // damaged work picture affects only b.
        if (c.frameMissing)
            fs::rename(dir.file("data/Frame"), dir.file("data/Frame.away"));
        else
            WriteFile(dir.file("ReSize/b.png.bmp"), "BM damaged");
        settings.writeInt(kHistoryData, "ChooseType", c.chooseType);
        sink.shown.clear();

        CountingProgress progress;
        SaveJob job(engine, container, settings, questions, sink);
        EXPECT_EQ(job.run({"a.jpg.bmp", "b.png.bmp"}, 2, progress),
                  c.frameMissing ? SaveResult::NothingSaved : SaveResult::Saved);
        const std::string extension = c.chooseType == 2 ? ".opg" : ".bmp";
        const std::vector<std::string> expected =
            c.frameMissing ? std::vector<std::string>{} : std::vector<std::string>{"a" + extension};
        EXPECT_EQ(FolderEntries(dir.file("pc")), expected);
        ASSERT_EQ(job.outcomes().size(), 2u);
        // The outcomes follow the order of the pictures, so index 1 is b.png.bmp in each case.
        EXPECT_EQ(job.outcomes()[1].workName, "b.png.bmp");
        EXPECT_EQ(job.outcomes()[1].result, PictureResult::NotProduced);

        // There is one message for each failed picture, and the last one is about b in each case.
        ASSERT_EQ(sink.shown.size(), c.frameMissing ? 2u : 1u);
        const Message& last = sink.shown.back();
        EXPECT_EQ(last.caption, "　壁紙の作成エラー　");
        EXPECT_EQ(last.icon, MessageIcon::Error);
        EXPECT_TRUE(last.text.ends_with("　ファイル名：b.png　")) << last.text;
        if (c.frameMissing)
            fs::rename(dir.file("data/Frame.away"), dir.file("data/Frame"));
    }
}

// A small volume stands for a card that fills up part-way through a save.
TEST_F(SaveJobTest, AFullDestinationLosesNothingAndLeavesNoPartialFile)
{
    // The returned text is the reason why no volume can be mounted here. The test is then skipped
    // instead of failing.
    if (const std::optional<std::string> why = TestVolumeUnavailable())
        GTEST_SKIP() << *why;
    const std::string pc = dir.file("pc");
    // At 24 bits a picture of 444 by 240 takes 444 * 3 * 240 = 319680 bytes plus headers, so 800k
    // would hold two of them but not a third.
    TestVolume volume(pc, "800k");
    ASSERT_TRUE(volume.mounted()) << volume.error();
    WriteFile(pc + "/keep.bmp", "the user's own file");
    WriteFile(pc + "/b.bmp", "old b");
    for (const char* name : {"a.jpg.bmp", "b.jpg.bmp", "c.jpg.bmp"})
        addWorkPicture(name, 444);
    // Only b.bmp clashes with a new wallpaper, so one answer is enough. keep.bmp is there to show
    // that files outside the save are left alone.
    questions.overwriteAnswers = {{OverwriteChoice::Overwrite, {}}};

    EXPECT_TRUE(save(3));
    // The folder is read into local copies while the volume is still mounted, because pull() takes
    // it away before the checks run.
    const std::vector<std::string> entries = FolderEntries(pc);
    const std::string keep = ReadFile(pc + "/keep.bmp");
    volume.pull();

    // b.bmp is the replaced file, c.bmp is absent, and no temporary file of the failed copy
    // remains.
    EXPECT_EQ(entries, (std::vector<std::string>{"a.bmp", "b.bmp", "keep.bmp"}));
    EXPECT_EQ(keep, "the user's own file");
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].caption, "　ファイル書き込みエラー　");
    EXPECT_EQ(sink.shown[0].text,
              "　ディスクの空き容量が足りません。　　\n\n　ファイル名：c.bmp　");
}

}  // namespace
