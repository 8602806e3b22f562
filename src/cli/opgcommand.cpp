// quillane-cli opg: packs, unpacks and verifies opening-picture containers.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "imaging/copgjpeg.h"
#include "imaging/opgcheck.h"
#include "util/fileutil.h"

namespace {

// Returns the failure status as well as printing, so that callers can report and leave in one
// statement.
int Fail(const char* what, const char* path)
{
    std::fprintf(stderr, "quillane-cli opg: %s: %s\n", what, path);
    return 1;
}

int Pack(const char* jpeg, const char* opg)
{
    // Zero stands for an unreadable file as well as an empty one, which is why the message names
    // both.
    const std::uint64_t size = FileSize(jpeg);
    if (size == 0)
        return Fail("cannot read the JPEG, or it is empty", jpeg);
    if (size > COpgJpeg::kMaxJpegSize) {
        std::fprintf(stderr, "quillane-cli opg: %s: %llu bytes; a container holds at most %u\n",
                     jpeg, static_cast<unsigned long long>(size), COpgJpeg::kMaxJpegSize);
        return 1;
    }
    // Only what the unit shows goes in: what a check of the container
    // would refuse is refused here.
    const std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(jpeg, size);
    if (!bytes)
        return Fail("cannot read the JPEG", jpeg);
    // All problems are printed before the command gives up, so the user can mend the JPEG in one
    // go; no container is begun until the list is empty.
    const std::vector<std::string> problems = CheckOpeningJpeg(*bytes);
    for (const std::string& problem : problems)
        std::fprintf(stderr, "quillane-cli opg: %s: %s\n", jpeg, problem.c_str());
    if (!problems.empty())
        return 1;
    if (TheOpgJpeg().MakeContainer(jpeg, opg) != 1)
        return Fail("cannot write the container (its name must be 1 to 12 bytes in Shift-JIS)",
                    opg);
    return 0;
}

int Extract(const char* opg, const char* jpeg)
{
    if (TheOpgJpeg().ExtractJpeg(opg, jpeg) != 1)
        return Fail("not a readable container, or the JPEG cannot be written", opg);
    return 0;
}

// The findings are the result asked for and go to standard output, unlike the errors of the other
// actions. One problem is enough for status 1.
int Check(const char* opg)
{
    const std::vector<std::string> problems = CheckOpgContainer(opg);
    for (const std::string& problem : problems)
        std::printf("%s: %s\n", opg, problem.c_str());
    if (problems.empty())
        std::printf("%s: sound\n", opg);
    return problems.empty() ? 0 : 1;
}

}  // namespace

// The counts include the action itself, so pack with its two files makes 3 and check with one
// makes 2. A known action with the wrong number of files ends at the usage text, like an unknown
// one.
int OpgCommand(CommandArgs args)
{
    const std::string_view action = args.empty() ? "" : args[0];
    if (action == "pack" && args.size() == 3)
        return Pack(args[1], args[2]);
    if (action == "extract" && args.size() == 3)
        return Extract(args[1], args[2]);
    if (action == "check" && args.size() == 2)
        return Check(args[1]);
    std::fputs("usage: quillane-cli opg pack JPEG OPG | opg extract OPG JPEG | opg check OPG\n",
               stderr);
    return 2;
}
