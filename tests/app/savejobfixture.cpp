/*
 * Builds the folders, settings and pictures a save needs and runs a SaveJob on them. The
 * constructor points the settings at folders inside the temporary directory, and addWorkPicture
 * fills the work folders and notes the names. save() hands those names to a new job and keeps its
 * results for the test to check.
 */
#include "savejobfixture.h"

#include <algorithm>
#include <filesystem>

#include "picturefixtures.h"
#include "workfoldersettings.h"

SaveJobTest::SaveJobTest()
{
    UseWorkFolders(settings, dir.path(), {kReSizeFolder, kFullSizeFolder, kEditFolder});
    for (const char* folder : {"photos", "pc", "card", "data/Frame"})
        std::filesystem::create_directories(dir.file(folder));
    write(kHistoryData, "InportDirName", "photos");
    write(kHistoryData, "ExportPcDirName", "pc");
    settings.writeString(kProgramData, "CurDirName", dir.file("data") + "/");
    settings.writeInt(kHistoryData, "SaveType", 2);
    settings.writeInt(kHistoryData, "ReNameType", 0);

    Dib frame = SolidDib(444, 240, kBlue);
    // Leaves a blue border 10 pixels wide around an inner field of 424 by 220.
    for (int y = 10; y < 230; ++y)
        for (int x = 10; x < 434; ++x)
            frame.setPixel(x, y, RgbQuad{0xCA, 0xC4, 0xC1, 0});
    savePicture(frame, dir.file("data/Frame/NAVI_Opening_Frame.bmp"));
}

void SaveJobTest::write(std::string_view section, std::string_view key, const char* folder)
{
    settings.writeString(section, key, dir.file(folder));
}

void SaveJobTest::savePicture(const Dib& dib, const std::string& path)
{
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(engine.SetDib(&dib), 0);
    ASSERT_EQ(engine.SaveImage(path, QL_FORMAT_BMP, ImageForm::Source, 0), 0);
}

void SaveJobTest::addWorkPicture(const std::string& workName, int fittedWidth)
{
    savePicture(SolidDib(fittedWidth, 240, kRed), dir.file("ReSize/" + workName));
    savePicture(SolidDib(444, 240, kGreen), dir.file("FullSize/" + workName));
    workNames.push_back(workName);
}

bool SaveJobTest::save(int converted, ProgressSink& progress)
{
    SaveJob job(engine, container, settings, questions, sink);
    job.setBeforeCopy(beforeCopy);
    std::vector<std::string> names = workNames;
    // Takes at most the first converted names: 5 with two pictures added keeps both, 0 keeps none.
    names.resize(std::min(static_cast<std::size_t>(converted), names.size()));
    saveResult = job.run(names, converted, progress);
    written = job.writtenFiles();
    outcomes = job.outcomes();
    return saveResult == SaveResult::Saved;
}

bool SaveJobTest::save(int converted)
{
    CountingProgress progress;
    return save(converted, progress);
}

Dib SaveJobTest::load(const std::string& path)
{
    EXPECT_EQ(engine.LoadFile(path), 0) << path;
    // Without a bitmap the result is an empty Dib, so a check of its width fails instead of
    // crashing.
    return engine.CreateBitmapHandle(ImageForm::Source).value_or(Dib());
}
