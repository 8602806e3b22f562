#include "cli/commands.h"

#include <array>

std::span<const CliCommand> CliCommands() {
    static const std::array commands = {
        CliCommand{"opg",
                   "pack JPEG OPG | extract OPG JPEG | check OPG  opening-picture containers",
                   OpgCommand},
    };
    return commands;
}
