#include "app/wizardjobs.h"

int WizardJobs::convert(const std::vector<std::string>&)
{
    return 0;
}

int WizardJobs::save(int)
{
    return 0;
}
