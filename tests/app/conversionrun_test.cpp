/*
 * Tests the conversion of photos into work pictures, and the second conversion of a picture that
 * was edited. Each test writes real image files into a temporary folder, runs the conversion with
 * a counting progress sink, and then compares the work folders, the returned result, the settings
 * and the progress calls. One engine makes the sources, converts them and loads the results for
 * inspection, so its current picture changes at each of these steps. The run object is built
 * before a test changes the settings, and the tests rely on it reading them when it is called.
 */
#include "app/conversionrun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "app/progresssink.h"
#include "app/settingsfile.h"
#include "countingprogress.h"
#include "imaging/cbqeffect.h"
#include "picturefixtures.h"
#include "tempdir.h"
#include "util/fileutil.h"
#include "workfoldersettings.h"

namespace fs = std::filesystem;

namespace {

// Each converted picture gets one file in each of these folders. Edit is not among them: a test
// that needs it sets it up itself.
const char* const kWorkFolders[] = {"ReSize", "FullSize", "View_ReSize", "View_FullSize"};

class ConversionRunTest : public ::testing::Test {
protected:
    ConversionRunTest()
    {
        UseWorkFolders(settings, dir.path(),
                       {kReSizeFolder, kFullSizeFolder, kViewReSizeFolder, kViewFullSizeFolder});
        fs::create_directories(dir.file("photos"));
        settings.writeString(kHistoryData, "LatestOpenDirectory", dir.file("photos"));
        settings.writeString(kDocumentsData, "MyDocDirName", dir.path().string());
    }

    // The name may hold a sub-folder, which has to exist already, and its extension chooses the
    // file format. A failed save is reported by EXPECT, as ASSERT cannot be used in a function
    // that returns a value.
    std::string photo(const std::string& name, int width = 300, int height = 200)
    {
        const std::string path = dir.file("photos/" + name);
        const Dib picture = GradientDib(width, height);
        engine.SetDib(&picture);
        EXPECT_EQ(engine.SaveImage(path, QL_FORMAT_BY_EXTENSION, ImageForm::Source, 90), 0);
        return path;
    }

    // The comparisons expect byte order, in which "(" comes before ".": x(2).jpg.bmp is listed
    // ahead of x.jpg.bmp.
    std::vector<std::string> workFiles(const char* folder) const
    {
        return FolderEntries(dir.file(folder));
    }

    // Loads the file into the shared engine, replacing the picture it held, so a test must not
    // count on the engine's picture across this call.
    BitmapInfoHeader header(const std::string& path)
    {
        BitmapInfoHeader info;
        EXPECT_EQ(engine.LoadFile(path), 0) << path;
        engine.GetInfoHeader(info, ImageForm::Source);
        return info;
    }

