#include "cli/commands.h"

#include <array>

std::span<const CliCommand> CliCommands() {
    static const std::array<CliCommand, 3> commands = {{
        {"info", "FILE  print WIDTHxHEIGHT BITS of the upright picture", RunInfoCommand},
        {"kind", "SRC DST --kind N [--mode M]  convert to image kind N (BMP)", RunKindCommand},
        {"thumbs", "--size WxH [--mode M] --out DIR FILE...  one thumbnail BMP per picture",
         RunThumbsCommand},
    }};
    return commands;
}
