/*
 * Runs MethodFlow on real picture files in a temporary folder and checks what it returns, what it
 * stores in the settings and which files it leaves behind. The fixture's helpers and the flow
 * under test share one CBQEffect, so a helper that loads or saves a picture replaces what the
 * engine held before. Most tests lay out photos and work pictures first, then make the flow, which
 * reads the stored method as it is constructed. Edits go through prepareEditSource() before
 * reconvertShownPreview(), since the first call settles which edit copy the second one converts.
 * Messages to the user land in the recording sink, where a test can count them.
 */
#include "pages/methodflow.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/settingsfile.h"
#include "imaging/cbqeffect.h"
#include "picturefixtures.h"
#include "recordingsink.h"
#include "tempdir.h"
#include "workfoldersettings.h"

namespace fs = std::filesystem;

namespace {

// The folders that hold one work picture each under the same file name. The two View_ folders are
// the ones previewFolder() switches between.
const char* const kWorkFolders[] = {"ReSize", "FullSize", "View_ReSize", "View_FullSize"};

class MethodFlowTest : public ::testing::Test {
protected:
    MethodFlowTest()
    {
        UseWorkFolders(settings, dir.path());
        fs::create_directories(dir.file("photos"));
        // prepareEditSource() looks for photos in the folder this key names.
        settings.writeString(kHistoryData, "InportDirName", dir.file("photos"));
    }

    // A picture file of the given size; the format follows the extension.
    void picture(const std::string& path, int width, int height, RgbQuad colour = kGreen)
    {
        // SetDib() gets a pointer to this local, so the save happens while it is still alive. A
        // failed ASSERT_EQ leaves only this helper; the calling test goes on.
        const Dib dib = SolidDib(width, height, colour);
        engine.SetDib(&dib);
        ASSERT_EQ(engine.SaveImage(path, QL_FORMAT_BY_EXTENSION, ImageForm::Source, 90), 0) << path;
    }

    // Width and height of a picture file; 0 x 0 when it does not load.
    std::pair<int, int> size(const std::string& path)
    {
        // A failed load gives 0 x 0 instead of a test failure, so a test can expect a copy to be
        // absent by comparing with {0, 0}.
        BitmapInfoHeader info;
        if (engine.LoadFile(path) != 0)
            return {0, 0};
        engine.GetInfoHeader(info, ImageForm::Source);
        return {info.biWidth, info.biHeight};
    }

    // The colour of the middle pixel, enough to tell which solid picture a file was made from.
    // EXPECT is used because ASSERT cannot return from a function that has a result.
    RgbQuad centre(const std::string& path)
    {
        Dib dib;
        EXPECT_EQ(engine.LoadFile(path), 0) << path;
        EXPECT_EQ(engine.Copy(dib, ImageForm::Source), 0);
        return dib.pixel(dib.width() / 2, dib.height() / 2);
    }

    // Reads the path back from the settings, so that it can be compared with what the flow itself
    // reports.
    std::string selectFileName() const
    {
        return settings.readString(kHistoryData, "SelectFileName");
    }

