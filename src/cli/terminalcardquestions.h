#pragma once

// The card's code-page question on the terminal: nobody is asked. The tool
// says what the unit would show and how to mount the card so that it keeps
// the names, and saves with ASCII names, which the renaming rules then make
// (cut automatically, or asked for, as the tool's options say).

#include "app/cardquestions.h"

class TerminalCardQuestions : public CardQuestions {
public:
    CodePageChoice askCodePage(const CodePageQuestion& question) override;
};
