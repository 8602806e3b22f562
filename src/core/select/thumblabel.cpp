/*
 * Fits labels by trial: both functions build growing prefixes and ask the caller's width function
 * until a limit is reached. ShortenLabel inserts an ellipsis, BreakLabel a line break.
 */
#include "select/thumblabel.h"

#include "util/pathutil.h"

std::string ShortenLabel(std::string_view text, bool withExtension, int measure,
                         std::size_t startLength, const TextWidth& width)
{
    if (width(text) <= measure)
        return std::string(text);
    const std::size_t dot = withExtension ? PathExtension(text) : text.size();
    const std::string_view base = text.substr(0, dot);
    const std::string_view extension = text.substr(dot);
    for (std::size_t n = startLength; n < text.size(); ++n) {
        const std::size_t cut = DbcsPrefixLength(base, n, CodePage::Utf8);
        std::string candidate(base.substr(0, cut));
        candidate += "...";
        candidate += extension;
        // The first candidate to reach the width is taken, even if it overshoots measure.
        if (width(candidate) >= measure - 1)
            return candidate;
    }
    return std::string(text);
}

std::string BreakLabel(std::string_view label, int limit, const TextWidth& width)
{
    if (HasDoubleByte(label, CodePage::Utf8))
        return std::string(label);
    // At 10 pixels a character and limit 35, four characters measure 40, so the break falls after
    // the third.
    for (std::size_t i = 1; i <= label.size(); ++i) {
        if (width(label.substr(0, i)) > limit)
            return std::string(label.substr(0, i - 1)) + "\n" + std::string(label.substr(i - 1));
    }
    return std::string(label);
}
