#pragma once

// Wizard jobs for tests: the conversion leaves a work picture of every path
// (and a sub-folder) in each work folder the settings name and converts a
// set number (the first ones); the save (and what comes before it) records
// what it was given and answers with a set result.
// During either run, duringJob is called, as a run lets events through.

#include <filesystem>
#include <functional>

#include "app/settingsfile.h"
#include "app/wizardjobs.h"
#include "tempdir.h"

class FakeJobs : public WizardJobs {
public:
    explicit FakeJobs(const SettingsFile& settings) : m_settings(settings) {}

    ConversionResult convert(const std::vector<std::string>& paths) override
    {
        converted = paths;
        for (const StringSetting& key :
             {Setting::ReSizeDirName, Setting::FullSizeDirName, Setting::ViewReSizeDirName,
              Setting::ViewFullSizeDirName, Setting::EditDirName}) {
            const std::filesystem::path folder = m_settings.readString(key);
            for (const std::string& path : paths)
                WriteFile(folder / (std::filesystem::path(path).filename().string() + ".bmp"),
                          "BM");
            std::filesystem::create_directories(folder / "sub");
        }
        if (duringJob)
            duringJob();
        ConversionResult result;
        result.converted = convertResult < 0 ? static_cast<int>(paths.size()) : convertResult;
        for (const std::string& path : paths) {
            const bool made = static_cast<int>(result.workNames.size()) < result.converted;
            result.workNames.push_back(
                made ? std::filesystem::path(path).filename().string() + ".bmp" : "");
        }
        if (result.converted > 0)
            result.inportDirName = inportDirName;
        result.leftOut = leftOut;
        return result;
    }
    bool prepareSave(const std::vector<std::string>& workNames) override
    {
        prepared.push_back(workNames);
        return prepareResult;
    }
    SaveResult save(const std::vector<std::string>& workNames, int convertCount) override
    {
        savedCounts.emplace_back(static_cast<int>(workNames.size()), convertCount);
        savedPictures.push_back(workNames);
        if (duringJob)
            duringJob();
        return saveResult;
    }
    void cancel() override { ++cancels; }

    std::vector<std::string> converted;
    // -1: every path converts.
    int convertResult = -1;
    std::optional<std::string> inportDirName = "/photos/taken";
    // The paths the conversion reports it could not convert.
    std::vector<std::string> leftOut;
    SaveResult saveResult = SaveResult::Saved;
    // What prepareSave answers, and the work names of each call.
    bool prepareResult = true;
    std::vector<std::vector<std::string>> prepared;
    // (pictures saved, convertCount) of each save, and the work names saved.
    std::vector<std::pair<int, int>> savedCounts;
    std::vector<std::vector<std::string>> savedPictures;
    int cancels = 0;
    std::function<void()> duringJob;

private:
    const SettingsFile& m_settings;
};
