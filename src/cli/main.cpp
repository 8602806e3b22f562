// quillane-cli: the wizard's core from the command line, for people who script.
#include <cstdio>
#include <string>
#include <string_view>

#include "cli/commands.h"

namespace {

void PrintUsage(std::FILE* out)
{
    std::fputs(
        "Usage: quillane-cli COMMAND [ARGUMENTS]\n"
        "\n"
        "Turns pictures into wallpapers for the car-navigation unit.\n"
        "\n"
        "Commands:\n"
        "  help  show this text\n",
        out);
    for (const CliCommand& command : CliCommands()) {
        std::fprintf(out, "  %.*s %.*s\n", static_cast<int>(command.name.size()),
                     command.name.data(), static_cast<int>(command.usage.size()),
                     command.usage.data());
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    const std::string_view name = argc >= 2 ? argv[1] : "";
    if (name == "help" || name == "--help" || name == "-h") {
        PrintUsage(stdout);
        return 0;
    }
    for (const CliCommand& command : CliCommands()) {
        if (command.name == name)
            return command.run(CommandArgs(argv + 2, static_cast<std::size_t>(argc - 2)));
    }
    if (!name.empty())
        std::fprintf(stderr, "quillane-cli: unknown command '%s'\n\n", argv[1]);
    PrintUsage(stderr);
    return 2;
}
