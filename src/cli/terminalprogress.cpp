/*
 * Prints a counted line for each picture and reports a received signal as a cancelled run.
 */
#include "cli/terminalprogress.h"

#include <cstdio>

#include "cli/cancelsignals.h"

void TerminalProgress::setFileName(const std::string& name)
{
    std::fprintf(stderr, "quillane-cli: %s %d/%d %s\n", m_verb.c_str(), ++m_shown, m_maximum,
                 name.c_str());
}

bool TerminalProgress::isCancelled()
{
    return CancelSignals::received() != 0;
}
