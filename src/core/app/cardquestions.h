#pragma once

// The question a save asks before writing onto a FAT card whose short names
// cannot keep Japanese characters. The wizard asks with a message box of
// its own buttons; the command-line tool says so and answers for itself.

#include <string>
#include <utility>
#include <vector>

enum class CodePageChoice {
    Remount,     // mount the card again with code page 932, then save
    AsciiNames,  // save with names of ASCII characters alone
    GoBack,      // save nothing and return to the destination
};

struct CodePageQuestion {
    std::string caption;
    std::string text;  // what the unit would show, and the ways out
    // The mount service can mount the card again; otherwise the text holds
    // the command that does it, and Remount is not offered.
    bool canRemount = false;
    // The names the question is about, each with the name the unit would
    // show, and the command that mounts the card with code page 932 (empty
    // when none can), for a terminal's own words.
    std::vector<std::pair<std::string, std::string>> names;
    std::string command;
};

class CardQuestions {
public:
    virtual ~CardQuestions() = default;
    virtual CodePageChoice askCodePage(const CodePageQuestion& question) = 0;
};
