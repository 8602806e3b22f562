#pragma once

// The two long runs the wizard starts: the conversion of the selected
// pictures into work pictures, and the save of the converted pictures. Until
// those runs are part of the program, this base converts and saves nothing.

#include <string>
#include <vector>

class WizardJobs {
public:
    virtual ~WizardJobs() = default;

    // Converts the pictures into work pictures; returns how many were
    // converted (0 also when the user cancelled).
    virtual int convert(const std::vector<std::string>& paths);
    // Saves the converted pictures to the chosen destination; 1 when every
    // one arrived, 0 otherwise (the run has told the user why).
    virtual int save(int convertedCount);
};
