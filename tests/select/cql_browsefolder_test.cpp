/*
 * Runs the folder tree of CQL_BrowseFolder over a small desktop laid out in a temporary folder.
 * BuildTree comes first and returns the folder it reopened from the settings, or null when none is
 * remembered. OnItemExpanding then fills a node's children, and OnSelChanging followed by
 * OnSelChanged makes a choice that is written to the settings. LoadFolderImages gathers the
 * pictures of a node for GetFolderImages, while ListPictureFiles lists a folder without a tree.
 * The settings belong to the fixture and outlast a model, so a second model plays the next program
 * start.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "imaging/cbqeffect.h"
#include "imaging/copgjpeg.h"
#include "picturefixtures.h"
#include "select/cql_browsefolder.h"
#include "select/eexception.h"
#include "tempdir.h"

namespace fs = std::filesystem;

namespace {

// A desktop in a temporary folder: home with documents, pictures and a
// desktop folder, a fixed volume, a card that is not in its slot and a
// network mount.
class BrowseFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No "card" folder is made, although locations lists a volume there; that is what makes
        // the card absent.
        for (const char* folder : {"home/Documents/A/B/C", "home/Pictures", "home/Desktop/Trip",
                                   "vol/Photos/2004", "nas/share", "tmp"})
            fs::create_directories(dir.path() / folder);
        // Containers are unpacked into this folder, so their copies stay inside the test's own
        // directory.
        settings.writeString(Setting::TmpDirName, dir.file("tmp"));
    }

    FolderLocations locations() const
    {
        FolderLocations places;
        places.homeFolder = dir.file("home");
        // The trailing slash is there although the other folders have none; the Documents node
        // must still be recognised and get FIF_MYDOCUMENTS.
        places.documentsFolder = dir.file("home/Documents/");
        places.picturesFolder = dir.file("home/Pictures");
        places.desktopFolder = dir.file("home/Desktop");
        // The function captures the fixture, so a model holding it must not outlive the test. The
        // network mount sits between two local volumes, and the model has to sort it out by kind.
        places.volumes = [this] {
            return std::vector<Volume>{
                {dir.file("card/"), "リムーバブル ディスク", VolumeKind::Removable},
                {dir.file("nas/"), "ネットワーク ドライブ", VolumeKind::Network},
                {dir.file("vol/"), "ローカル ディスク", VolumeKind::Fixed},
            };
        };
        return places;
    }

    std::unique_ptr<CQL_BrowseFolder> model()
    {
        return std::make_unique<CQL_BrowseFolder>(locations(), settings, engine);
    }

    // Looks at direct children only, and a node such as the computer has none until it is
    // expanded, so expand the parent first. The item stays owned by its parent; null means no such
    // name.
    static FolderItem* child(FolderItem* item, const std::string& displayName)
    {
        for (const auto& c : item->children) {
            if (c->displayName == displayName)
                return c.get();
        }
        return nullptr;
    }

    // Follows the order of a real selection: ask first, then report. A failing ASSERT leaves just
    // this helper, so the test goes on without the selection having been made.
    static void choose(CQL_BrowseFolder& browse, FolderItem* item)
    {
        ASSERT_TRUE(browse.OnSelChanging(item));
        browse.OnSelChanged(item);
    }

    // Members are built in the order they are declared, and settings takes its path from dir, so
    // dir has to stay first.
    TempDir dir;
    SettingsFile settings{dir.file("Quillane.ini")};
    CBQEffect engine;
};

}  // namespace

TEST_F(BrowseFolderTest, AFirstStartFillsTheTopLevelAndSelectsNothing)
{
    auto browse = model();
    EXPECT_EQ(browse->BuildTree(1), nullptr);
    std::vector<std::string> names;
    for (const auto& c : browse->root()->children)
        names.push_back(c->displayName);
    // "Trip" is there because the contents of the desktop folder are shown at the top level, not
    // the folder itself.
    EXPECT_EQ(names, (std::vector<std::string>{"home", "Documents", "Pictures", "Trip",
                                               "コンピューター", "ネットワーク"}));
    EXPECT_EQ(browse->root()->data.flags, 0x30001u);
    EXPECT_TRUE(child(browse->root(), "Documents")->data.flags & FIF_MYDOCUMENTS);
    // The button appears while the node is still empty: its children are looked up at the first
    // expansion, not while the tree is built.
    EXPECT_TRUE(child(browse->root(), "コンピューター")->hasExpandButton());
    EXPECT_TRUE(child(browse->root(), "コンピューター")->children.empty());
}

TEST_F(BrowseFolderTest, AFolderBelowTheDocumentsFolderIsReopenedByItsNames)
{
    const struct {
        const char* path;
        const char* name;
    } cases[] = {{"home/Documents/A/B", "B"}, {"home/Documents/A/B/C", "C"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        settings.writeString(Setting::LatestOpenDirectory, dir.file(c.path));
        settings.writeString(Setting::LatestOpenFolderName, c.name);
        // The path also lies below the home folder, so the stored attribute tells the model to go
        // through the Documents node, which the check on expanded confirms. The two cases differ
        // in depth, two and three levels below Documents.
        settings.writeInt(Setting::LatestOpenDirAttr, FIF_PATHFOLDER | FIF_MYDOCUMENTS);
        auto browse = model();
        FolderItem* selected = browse->BuildTree(1);
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(selected->parsingName, dir.file(c.path));
        EXPECT_TRUE(child(browse->root(), "Documents")->expanded);
    }
}

TEST_F(BrowseFolderTest, AChosenFolderIsWrittenAndReopenedAtTheNextStart)
{
    {
        auto browse = model();
        browse->BuildTree(1);
        FolderItem* computer = child(browse->root(), "コンピューター");
        ASSERT_TRUE(browse->OnItemExpanding(computer));
        // A volume is shown as its name with the root in brackets, without the trailing slash the
        // root itself has.
        FolderItem* volume = child(computer, "ローカル ディスク (" + dir.file("vol") + ")");
        ASSERT_NE(volume, nullptr);
        EXPECT_TRUE(volume->data.flags & FIF_DRIVE);
        choose(*browse, volume);
        // A volume root keeps its trailing separator.
        EXPECT_EQ(settings.readString(Setting::LatestOpenDirectory), dir.file("vol/"));

        // Expanding goes level by level, since child finds "Photos" and then "2004" only once
        // their parents have been filled.
        browse->OnItemExpanding(volume);
        FolderItem* photos = child(volume, "Photos");
        browse->OnItemExpanding(photos);
        choose(*browse, child(photos, "2004"));
        EXPECT_EQ(settings.readString(Setting::LatestOpenDirectory), dir.file("vol/Photos/2004"));
        EXPECT_EQ(settings.readString(Setting::LatestOpenFolderName), "2004");
    }
    auto browse = model();
    FolderItem* selected = browse->BuildTree(1);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->parsingName, dir.file("vol/Photos/2004"));
    // Reopening has to expand the way down to the folder, from the computer to "Photos", or the
    // selected item would be hidden.
    EXPECT_TRUE(selected->parent->expanded);
    EXPECT_TRUE(child(browse->root(), "コンピューター")->expanded);
}

TEST_F(BrowseFolderTest, ACardNotInItsSlotShowsUntilItIsExpanded)
{
    auto browse = model();
    browse->BuildTree(1);
    FolderItem* computer = child(browse->root(), "コンピューター");
    browse->OnItemExpanding(computer);
    FolderItem* card = child(computer, "リムーバブル ディスク (" + dir.file("card") + ")");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->hasExpandButton());
    // Expanding is the moment the folder is really read. Nothing is found, so the button goes away
    // and the node stays empty.
    browse->OnItemExpanding(card);
    EXPECT_TRUE(card->children.empty());
    EXPECT_FALSE(card->hasExpandButton());
    // The network mount is under the network node, not the computer.
    EXPECT_EQ(computer->children.size(), 2u);
    FolderItem* network = child(browse->root(), "ネットワーク");
    browse->OnItemExpanding(network);
    ASSERT_EQ(network->children.size(), 1u);
    EXPECT_TRUE(network->children[0]->data.flags & FIF_NETWORK);
}

TEST_F(BrowseFolderTest, FolderPicturesIncludeHiddenOnesAndUnpackedContainers)
{
    const fs::path photos = dir.path() / "home/Pictures";
    const std::string jpeg = MakeJpeg(GradientDib(32, 24));
    WriteFile((photos / "b.jpg").string(), jpeg);
    // Hidden by its leading dot and with its extension in capitals, so both the hidden rule and
    // the case of the extension are tried.
    WriteFile((photos / ".hidden.JPG").string(), jpeg);
    WriteFile((photos / "notes.txt").string(), "text");
    WriteFile(dir.file("in.jpg"), jpeg);
    ASSERT_EQ(TheOpgJpeg().MakeContainer(dir.file("in.jpg"), (photos / "Photo.OPG").string()), 1);
    // A pipe and a folder with picture names must both be left out: the name is not enough, it has
    // to be a regular file.
    ASSERT_EQ(mkfifo((photos / "pipe.jpg").c_str(), 0600), 0);
    fs::create_directories(photos / "folder.jpg");

    auto browse = model();
    browse->BuildTree(1);
    FolderItem* pictures = child(browse->root(), "Pictures");
    EXPECT_EQ(browse->LoadFolderImages(pictures), 1);
    std::vector<std::string> paths;
    for (const CImgFileInf& record : browse->GetFolderImages())
        paths.push_back(record.GetPath());
    // The container is listed by its unpacked copy in the temporary folder. The order is that of
    // whole paths: '.' (0x2E) before 'b' (0x62), and home before tmp.
    EXPECT_EQ(paths,
              (std::vector<std::string>{(photos / ".hidden.JPG").string(),
                                        (photos / "b.jpg").string(), dir.file("tmp/Photo.OPG")}));
    // The copy is compared over the length of the JPEG alone, so bytes after the picture do not
    // matter.
    EXPECT_EQ(ReadFile(dir.file("tmp/Photo.OPG")).substr(0, jpeg.size()), jpeg);

    std::vector<CImgFileInf> listed;
    // ListPictureFiles differs on two points: the hidden picture is left out, and the container
    // keeps its own path. "Photo.OPG" follows "b.jpg" because case is folded; by plain bytes 'P'
    // (0x50) would come before 'b' (0x62).
    EXPECT_EQ(ListPictureFiles(engine, photos.string(), listed), 1);
    paths.clear();
    for (const CImgFileInf& record : listed)
        paths.push_back(record.GetPath());
    EXPECT_EQ(paths, (std::vector<std::string>{(photos / "b.jpg").string(),
                                               (photos / "Photo.OPG").string()}));
}

TEST_F(BrowseFolderTest, AFolderOfFoldersHoldsNoPictures)
{
    auto browse = model();
    browse->BuildTree(1);
    FolderItem* documents = child(browse->root(), "Documents");
    EXPECT_EQ(browse->LoadFolderImages(documents), 0);
    EXPECT_EQ(browse->GetImageCount(), 0);
    std::vector<CImgFileInf> listed;
    EXPECT_EQ(ListPictureFiles(engine, dir.file("home/Documents"), listed), 0);
    // A missing folder gives 0 like one without pictures, with no exception.
    EXPECT_EQ(ListPictureFiles(engine, dir.file("missing"), listed), 0);
}

TEST_F(BrowseFolderTest, NoVolumeAtAllIsASystemError)
{
    FolderLocations places = locations();
    places.volumes = [] { return std::vector<Volume>{}; };
    // The constructor itself throws, so the volumes are asked for before BuildTree is ever called.
    EXPECT_THROW(CQL_BrowseFolder(places, settings, engine), ESystemError);
}

TEST_F(BrowseFolderTest, NamesThatLookLikePatternsOrHoldBlanksAreListedAsTheyAre)
{
    const fs::path photos = dir.path() / "home/Pictures";
    // "*.jpg" and "a[1].jpg" would match other files, or none, if names were treated as patterns;
    // a blank and a line break would split them if read as text lines.
    const std::vector<std::string> names = {"*.jpg", "a[1].jpg", "b .jpg", "c\n.jpg", "d.jpg "};
    for (const std::string& name : names)
        WriteFile((photos / name).string(), MakeJpeg(GradientDib(16, 16)));
    auto browse = model();
    browse->BuildTree(1);
    ASSERT_EQ(browse->LoadFolderImages(child(browse->root(), "Pictures")), 1);
    std::vector<std::string> listed;
    // Cuts off the folder and the slash after it, leaving the bare name.
    for (const CImgFileInf& record : browse->GetFolderImages())
        listed.push_back(record.GetPath().substr(photos.string().size() + 1));
    // "d.jpg " has no picture extension.
    EXPECT_EQ(listed, (std::vector<std::string>{"*.jpg", "a[1].jpg", "b .jpg", "c\n.jpg"}));
}

TEST_F(BrowseFolderTest, AFolderWithALineBreakInItsNameIsRememberedWithoutAddingKeys)
{
    // One folder whose name, written unchanged into an ini file, would end the line, open a
    // section and set TmpDirName to nothing.
    fs::create_directories(dir.path() / "home/Pictures/x\n[ProgramData]\nTmpDirName=");
    auto browse = model();
    browse->BuildTree(1);
    FolderItem* pictures = child(browse->root(), "Pictures");
    choose(*browse, pictures);
    browse->OnItemExpanding(pictures);
    ASSERT_EQ(pictures->children.size(), 1u);
    choose(*browse, pictures->children[0].get());
    browse->SaveHistory();
    EXPECT_EQ(settings.readString(Setting::LatestOpenDirectory),
              dir.file("home/Pictures/x\n[ProgramData]\nTmpDirName="));
    EXPECT_EQ(settings.readString(Setting::TmpDirName), dir.file("tmp"));
    // The name reads back whole, yet the raw file has no line break after the x, so the break must
    // be stored in an escaped form.
    EXPECT_EQ(ReadFile(settings.path()).find("x\n"), std::string::npos);
}

TEST_F(BrowseFolderTest, LeavingBeforeAnyChoiceKeepsTheRememberedFolderAsItWas)
{
    const int attributes = static_cast<int>(FIF_PATHFOLDER | FIF_MYDOCUMENTS);
    // This folder does not exist, so the tree cannot select it. SaveHistory must then leave the
    // three remembered values alone instead of storing an empty choice, so the folder can be
    // reopened if it comes back.
    settings.writeString(Setting::LatestOpenDirectory, dir.file("home/Documents/gone"));
    settings.writeString(Setting::LatestOpenFolderName, "gone");
    settings.writeInt(Setting::LatestOpenDirAttr, attributes);
    auto browse = model();
    browse->BuildTree(1);
    browse->SaveHistory();
    EXPECT_EQ(settings.readString(Setting::LatestOpenDirectory), dir.file("home/Documents/gone"));
    EXPECT_EQ(settings.readString(Setting::LatestOpenFolderName), "gone");
    EXPECT_EQ(settings.readInt(Setting::LatestOpenDirAttr), attributes);
}
