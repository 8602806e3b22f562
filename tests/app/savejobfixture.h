#pragma once

// Work folders holding converted pictures, a PC folder and a card, as the
// wizard leaves them before a save, and the save job run on them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/savejob.h"
#include "app/settingsfile.h"
#include "countingprogress.h"
#include "folderwaits.h"
#include "imaging/cbqeffect.h"
#include "imaging/copgjpeg.h"
#include "recordingsink.h"
#include "scriptedquestions.h"
#include "tempdir.h"

class SaveJobTest : public ::testing::Test {
protected:
    SaveJobTest();

    // Names the folder inside the test's folder under the key.
    void write(std::string_view section, std::string_view key, const char* folder);
    void savePicture(const Dib& dib, const std::string& path);
    // A converted picture: fitted work pictures red, stretched ones green.
    void addWorkPicture(const std::string& workName, int fittedWidth = 360);

    // Runs the save of a conversion that took in `converted` pictures and
    // converted those added (at most `converted` of them), with beforeCopy
    // as its hook before each copy; keeps its written files and outcomes.
    // True when a file was written.
    bool save(int converted, ProgressSink& progress);
    bool save(int converted);

    Dib load(const std::string& path);

    RecordedFolderWaits folderWaits;
    TempDir dir;
    CBQEffect engine;
    COpgJpeg container;
    SettingsFile settings{dir.file("Quillane.ini")};
    ScriptedQuestions questions;
    RecordingSink sink;
    // The work names of the pictures added, in order.
    std::vector<std::string> workNames;
    SaveResult saveResult = SaveResult::NothingSaved;
    std::vector<std::string> written;
    std::function<void(const std::string&)> beforeCopy;
    std::vector<PictureOutcome> outcomes;
};
