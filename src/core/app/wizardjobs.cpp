/*
 * Fixed answers that WizardFlow gets while no jobs are set.
 */
#include "app/wizardjobs.h"

ConversionResult WizardJobs::convert(const std::vector<std::string>&)
{
    return {};
}

SaveResult WizardJobs::save(const std::vector<std::string>&, int)
{
    // Any result but Saved keeps the wizard off its completion page.
    return SaveResult::NothingSaved;
}

bool WizardJobs::prepareSave(const std::vector<std::string>&)
{
    return true;
}

SaveSummary WizardJobs::lastSave() const
{
    return {};
}