    // The order of these members matters: settings takes its path from dir, and run is built from
    // engine and settings.
    TempDir dir;
    CBQEffect engine;
    SettingsFile settings{dir.file("Quillane.ini")};
    ConversionRun run{engine, settings};
};

TEST_F(ConversionRunTest, MakesFourWorkPicturesPerSourceKeepingItsExtension)
{
    CountingProgress progress;
    const ConversionResult result = run.run({photo("a.jpg"), photo("a.png")}, progress);
    EXPECT_EQ(result.converted, 2);
    for (const char* folder : kWorkFolders)
        EXPECT_EQ(workFiles(folder), (std::vector<std::string>{"a.jpg.bmp", "a.png.bmp"}));

    struct Expected {
        const char* folder;
        int width, height;
    };
    // The sources are 300 x 200. ReSize keeps the shape at a height of 240, which gives 300 x 240
    // / 200 = 360; FullSize is stretched to the whole 444 x 240. Both previews are 144 x 80
    // whatever the shape.
    const Expected sizes[] = {
        {"ReSize", 360, 240},
        {"FullSize", 444, 240},
        {"View_ReSize", 144, 80},
        {"View_FullSize", 144, 80},
    };
    for (const Expected& e : sizes) {
        const BitmapInfoHeader info = header(dir.file(std::string(e.folder) + "/a.jpg.bmp"));
        EXPECT_EQ(info.biWidth, e.width) << e.folder;
        EXPECT_EQ(info.biHeight, e.height) << e.folder;
        EXPECT_EQ(info.biBitCount, 24) << e.folder;
    }

    EXPECT_EQ(settings.readString(kDocumentsData, "ThumbFileName"), "a.jpg.bmp");
    EXPECT_EQ(result.inportDirName, dir.file("photos"));
    EXPECT_EQ(progress.range, 2);
    EXPECT_EQ(progress.names, (std::vector<std::string>{"a.jpg", "a.png"}));
    // One position for each source as it is reached, then the full range once more when the run
    // ends.
    EXPECT_EQ(progress.positions, (std::vector<int>{1, 2, 2}));
    // The same folder that the fixture stored as MyDocDirName.
    EXPECT_EQ(fs::current_path(), dir.path());
}

// Desktops clean the cache folder that holds the work folders.
TEST_F(ConversionRunTest, DeletedWorkFoldersAreMadeAgain)
{
    for (const char* folder : kWorkFolders)
        fs::remove_all(dir.file(folder));
    CountingProgress progress;
    // The settings still name the folders after they are gone, and that is enough for the run to
    // make them again.
    EXPECT_EQ(run.run({photo("a.jpg")}, progress).converted, 1);
    for (const char* folder : kWorkFolders)
        EXPECT_EQ(workFiles(folder), std::vector<std::string>{"a.jpg.bmp"}) << folder;
}

// A run that was killed leaves its pictures in the work folders (and edit
// copies, with a sub-folder and a link): the next conversion starts from
// empty folders, so that nothing but its own pictures is there to save, and
// what a link points to is kept.
TEST_F(ConversionRunTest, AConversionStartsFromEmptyWorkFolders)
{
    UseWorkFolders(settings, dir.path(), {kEditFolder});
    // Square brackets are special characters in glob patterns; a folder named with them has to go
    // like the others.
    fs::create_directories(dir.file("Edit/sub [1]"));
    WriteFile(dir.file("outside.txt"), "kept");
    for (const char* folder : {"ReSize", "FullSize", "View_ReSize", "View_FullSize", "Edit"}) {
        // z1.jpg.bmp is also the name the new run wants. If names were chosen before the folders
        // were emptied, the new picture would have to step aside to z1(2).jpg.bmp.
        for (const char* name : {"a1.jpg.bmp", "a2.jpg.bmp", "z1.jpg.bmp"})
            WriteFile(dir.file(std::string(folder) + "/" + name), "BM from the killed run");
    }
    fs::create_symlink(dir.file("outside.txt"), dir.file("Edit/link.bmp"));

    CountingProgress progress;
    const ConversionResult result = run.run({photo("z1.jpg"), photo("z2.jpg")}, progress);
    EXPECT_EQ(result.workNames, (std::vector<std::string>{"z1.jpg.bmp", "z2.jpg.bmp"}));
    for (const char* folder : kWorkFolders)
        EXPECT_EQ(workFiles(folder), (std::vector<std::string>{"z1.jpg.bmp", "z2.jpg.bmp"}))
            << folder;
    // A conversion clears Edit too but puts nothing into it.
    EXPECT_TRUE(workFiles("Edit").empty());
    EXPECT_GT(header(dir.file("ReSize/z1.jpg.bmp")).biWidth, 0) << "made anew, not the old file";
    EXPECT_EQ(ReadFile(dir.file("outside.txt")), "kept");
}

// Photos of one name from two folders keep apart; a second picture never
// replaces the first one's work pictures.
TEST_F(ConversionRunTest, WorkNamesAreUniqueWithinARun)
{
    fs::create_directories(dir.file("photos/a"));
    fs::create_directories(dir.file("photos/b"));
    CountingProgress progress;
    // Traced in order: a/x.jpg takes x.jpg.bmp, b/x.jpg finds it taken and becomes x(2).jpg.bmp,
    // and x.png has another extension and so no clash. The photo really called x(2).jpg then finds
    // its own name in use and becomes x(2)(2).jpg.bmp.
    const ConversionResult result = run.run({photo("a/x.jpg", 300, 200), photo("b/x.jpg", 200, 200),
                                             photo("x.png", 100, 200), photo("x(2).jpg", 120, 240)},
                                            progress);
    EXPECT_EQ(result.converted, 4);
    for (const char* folder : kWorkFolders)
        EXPECT_EQ(workFiles(folder), (std::vector<std::string>{"x(2)(2).jpg.bmp", "x(2).jpg.bmp",
                                                               "x.jpg.bmp", "x.png.bmp"}));
    // The sources have different shapes, so the width tells which photo is behind a name: at a
    // height of 240, 300 x 200 gives 360, 200 x 200 gives 240 and 120 x 240 stays 120.
    EXPECT_EQ(header(dir.file("ReSize/x.jpg.bmp")).biWidth, 360);
    EXPECT_EQ(header(dir.file("ReSize/x(2).jpg.bmp")).biWidth, 240);
    EXPECT_EQ(header(dir.file("ReSize/x(2)(2).jpg.bmp")).biWidth, 120);
}

// The work name never grows with the photo's name: names up to the longest
// a folder holds convert, cut between whole characters.
TEST_F(ConversionRunTest, LongPhotoNamesConvert)
{
    // Each 海 takes three bytes in UTF-8, so this is 83 x 3 = 249 bytes; with "ab.png" the name has
    // 255, the limit asserted below.
    const std::string japanese = [] {
        std::string text;
        for (int i = 0; i < 83; ++i)
            text += "海";
        return text;
    }();
    struct Case {
        std::string name;
        std::string workName;
    };
    // Each work name comes to 200 bytes, and the stem gives way, not the extension: 192 + 8 for
    // ".jpg.bmp", 191 + 9 for ".jpeg.bmp". The Japanese stem keeps 64 whole characters, 64 x 3 =
    // 192 bytes.
    const Case cases[] = {
        {std::string(246, 'p') + ".jpg", std::string(192, 'p') + ".jpg.bmp"},
        {std::string(251, 'q') + ".jpg", std::string(192, 'q') + ".jpg.bmp"},
        {japanese + "ab.png", japanese.substr(0, 64 * 3) + ".png.bmp"},
        {std::string(250, 'r') + ".jpeg", std::string(191, 'r') + ".jpeg.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(c.name.size(), 255u);
        CountingProgress progress;
        const ConversionResult result = run.run({photo(c.name)}, progress);
        EXPECT_EQ(result.converted, 1);
        for (const char* folder : kWorkFolders)
            EXPECT_TRUE(fs::is_regular_file(dir.file(std::string(folder) + "/" + c.workName)));
        EXPECT_EQ(settings.readString(kDocumentsData, "ThumbFileName"), c.workName);
    }
}

TEST_F(ConversionRunTest, FilesTheEngineRejectsLeaveNoWorkFiles)
{
    WriteFile(dir.file("photos/notes.jpg"), "not a picture");
    CountingProgress progress;
    const ConversionResult result = run.run(
        {dir.file("photos/notes.jpg"), photo("b.jpg"), dir.file("photos/gone.png")}, progress);
    EXPECT_EQ(result.converted, 1);
    for (const char* folder : kWorkFolders)
        EXPECT_EQ(workFiles(folder), std::vector<std::string>{"b.jpg.bmp"});
    // The thumbnail is the first picture that converted, not the first in the list.
    EXPECT_EQ(settings.readString(kDocumentsData, "ThumbFileName"), "b.jpg.bmp");
    EXPECT_EQ(result.workNames, (std::vector<std::string>{"", "b.jpg.bmp", ""}))
        << "each source says what it became";
    // Sources that failed are given by their full paths, in list order, whether unreadable or not
    // there at all.
    EXPECT_EQ(result.leftOut, (std::vector<std::string>{dir.file("photos/notes.jpg"),
                                                        dir.file("photos/gone.png")}));
}

// On any number of threads, pictures converted ahead of the Cancel are not
// kept: the run is what it was up to the picture on show.
TEST_F(ConversionRunTest, CancelEndsTheRunAfterTheCurrentPicture)
{
    std::vector<std::string> photos;
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"})
        photos.push_back(photo(name, 64, 48));
    for (const int threads : {1, 2, 4}) {
        SCOPED_TRACE(threads);
        // Files from the round before would otherwise be taken for this round's.
        for (const char* folder : kWorkFolders)
            fs::remove_all(dir.file(folder));
        CountingProgress progress(2);
        const ConversionResult result =
            ConversionRun(engine, settings, threads).run(photos, progress);
        EXPECT_EQ(result.converted, 2);
        for (const char* folder : kWorkFolders)
            EXPECT_EQ(workFiles(folder), (std::vector<std::string>{"1.jpg.bmp", "2.jpg.bmp"}));
        // After the second picture the position jumps to the full range of 5, so a cancelled run
        // also ends with its progress complete.
        EXPECT_EQ(progress.positions, (std::vector<int>{1, 2, 5}));
        // Pictures that were not reached because of the Cancel do not count as left out; that list
        // is for sources that failed.
        EXPECT_TRUE(result.leftOut.empty());
        EXPECT_EQ(settings.readString(kDocumentsData, "ThumbFileName"), "1.jpg.bmp");
    }
}

// The work pictures do not depend on how many threads made them, and the
// progress follows the list whatever finishes first.
TEST_F(ConversionRunTest, WorkPicturesAreTheSameOnEveryNumberOfThreads)
{
    WriteFile(dir.file("photos/turned.jpg"),
              MakeJpeg(QuadrantDib(120, 80), {JpegKind::Progressive, 90, 6}));
    WriteFile(dir.file("photos/broken.jpg"), "text");
    // The sources vary in size, shape and format, with the largest first: on several threads later
    // ones can finish before it, and the progress must still follow the list.
    const std::vector<std::string> photos = {
        photo("large.jpg", 1600, 1200), photo("a.png", 300, 500), dir.file("photos/turned.jpg"),
        photo("a.jpg", 444, 240),       photo("tiny.bmp", 7, 5),  dir.file("photos/broken.jpg"),
        photo("wide.jpg", 900, 100)};
    // Reads the files by folder and name, so that two runs can be compared byte for byte; value()
    // throws if one cannot be read.
    const auto contents = [this] {
        std::map<std::string, std::vector<std::uint8_t>> files;
        for (const char* folder : kWorkFolders) {
            for (const std::string& name : workFiles(folder))
                files[std::string(folder) + "/" + name] =
                    ReadFileBytes(dir.file(folder) + "/" + name, 1u << 24).value();
        }
        return files;
    };
    std::map<std::string, std::vector<std::uint8_t>> single;
    // The single thread has to come first, since its files are what the other round is compared
    // with.
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        for (const char* folder : kWorkFolders)
            fs::remove_all(dir.file(folder));
        CountingProgress progress;
        const ConversionResult result =
            ConversionRun(engine, settings, threads).run(photos, progress);
        EXPECT_EQ(result.converted, 6);
        // The broken photo takes a position like the others, so there are seven steps and then the
        // closing 7.
        EXPECT_EQ(progress.positions, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 7}));
        EXPECT_EQ(progress.names,
                  (std::vector<std::string>{"large.jpg", "a.png", "turned.jpg", "a.jpg", "tiny.bmp",
                                            "broken.jpg", "wide.jpg"}));
        EXPECT_EQ(result.leftOut, std::vector<std::string>{dir.file("photos/broken.jpg")});
        // EXPECT_EQ would print the contents of both maps on a failure; this way there is just the
        // message.
        if (threads == 1)
            single = contents();
        else
            EXPECT_TRUE(contents() == single) << "work pictures differ from the single thread's";
    }
    // Six converted sources in four folders. Without this count, two empty maps would also pass as
    // equal.
    EXPECT_EQ(single.size(), 24u);
}

