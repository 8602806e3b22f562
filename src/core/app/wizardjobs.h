#pragma once

// The two long runs the wizard starts: the conversion of the selected
// pictures into work pictures, and the save of the converted pictures. Until
// those runs are part of the program, this base converts and saves nothing.

#include <string>
#include <vector>

#include "app/conversionrun.h"
#include "app/savejob.h"
#include "app/savesummary.h"

class WizardJobs {
public:
    virtual ~WizardJobs() = default;

    // Converts the pictures into work pictures. The result tells how many
    // were converted (0 also when the user cancelled), their work names and,
    // once one was, the folder the pictures came from.
    virtual ConversionResult convert(const std::vector<std::string>& paths);
    // Saves the work pictures named workNames, those of the conversion in
    // hand, to the destination the settings name; convertCount is the
    // number of pictures the conversion took in. The run has told the user
    // why where there was a failure.
    virtual SaveResult save(const std::vector<std::string>& workNames, int convertCount);
    // Asks a run in progress to stop after the current picture, as its
    // Cancel button does.
    virtual void cancel() {}
    // Before the save, once its space is tested: the questions the
    // destination raises (a card whose short names lose the names' Japanese
    // characters) for the pictures named workNames. False when the user
    // chose to stay on the destination page; the next save follows the
    // choice.
    virtual bool prepareSave(const std::vector<std::string>& workNames);
    // What the last save wrote.
    virtual SaveSummary lastSave() const;
};
