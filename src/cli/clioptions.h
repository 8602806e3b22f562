#pragma once

// The arguments of one command: "--name value" options among plain operands.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/commands.h"

class CliOptions {
public:
    // Reads args; every option named in valueOptions takes the next argument
    // as its value, those in flagOptions take none. An unknown option or one
    // without a value is an error.
    CliOptions(CommandArgs args, std::initializer_list<std::string_view> valueOptions,
               std::initializer_list<std::string_view> flagOptions = {});

    bool ok() const { return m_error.empty(); }
    // What was wrong with the arguments, one line.
    const std::string& error() const { return m_error; }
    const std::vector<std::string>& operands() const { return m_operands; }
    std::optional<std::string> value(const std::string& name) const;
    // True when the flag was given.
    bool flag(const std::string& name) const { return m_flags.contains(name); }
    // The option as a whole number; fallback when absent, nullopt when not a number.
    std::optional<int> intValue(const std::string& name, int fallback) const;

private:
    std::vector<std::string> m_operands;
    std::map<std::string, std::string> m_values;
    std::set<std::string> m_flags;
    std::string m_error;
};

// Parses "WIDTHxHEIGHT" with both sides positive.
bool ParseSize(const std::string& text, int& width, int& height);

// The scaling mode of --mode: 1 fit with margins (also when absent), 2
// stretch, 3 fit without margins; nothing for any other value.
std::optional<int> ScalingModeOption(const CliOptions& options);
// What is wrong with a --mode that ScalingModeOption refused.
inline constexpr const char* kBadModeText =
    "--mode takes 1 (fit with margins), 2 (stretch) or 3 (fit without margins)";
