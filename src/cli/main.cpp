// quillane-cli: the wizard's core from the command line, for people who script.
#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] =
    "Usage: quillane-cli COMMAND [ARGUMENTS]\n"
    "\n"
    "Turns pictures into wallpapers for the car-navigation unit.\n"
    "\n"
    "Commands:\n"
    "  help      show this text\n";

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2 || std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    std::fprintf(stderr, "quillane-cli: unknown command '%s'\n\n%s", argv[1], kUsage);
    return 2;
}