TEST_F(ConversionRunTest, TheSourceFolderChangesOnlyWhenAPictureConverts)
{
    WriteFile(dir.file("photos/notes.jpg"), "not a picture");
    CountingProgress progress;
    const ConversionResult result = run.run({dir.file("photos/notes.jpg")}, progress);
    EXPECT_EQ(result.converted, 0);
    EXPECT_FALSE(result.inportDirName.has_value());
    // Reading with a default of "unset" shows that the run did not write the key at all.
    EXPECT_EQ(settings.readString(kDocumentsData, "ThumbFileName", "unset"), "unset");
}

TEST_F(ConversionRunTest, AWorkFolderThatIsNotNamedConvertsNothing)
{
    settings.writeString(kDocumentsData, "ViewFullSizeDirName", "");
    CountingProgress progress;
    const ConversionResult result = run.run({photo("c.jpg")}, progress);
    EXPECT_EQ(result.converted, 0);
    EXPECT_EQ(result.workNames, std::vector<std::string>{""});
    // The folders that are named stay empty as well: a picture is not left with only some of its
    // four files.
    for (const char* folder : {"ReSize", "FullSize", "View_ReSize"})
        EXPECT_TRUE(workFiles(folder).empty()) << folder;
    // A work name joined to an empty folder name would land in the root directory.
    EXPECT_FALSE(fs::exists("/c.jpg.bmp"));

    // Converting again keeps the file name of the given picture and adds no .bmp, hence /c.jpg in
    // the next check.
    EXPECT_FALSE(run.reconvertTheRest(dir.file("photos/c.jpg"), EditKind::Edit));
    EXPECT_FALSE(fs::exists("/c.jpg"));
}

