#pragma once

// The two long runs the wizard starts: the conversion of the selected
// pictures into work pictures, and the save of the converted pictures. Until
// those runs are part of the program, this base converts and saves nothing.

#include <string>
#include <vector>

#include "app/conversionrun.h"
#include "app/savesummary.h"

class WizardJobs {
public:
    virtual ~WizardJobs() = default;

    // Converts the pictures into work pictures. The result tells how many
    // were converted (0 also when the user cancelled) and, once one was,
    // the folder the pictures came from.
    virtual ConversionResult convert(const std::vector<std::string>& paths);
    // Saves up to convertedCount converted pictures to the destination the
    // settings name; convertCount is the number of pictures the conversion
    // took in. Returns 1 when at least one wallpaper was written, else 0
    // (the run has told the user why where there was a failure).
    virtual int save(int convertedCount, int convertCount);
    // Before the save, once its space is tested: the questions the
    // destination raises (a card whose short names lose the names' Japanese
    // characters). False when the user chose to stay on the destination
    // page; the next save follows the choice.
    virtual bool prepareSave(int convertedCount);
    // What the last save wrote.
    virtual SaveSummary lastSave() const;
};