    // Declared before settings, whose initializer calls dir.file(); members are built in the order
    // of declaration.
    TempDir dir;
    CBQEffect engine;
    SettingsFile settings{dir.file("Quillane.ini")};
    RecordingSink sink;
};

// A stored 2 starts as kSizeStretch; no key, 0, 1 and 7 all start as kSizeFit. The constructor
// also writes the method back, so a stored 7 reads as kSizeFit afterwards.
TEST_F(MethodFlowTest, StartsWithTheStoredMethodAndWritesThePageSettings)
{
    struct Case {
        int stored;  // -1: no key
        int method;
    };
    for (const Case c :
         {Case{-1, kSizeFit}, {0, kSizeFit}, {1, kSizeFit}, {2, kSizeStretch}, {7, kSizeFit}}) {
        SCOPED_TRACE(c.stored);
        // A folder for each case, so the method written back by one flow is not what the next one
        // starts from.
        TempDir own;
        const SettingsFile file(own.file("Quillane.ini"));
        if (c.stored >= 0)
            file.writeInt(kHistoryData, "SizeType", c.stored);
        // A path left by an earlier edit has to survive the construction of the flow.
        file.writeString(kHistoryData, "SelectFileName", "/edit/a.jpg.bmp");
        const MethodFlow flow(engine, file, sink);
        EXPECT_EQ(flow.method(), c.method);
        EXPECT_EQ(file.readInt(kHistoryData, "SizeType", -1), c.method);
        // The default of -1 tells a written 1 from a missing key.
        EXPECT_EQ(file.readInt(kProgramData, "FormerNo", -1), 1);
        EXPECT_EQ(file.readString(kHistoryData, "SelectFileName"), "/edit/a.jpg.bmp");
    }
}

TEST_F(MethodFlowTest, ChoosingTheMethodChosenChangesNothing)
{
    MethodFlow flow(engine, settings, sink);
    EXPECT_EQ(flow.previewFolder(), dir.file("View_ReSize"));
    // The constructor has set this to 1. With 0 planted here, a repeated choice that wrote the
    // page settings again would show.
    settings.writeInt(kProgramData, "FormerNo", 0);
    EXPECT_FALSE(flow.choose(kSizeFit));
    EXPECT_EQ(settings.readInt(kProgramData, "FormerNo", -1), 0);
    EXPECT_FALSE(flow.choose(0));
    EXPECT_EQ(flow.method(), kSizeFit);

    // A real change returns true, stores the method, sets FormerNo back to 1 and moves the preview
    // folder.
    EXPECT_TRUE(flow.choose(kSizeStretch));
    EXPECT_EQ(settings.readInt(kHistoryData, "SizeType", -1), kSizeStretch);
    EXPECT_EQ(settings.readInt(kProgramData, "FormerNo", -1), 1);
    EXPECT_EQ(flow.previewFolder(), dir.file("View_FullSize"));
    EXPECT_FALSE(flow.choose(kSizeStretch));
    EXPECT_TRUE(flow.choose(kSizeFit));
    EXPECT_EQ(settings.readInt(kHistoryData, "SizeType", -1), kSizeFit);
}

// The previews of the method chosen, in the order of picture lists; hidden
// files, folders and files that are no pictures are left out.
TEST_F(MethodFlowTest, ListsThePreviewsOfTheMethodInOrder)
{
    // The expected order ignores case: byte order would put both capitals before the small
    // letters. "a [1] *" comes before "A.jpg" because a blank sorts before a dot. Brackets and
    // star would also go wrong if a name were taken for a pattern.
    for (const char* name : {"b.jpg.bmp", "C.jpg.bmp", "a [1] *.jpg.bmp", "A.jpg.bmp"})
        picture(dir.file(std::string("View_ReSize/") + name), 144, 80);
    picture(dir.file("View_ReSize/.hidden.jpg.bmp"), 144, 80);
    WriteFile(dir.file("View_ReSize/notes.txt"), "text");
    // A folder with a picture's extension: the name alone must not get it listed.
    fs::create_directories(dir.file("View_ReSize/folder.bmp"));
    // Belongs to the other method, so it is missing from the first list and is the only entry
    // after choose().
    picture(dir.file("View_FullSize/z.jpg.bmp"), 144, 80);

    MethodFlow flow(engine, settings, sink);
    std::vector<std::string> names;
    for (const CImgFileInf& record : flow.previewRecords())
        names.push_back(fs::path(record.GetPath()).filename().string());
    EXPECT_EQ(names,
              (std::vector<std::string>{"a [1] *.jpg.bmp", "A.jpg.bmp", "b.jpg.bmp", "C.jpg.bmp"}));
    flow.choose(kSizeStretch);
    ASSERT_EQ(flow.previewRecords().size(), 1U);
    EXPECT_EQ(flow.previewRecords().front().GetPath(), dir.file("View_FullSize/z.jpg.bmp"));
}

// The photo of a work picture: its own name first, then the same stem with
// the first of bmp, jpg, jpeg, jpe, jfif, png that is there.
TEST_F(MethodFlowTest, TheEditCopyIsMadeFromThePhoto)
{
    // Each photo has its own width, so the width of the copy tells which photo it was made from.
    struct Case {
        const char* workName;
        std::vector<std::pair<const char*, int>> photos;  // name, width
        int width;                                        // of the copy; 0: no editor
    };
    // The photo's own name is the work name without its last .bmp: photo.jpg.bmp asks for
    // photo.jpg, which wins over photo.bmp in the first case. In the second there is no photo.jpg,
    // and jfif comes before png, giving 240. In the third bmp comes before jpeg and png, giving
    // 260. A gif is not among the extensions tried.
    const Case cases[] = {
        {"photo.jpg.bmp", {{"photo.jpg", 300}, {"photo.bmp", 200}}, 300},
        {"photo.jpg.bmp", {{"photo.png", 220}, {"photo.jfif", 240}}, 240},
        {"photo.jpg.bmp", {{"photo.png", 220}, {"photo.jpeg", 250}, {"photo.bmp", 260}}, 260},
        {"photo.png.bmp", {{"photo.png", 230}}, 230},
        {"夏 [1] *.jpg.bmp", {{"夏 [1] *.jpg", 310}}, 310},
        {"photo .jpg.bmp", {{"photo .jpg", 320}}, 320},
        {"photo.jpg.bmp", {{"photo.gif", 300}}, 0},
        {"photo.jpg.bmp", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workName + std::string(" ") + std::to_string(c.photos.size()));
        // Both folders are emptied for each case. A copy left in Edit would be continued instead
        // of made anew, and a photo left over could win over the ones listed.
        fs::remove_all(dir.file("photos"));
        fs::remove_all(dir.file("Edit"));
        fs::create_directories(dir.file("photos"));
        fs::create_directories(dir.file("Edit"));
        for (const auto& [name, width] : c.photos) {
            if (fs::path(name).extension() == ".gif")
                WriteFile(dir.file(std::string("photos/") + name), "GIF89a");
            else
                picture(dir.file(std::string("photos/") + name), width, 100);
        }
        MethodFlow flow(engine, settings, sink);
        const std::string copy = dir.file(std::string("Edit/") + c.workName);
        EXPECT_EQ(flow.prepareEditSource(c.workName), c.width != 0);
        // The path of the copy is recorded even when no editor opens.
        EXPECT_EQ(selectFileName(), copy);
        EXPECT_EQ(flow.selectFileName(), copy);
        EXPECT_EQ(size(copy), (c.width ? std::pair{c.width, 100} : std::pair{0, 0}));
    }
    // A photo that is not found is refused without a message.
    EXPECT_TRUE(sink.shown.empty());
}

// A phone's photo of 108 megapixels is edited as a copy of at most 24,
// its proportion and its picture kept.
TEST_F(MethodFlowTest, ALargePhotoIsEditedReducedTo24Megapixels)
{
    // 12000 x 9000 is 108 million pixels. Both sides shrink by the root of 24/108, about 0.4714,
    // to 5656.9 and 4242.6, and the fractions are dropped: 5656 x 4242 is 23,992,752 pixels, while
    // rounding up to 5657 x 4243 would pass 24 million.
    WriteFile(dir.file("photos/phone.jpg"), MakeQuadrantJpeg(12'000, 9'000));
    MethodFlow flow(engine, settings, sink);
    ASSERT_TRUE(flow.prepareEditSource("phone.jpg.bmp"));
    const std::string copy = dir.file("Edit/phone.jpg.bmp");
    EXPECT_EQ(size(copy), (std::pair{5656, 4242}));
    Dib dib;
    ASSERT_EQ(engine.LoadFile(copy), 0);
    ASSERT_EQ(engine.Copy(dib, ImageForm::Source), 0);
    // One point near each corner, so a copy that was cropped, turned or mirrored fails. The
    // tolerance of 8 allows for JPEG loss.
    EXPECT_TRUE(NearColor(dib.pixel(100, 100), kRed, 8));
    EXPECT_TRUE(NearColor(dib.pixel(5500, 100), kGreen, 8));
    EXPECT_TRUE(NearColor(dib.pixel(100, 4100), kBlue, 8));
    EXPECT_TRUE(NearColor(dib.pixel(5500, 4100), kWhite, 8));
}

// An earlier edit is continued: the copy in the edit folder stays as the
// editor left it, whatever the photo holds.
TEST_F(MethodFlowTest, ASecondEditStartsFromTheEditFoldersCopy)
{
    picture(dir.file("photos/a.jpg"), 300, 200, kGreen);
    MethodFlow flow(engine, settings, sink);
    ASSERT_TRUE(flow.prepareEditSource("a.jpg.bmp"));
    const std::string copy = dir.file("Edit/a.jpg.bmp");
    // Another size and colour than the photo, so a copy made again from the photo could not have
    // the same bytes.
    picture(copy, 120, 90, kRed);  // what the editor wrote
    const std::string edited = ReadFile(copy);

    ASSERT_TRUE(flow.prepareEditSource("a.jpg.bmp"));
    EXPECT_EQ(ReadFile(copy), edited);
    // Once a copy exists the photo is not needed any more.
    fs::remove(dir.file("photos/a.jpg"));
    ASSERT_TRUE(flow.prepareEditSource("a.jpg.bmp"));
    EXPECT_EQ(ReadFile(copy), edited);
}

// An opening file is edited from its 444 x 240 stretched work picture; its
// container in the photo folder is not read.
TEST_F(MethodFlowTest, AnOpeningFileIsEditedFromItsStretchedWorkPicture)
{
    // The text is no picture, so a successful edit can only come from the work picture in
    // FullSize.
    WriteFile(dir.file("photos/title.OPG"), "not read");
    picture(dir.file("FullSize/title.OPG.bmp"), 444, 240, kBlue);
    MethodFlow flow(engine, settings, sink);
    ASSERT_TRUE(flow.prepareEditSource("title.OPG.bmp"));
    EXPECT_EQ(flow.selectFileName(), dir.file("Edit/title.OPG.bmp"));
    EXPECT_EQ(ReadFile(flow.selectFileName()), ReadFile(dir.file("FullSize/title.OPG.bmp")));
    EXPECT_TRUE(sink.shown.empty());
}

// Without its stretched picture the copy cannot be written: the user is
// told, and no editor opens on the container.
TEST_F(MethodFlowTest, AnOpeningFileWithoutItsWorkPictureIsReported)
{
    // The extension is in small letters here and in capitals in the test above; both count as an
    // opening file.
    WriteFile(dir.file("photos/title.opg"), "not read");
    MethodFlow flow(engine, settings, sink);
    EXPECT_FALSE(flow.prepareEditSource("title.opg.bmp"));
    ASSERT_EQ(sink.shown.size(), 1U);
    EXPECT_EQ(sink.shown[0].caption, "　ファイル書き込みエラー　");
    EXPECT_NE(sink.shown[0].text.find("title.opg.bmp"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.file("Edit/title.opg.bmp")));
}

// prepareEditSource() makes the edit folder itself when it is gone, so the first edit after a
// clean-up still works.
TEST_F(MethodFlowTest, AnEditFolderCleanedAwayIsMadeAgain)
{
    picture(dir.file("photos/a.jpg"), 300, 200);
    fs::remove_all(dir.file("Edit"));
    MethodFlow flow(engine, settings, sink);
    ASSERT_TRUE(flow.prepareEditSource("a.jpg.bmp"));
    EXPECT_EQ(size(dir.file("Edit/a.jpg.bmp")), (std::pair{300, 200}));
}

// What is not a readable picture opens no editor, and nothing waits on it.
TEST_F(MethodFlowTest, APhotoThatCannotBeReadOpensNoEditor)
{
    // Opening a pipe to read blocks until something opens it to write, and nothing here does. A
    // flow that simply opened the photo would hang the test.
    ASSERT_EQ(mkfifo(dir.file("photos/pipe.jpg").c_str(), 0600), 0);
    WriteFile(dir.file("photos/broken.jpg"), std::string("\xFF\xD8\xFF\xE0", 4));
    MethodFlow flow(engine, settings, sink);
    EXPECT_FALSE(flow.prepareEditSource("pipe.jpg.bmp"));
    EXPECT_FALSE(flow.prepareEditSource("broken.jpg.bmp"));
    EXPECT_FALSE(fs::exists(dir.file("Edit/broken.jpg.bmp")));
    EXPECT_FALSE(flow.prepareEditSource(""));

    picture(dir.file("photos/a.jpg"), 300, 200);
    // Changed after the flow was made, so the call has to read the folder from the settings again.
    // The photo itself is still there.
    settings.writeString(kHistoryData, "InportDirName", "");
    EXPECT_FALSE(flow.prepareEditSource("a.jpg.bmp"));
}

// The preview on show is made at once from the edited copy, the other
// three work pictures when the second part runs: by the page's timer, or
// before anything could use the other pictures (another method, another
// edit).
TEST_F(MethodFlowTest, AnEditedPictureIsMadeAgainInTwoParts)
{
    for (const char* folder : kWorkFolders)
        picture(dir.file(std::string(folder) + "/a.jpg.bmp"), 144, 80, kGreen);
    // No photo exists in this test; prepareEditSource() succeeds because this copy is already in
    // the edit folder.
    picture(dir.file("Edit/a.jpg.bmp"), 300, 200, kRed);
    for (int finishedBy = 0; finishedBy < 3; ++finishedBy) {
        SCOPED_TRACE(finishedBy);
        // Each round's flow starts with the stored method. Round 1 switches it to stretch, so
        // round 2 has View_FullSize as the preview on show.
        MethodFlow flow(engine, settings, sink);
        ASSERT_TRUE(flow.prepareEditSource("a.jpg.bmp"));
        picture(dir.file("Edit/a.jpg.bmp"), 300, 200, finishedBy == 1 ? kBlue : kRed);
        const RgbQuad edited = finishedBy == 1 ? kBlue : kRed;
        flow.reconvertShownPreview(EditKind::Edit);
        EXPECT_TRUE(flow.reconversionPending());
        const std::string shown = flow.method() == kSizeFit ? "View_ReSize" : "View_FullSize";
        const std::string other = flow.method() == kSizeFit ? "View_FullSize" : "View_ReSize";
        EXPECT_TRUE(NearColor(centre(dir.file(shown + "/a.jpg.bmp")), edited, 2));
        // Still green: the pictures not on show wait for the second part.
        EXPECT_FALSE(NearColor(centre(dir.file(other + "/a.jpg.bmp")), edited, 2));
        EXPECT_FALSE(NearColor(centre(dir.file("FullSize/a.jpg.bmp")), edited, 2));

        // Round 0 ends the work as the timer would, round 1 by another method, round 2 by another
        // edit. There is no photo for b.jpg.bmp, so that last call opens no editor, yet it has to
        // finish the pending pictures first.
        if (finishedBy == 0)
            flow.finishReconversion();
        else if (finishedBy == 1)
            EXPECT_TRUE(flow.choose(flow.method() == kSizeFit ? kSizeStretch : kSizeFit));
        else
            flow.prepareEditSource("b.jpg.bmp");
        EXPECT_FALSE(flow.reconversionPending());
        for (const char* folder : kWorkFolders)
            EXPECT_TRUE(NearColor(centre(dir.file(std::string(folder) + "/a.jpg.bmp")), edited, 2))
                << folder;
        // The 300 x 200 copy grows by 1.2 to 360 x 240 and keeps its proportion in ReSize, while
        // FullSize stretches it to 444 x 240.
        EXPECT_EQ(size(dir.file("ReSize/a.jpg.bmp")), (std::pair{360, 240}));
        EXPECT_EQ(size(dir.file("FullSize/a.jpg.bmp")), (std::pair{444, 240}));
        // Back to green, so that the next round can again tell a converted picture from a waiting
        // one.
        for (const char* folder : kWorkFolders)
            picture(dir.file(std::string(folder) + "/a.jpg.bmp"), 144, 80, kGreen);
    }
}

// With neither photo nor edit copy, the reconversion must leave the existing preview alone, create
// no work picture and leave nothing pending for later.
TEST_F(MethodFlowTest, AMissingEditCopyMakesNothing)
{
    picture(dir.file("View_ReSize/a.jpg.bmp"), 144, 80, kGreen);
    const std::string before = ReadFile(dir.file("View_ReSize/a.jpg.bmp"));
    MethodFlow flow(engine, settings, sink);
    EXPECT_FALSE(flow.prepareEditSource("a.jpg.bmp"));
    flow.reconvertShownPreview(EditKind::Compose);
    EXPECT_FALSE(flow.reconversionPending());
    EXPECT_EQ(ReadFile(dir.file("View_ReSize/a.jpg.bmp")), before);
    EXPECT_FALSE(fs::exists(dir.file("FullSize/a.jpg.bmp")));
}

}  // namespace
