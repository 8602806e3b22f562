/*
 * Neutral defaults: prepareSave lets the wizard go on, and save's 0 reads as nothing written.
 */
#include "app/wizardjobs.h"

ConversionResult WizardJobs::convert(const std::vector<std::string>&)
{
    return {};
}

int WizardJobs::save(int, int)
{
    return 0;
}

bool WizardJobs::prepareSave(int)
{
    return true;
}

SaveSummary WizardJobs::lastSave() const
{
    return {};
}
