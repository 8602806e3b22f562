#pragma once

// The commands of quillane-cli, one function each. Each takes the arguments
// after its own name and returns the process's exit status.

#include <span>
#include <string_view>

using CommandArgs = std::span<char* const>;

struct CliCommand {
    std::string_view name;
    std::string_view usage;  // one line: the arguments and what it does
    int (*run)(CommandArgs args);
};

// The commands, each defined in its own file.
int OpgCommand(CommandArgs args);

// Every command the tool knows, in the order the usage lists them.
std::span<const CliCommand> CliCommands();

int RunInfoCommand(CommandArgs args);
int RunKindCommand(CommandArgs args);
int RunThumbsCommand(CommandArgs args);
int RunMakeCommand(CommandArgs args);
int RunJpegCommand(CommandArgs args);
int RunWallpaperCommand(CommandArgs args);
