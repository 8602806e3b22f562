/*
 * Prints each name beside the form the unit would show, then chooses ASCII names without waiting
 * for input.
 */
#include "cli/terminalcardquestions.h"

#include <cstdio>

CodePageChoice TerminalCardQuestions::askCodePage(const CodePageQuestion& question)
{
    std::fputs(
        "quillane-cli make: the card keeps no Japanese characters in the short names the "
        "unit reads; it would show\n",
        stderr);
    for (const auto& [name, shown] : question.names)
        std::fprintf(stderr, "  %s as %s\n", name.c_str(), shown.c_str());
    std::fputs("quillane-cli make: saving with names of ASCII characters", stderr);
    // The sentence begun above is still open: it ends here when there is no mount command to
    // suggest, or goes on with one.
    if (question.command.empty())
        std::fputs("\n", stderr);
    else
        std::fprintf(stderr,
                     "; to keep the names, mount the card with code page 932 and run again:\n"
                     "  %s\n",
                     question.command.c_str());
    return CodePageChoice::AsciiNames;
}
