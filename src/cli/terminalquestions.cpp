/*
 * Answers the two questions a save can raise: a new name for a picture, and whether to replace an
 * existing file. Each answer comes from the constructor's policy and interactive flag or from a
 * line read from the input stream, while prompts and notices go to standard error. The overwrite
 * question can lead into the name question and takes its answer as a save under another name. Both
 * read the same stream, so lines are used up in the order the prompts appear.
 */
#include "cli/terminalquestions.h"

#include <string>

#include "app/savenamerules.h"
#include "util/pathutil.h"

namespace {

// Why the picture of request needs another name.
const char* WhyRenamed(const RenameRequest& request)
{
    // A taken name is reported first, even when the name is also unreadable.
    if (request.nameTaken)
        return "the name is taken by another wallpaper of this save or by a photo itself";
    std::string stem = request.formerName;
    PathRemoveExtension(stem);
    if (CheckNewStem(stem, request.charset) == StemCheck::Invalid)
        return "the unit cannot read this name on a card";
    return "the unit reads names of at most 8 bytes (4 full-width or 8 half-width characters)";
}

}  // namespace

TerminalQuestions::TerminalQuestions(OverwritePolicy overwrite, std::FILE* in, bool interactive)
    : m_overwrite(overwrite), m_in(in), m_interactive(interactive)
{
}

std::optional<std::string> TerminalQuestions::readLine() const
{
    std::string line;
    // c stays an int so that EOF differs from every byte value. Input ending in "y" without a
    // newline gives "y"; the next call then gives nothing.
    for (int c = std::fgetc(m_in); c != '\n'; c = std::fgetc(m_in)) {
        if (c == EOF)
            return line.empty() ? std::nullopt : std::optional(line);
        line += static_cast<char>(c);
    }
    return line;
}

std::optional<RenameAnswer> TerminalQuestions::askNewName(const RenameRequest& request)
{
    const char* const why = WhyRenamed(request);
    if (!m_interactive) {
        std::fprintf(stderr, "quillane-cli: %s: %s; saved as %s%s\n", request.formerName.c_str(),
                     why, request.proposedStem.c_str(), request.extension.c_str());
        return RenameAnswer{request.proposedStem, request.autoRename};
    }
    // Asked again after a name the unit cannot read, the proposal is that
    // name: offer a form the unit reads instead.
    const std::string proposal =
        CheckNewStem(request.proposedStem, request.charset) == StemCheck::Ok
            ? request.proposedStem
            : AutomaticStem(request.proposedStem, request.charset);
    std::fprintf(stderr, "%s: %s.\nNew name (without %s) [%s]: ", request.formerName.c_str(), why,
                 request.extension.c_str(), proposal.c_str());
    const std::optional<std::string> typed = readLine();
    // End of input means that no name was given, unlike an empty line, which accepts the proposal
    // shown in brackets.
    if (!typed)
        return std::nullopt;
    return RenameAnswer{typed->empty() ? proposal : *typed, request.autoRename};
}

OverwriteAnswer TerminalQuestions::askOverwrite(const std::string& /*message*/,
                                                const std::string& fileName,
                                                const RenameRequest& saveAs)
{
    if (m_overwrite == OverwritePolicy::All)
        return {OverwriteChoice::OverwriteAll, {}};
    if (m_overwrite == OverwritePolicy::Skip) {
        std::fprintf(stderr, "quillane-cli: %s exists; skipped\n", fileName.c_str());
        return {OverwriteChoice::Skip, {}};
    }
    for (;;) {
        std::fprintf(stderr,
                     "%s exists. Replace it? [y]es, [a]ll, [r]ename, [s]kip: ", fileName.c_str());
        const std::optional<std::string> typed = readLine();
        // Only the first character counts, so "yes" is y, while "Y" is asked again. An empty line
        // or the end of input skips the file.
        const char answer = typed && !typed->empty() ? (*typed)[0] : 's';
        switch (answer) {
            case 'y':
                return {OverwriteChoice::Overwrite, {}};
            case 'a':
                return {OverwriteChoice::OverwriteAll, {}};
            case 's':
                return {OverwriteChoice::Skip, {}};
            case 'r':
                // At end of input no name comes back; the overwrite question is then put again,
                // and its own read ends in a skip.
                if (const std::optional<RenameAnswer> name = askNewName(saveAs))
                    return {OverwriteChoice::SaveAs, *name};
                break;
            default:
                break;
        }
        if (!typed)
            return {OverwriteChoice::Skip, {}};
    }
}
