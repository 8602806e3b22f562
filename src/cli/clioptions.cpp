/*
 * Sorts a command's arguments into flags, options with values and operands, and turns values into
 * numbers when asked. Parsing stops at the first error and keeps what was read before it, so ok()
 * must be checked before anything else is used. Bad numbers are reported separately, by an empty
 * optional or false.
 */
#include "cli/clioptions.h"

#include <algorithm>
#include <charconv>

namespace {

std::optional<int> ToInt(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character that is no digit, so "12px" would pass as 12
    // without the end test. Overflow sets error.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

CliOptions::CliOptions(CommandArgs args, std::initializer_list<std::string_view> valueOptions,
                       std::initializer_list<std::string_view> flagOptions)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string arg = args[i];
        // A lone "--" and anything with a single dash, such as "-x", count as operands.
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            m_operands.push_back(arg);
            continue;
        }
        if (std::find(flagOptions.begin(), flagOptions.end(), arg) != flagOptions.end()) {
            m_flags.insert(arg);
            continue;
        }
        if (std::find(valueOptions.begin(), valueOptions.end(), arg) == valueOptions.end()) {
            m_error = "unknown option " + arg;
            return;
        }
        if (i + 1 == args.size()) {
            m_error = "option " + arg + " needs a value";
            return;
        }
        // The next argument is taken whatever it looks like: "--out --sd" stores "--sd" as the
        // value. A repeated option keeps its last value.
        m_values[arg] = args[++i];
    }
}

std::optional<std::string> CliOptions::value(const std::string& name) const
{
    const auto it = m_values.find(name);
    return it == m_values.end() ? std::nullopt : std::optional(it->second);
}

std::optional<int> CliOptions::intValue(const std::string& name, int fallback) const
{
    const std::optional<std::string> text = value(name);
    return text ? ToInt(*text) : std::optional(fallback);
}

bool ParseSize(const std::string& text, int& width, int& height)
{
    const std::size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    const std::optional<int> w = ToInt(std::string_view(text).substr(0, x));
    const std::optional<int> h = ToInt(std::string_view(text).substr(x + 1));
    // "640x480x2" fails because the text after the first x, "480x2", is no whole number. On
    // failure width and height stay untouched.
    if (!w || !h || *w <= 0 || *h <= 0)
        return false;
    width = *w;
    height = *h;
    return true;
}

std::optional<int> ScalingModeOption(const CliOptions& options)
{
    const std::optional<int> mode = options.intValue("--mode", 1);
    return mode && *mode >= 1 && *mode <= 3 ? mode : std::nullopt;
}
