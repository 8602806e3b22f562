#pragma once

// Wizard jobs for tests: the conversion leaves a work picture of every path
// (and a sub-folder) in each work folder the settings name and converts a
// set number; the save (and what comes before it) records its counts and
// answers with a set result.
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
        if (result.converted > 0)
            result.inportDirName = inportDirName;
        return result;
    }
    bool prepareSave(int convertedCount) override
    {
        prepared.push_back(convertedCount);
        return prepareResult;
    }
    int save(int convertedCount, int convertCount) override
    {
        savedCounts.emplace_back(convertedCount, convertCount);
        if (duringJob)
            duringJob();
        return saveResult;
    }

    std::vector<std::string> converted;
    // -1: every path converts.
    int convertResult = -1;
    std::optional<std::string> inportDirName = "/photos/taken";
    int saveResult = 1;
    // What prepareSave answers, and the convertedCount of each call.
    bool prepareResult = true;
    std::vector<int> prepared;
    // (convertedCount, convertCount) of each save.
    std::vector<std::pair<int, int>> savedCounts;
    std::function<void()> duringJob;

private:
    const SettingsFile& m_settings;
};
