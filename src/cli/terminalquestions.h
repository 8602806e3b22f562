#pragma once

// The save's questions on the terminal, or answered by the command's
// options where there is no one to ask.

#include <cstdio>

#include "app/savequestions.h"

enum class OverwritePolicy { Ask, All, Skip };

class TerminalQuestions : public SaveQuestions {
public:
    // Questions are read from in and asked on standard error. When nobody
    // answers (interactive false), a name the unit cannot read is cut as the
    // automatic renaming would, and said so.
    TerminalQuestions(OverwritePolicy overwrite, std::FILE* in, bool interactive);

    std::optional<RenameAnswer> askNewName(const RenameRequest& request) override;
    OverwriteAnswer askOverwrite(const std::string& message, const std::string& fileName,
                                 const RenameRequest& saveAs) override;

private:
    // One line typed by the user, without its end; nothing at end of input.
    std::optional<std::string> readLine() const;

    OverwritePolicy m_overwrite;
    std::FILE* m_in;
    bool m_interactive;
};
