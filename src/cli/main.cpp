// quillane-cli: the wizard's core from the command line, for people who script.
#include <cstdio>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/exitstatus.h"

namespace {

// The command lines come from the same table that main() searches, so a command added there
// appears in the help by itself; only help is written out here.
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
        // Name and usage are printed by length, so they need not end in a NUL; the precision of
        // %.*s is read as an int, hence the casts.
        std::fprintf(out, "  %.*s %.*s\n", static_cast<int>(command.name.size()),
                     command.name.data(), static_cast<int>(command.usage.size()),
                     command.usage.data());
    }
    std::fputs(
        "\n"
        "Exit status:\n"
        "  0    done: every photo became a wallpaper; opg check: the container is sound\n"
        "  1    failed: no photo became a wallpaper, or the file could not be made or read;\n"
        "       opg check: the container breaks a rule\n"
        "  2    the arguments make no request (unknown command or option, a missing value,\n"
        "       --card not the mount point of a mounted volume, or the computer's own disk)\n"
        "  3    make: some photos became wallpapers, others did not (each is named on\n"
        "       standard error with its reason)\n"
        "  4    make --eject: every photo became a wallpaper, but the card could not be\n"
        "       taken out (in use, not allowed, or no udisks); it stays mounted\n"
        "  128+N  stopped by signal N after cleaning up: 130 Ctrl+C, 143 SIGTERM, 129 SIGHUP\n",
        out);
}

}  // namespace

int main(int argc, char* argv[])
{
    // A missing argument counts as an empty name, which gets the usage text and status 2 without a
    // complaint about an unknown command.
    const std::string_view name = argc >= 2 ? argv[1] : "";
    if (name == "help" || name == "--help" || name == "-h") {
        PrintUsage(stdout);
        return 0;
    }
    // A command receives what follows its name: for "opg check X" that is "check" and "X". No name
    // in the table may be empty, since it would match a missing argument and argc - 2 would wrap
    // around.
    for (const CliCommand& command : CliCommands()) {
        if (command.name == name)
            return command.run(CommandArgs(argv + 2, static_cast<std::size_t>(argc - 2)));
    }
    if (!name.empty())
        std::fprintf(stderr, "quillane-cli: unknown command '%s'\n\n", argv[1]);
    PrintUsage(stderr);
    return kExitBadUsage;
}
