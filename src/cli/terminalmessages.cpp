/*
 * Puts a message on one line of standard error and answers it at once, so a run does not wait at a
 * message.
 */
#include "cli/terminalmessages.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

// The boxes pad their texts with full-width blanks; a terminal line does
// without them and keeps one line.
std::string Plain(std::string_view text)
{
    constexpr std::string_view wideBlank = "　";
    std::string plain;
    for (std::size_t i = 0; i < text.size();) {
        // Compares whole characters, as the wide blank takes several bytes in UTF-8. A run of
        // breaks and wide blanks leaves one space: "A", a line break, two wide blanks and "B"
        // become "A B".
        const bool wide = text.substr(i, wideBlank.size()) == wideBlank;
        if (wide || text[i] == '\n') {
            if (!plain.empty() && plain.back() != ' ')
                plain += ' ';
            i += wide ? wideBlank.size() : 1;
        } else {
            plain += text[i];
            ++i;
        }
    }
    // Cuts the spaces at both ends; a text of blanks alone becomes empty.
    const std::size_t first = plain.find_first_not_of(' ');
    const std::size_t last = plain.find_last_not_of(' ');
    return first == std::string::npos ? "" : plain.substr(first, last - first + 1);
}

}  // namespace

MessageAnswer TerminalMessages::show(const Message& message)
{
    std::fprintf(stderr, "quillane-cli: %s: %s\n", Plain(message.caption).c_str(),
                 Plain(message.text).c_str());
    return message.buttons == MessageButtons::AbortRetryIgnore ? MessageAnswer::Abort
                                                               : MessageAnswer::Ok;
}