// The method page makes an edited picture's work pictures again, the preview
// on show at once and the rest later, each straight from the edited copy.
TEST_F(ConversionRunTest, AnEditedPictureIsConvertedAgainInTwoParts)
{
    struct Case {
        EditKind kind;
        int sizeType;
        const char* shownPreview;
        const char* otherPreview;
        int fittedWidth;
        bool fittedPreviewHasMargins;
    };
    // Stretch puts View_FullSize on show; the other size types, 0 included, put View_ReSize there.
    // A composed picture fills the whole frame even when fitted, so its ReSize picture is 444 wide
    // instead of 360 and its preview has no margins.
    const Case cases[] = {
        {EditKind::Edit, kSizeFit, "View_ReSize", "View_FullSize", 360, true},
        {EditKind::Edit, kSizeStretch, "View_FullSize", "View_ReSize", 360, true},
        {EditKind::Compose, kSizeFit, "View_ReSize", "View_FullSize", 444, false},
        {EditKind::Compose, 0, "View_ReSize", "View_FullSize", 444, false},
        {EditKind::Compose, kSizeStretch, "View_FullSize", "View_ReSize", 444, false},
    };
    fs::create_directories(dir.file("Edit"));
    const std::string edited = dir.file("Edit/a.jpg.bmp");
    const Dib picture = GradientDib(300, 200);
    engine.SetDib(&picture);
    ASSERT_EQ(engine.SaveImage(edited, QL_FORMAT_BMP, ImageForm::Source, 0), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "size type " << c.sizeType << " compose " << (c.kind == EditKind::Compose));
        // Both steps are judged by which files exist, so nothing may remain from the case before.
        for (const char* folder : kWorkFolders)
            fs::remove_all(dir.file(folder));
        settings.writeInt(Setting::SizeType, c.sizeType);

        EXPECT_TRUE(run.reconvertShownPreview(edited, c.kind));
        // Exactly one file may exist after the first step; the other three are left to
        // reconvertTheRest.
        for (const char* folder : kWorkFolders) {
            EXPECT_EQ(fs::exists(dir.file(std::string(folder) + "/a.jpg.bmp")),
                      std::string(folder) == c.shownPreview)
                << folder;
        }

        EXPECT_TRUE(run.reconvertTheRest(edited, c.kind));
        for (const char* preview : {c.shownPreview, c.otherPreview}) {
            const BitmapInfoHeader info = header(dir.file(std::string(preview) + "/a.jpg.bmp"));
            EXPECT_EQ(info.biWidth, 144) << preview;
            EXPECT_EQ(info.biHeight, 80) << preview;
        }
        EXPECT_EQ(header(dir.file("ReSize/a.jpg.bmp")).biWidth, c.fittedWidth);
        EXPECT_EQ(header(dir.file("FullSize/a.jpg.bmp")).biWidth, 444);

        // A fitted preview of a 3:2 picture has margins left and right.
        ASSERT_EQ(engine.LoadFile(dir.file("View_ReSize/a.jpg.bmp")), 0);
        Dib preview;
        ASSERT_EQ(engine.Copy(preview, ImageForm::Source), 0);
        // At a height of 80 a 3:2 picture is 120 wide, which leaves (144 - 120) / 2 = 12 columns
        // on each side. Column 0 at half height therefore lies in the margin, and the tolerance of
        // 0 asks for exactly the margin colour.
        EXPECT_EQ(NearColor(preview.pixel(0, 40), ColorRefToQuad(QL_MARGIN_COLOR), 0),
                  c.fittedPreviewHasMargins);
    }
    // An edited copy that is gone, or a folder given in its place, makes the call return false.
    EXPECT_FALSE(run.reconvertShownPreview(dir.file("Edit/gone.jpg.bmp"), EditKind::Edit));
    EXPECT_FALSE(run.reconvertTheRest(dir.file("Edit"), EditKind::Edit));
}

}  // namespace
