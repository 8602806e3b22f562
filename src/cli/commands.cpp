#include "cli/commands.h"

#include <array>

std::span<const CliCommand> CliCommands() {
    static const std::array<CliCommand, 0> commands = {};
    return commands;
}
