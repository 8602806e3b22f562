#include "platform/udisksctl.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/mounttable.h"
#include "platform/programrun.h"

namespace {

// The last line of a program's complaint: where udisksctl says what failed.
std::string LastLine(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const std::size_t end = text.rfind('\n');
    return end == std::string::npos ? text : text.substr(end + 1);
}

// Whether name is a program this process may run: a path, or a name found
// on PATH.
bool IsRunnable(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string folder(rest.substr(0, colon));
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0)
            return true;
        rest = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
    }
    return false;
}

// Where the file system on device is mounted now, from the mount table.
std::string MountPointOfDevice(const std::string& device)
{
    std::string point;
    for (const MountEntry& entry : ParseMountInfo(ReadMountInfo())) {
        if (entry.source == device)
            point = entry.mountPoint;
    }
    return point;
}

}  // namespace

UdisksCtl::UdisksCtl(std::string program) : m_program(std::move(program)) {}

bool UdisksCtl::available()
{
    return IsRunnable(m_program);
}

CardServiceReply UdisksCtl::remount(const std::string& device, const std::string& options)
{
    const CardServiceReply unmounted = run({"unmount", "--block-device", device});
    if (unmounted.result != CardServiceResult::Done)
        return unmounted;
    // A card that does not mount with the options is mounted as it was.
    CardServiceReply mounted = run({"mount", "--block-device", device, "--options", options});
    if (mounted.result != CardServiceResult::Done)
        run({"mount", "--block-device", device});
    mounted.mountPoint = MountPointOfDevice(device);
    return mounted;
}

// Once unmounted the card may be pulled out; a drive that cannot be powered
// off (a card reader built in) changes nothing about that.
CardServiceReply UdisksCtl::eject(const std::string& device)
{
    const CardServiceReply unmounted = run({"unmount", "--block-device", device});
    if (unmounted.result == CardServiceResult::Done)
        run({"power-off", "--block-device", device});
    return unmounted;
}

CardServiceReply UdisksCtl::run(const std::vector<std::string>& arguments) const
{
    const ProgramRun ran = RunProgram(m_program, arguments);
    if (!ran.started)
        return {CardServiceResult::NotAvailable, m_program + " cannot be started", {}};
    if (ran.exitStatus == 0)
        return {CardServiceResult::Done, {}, {}};
    return UdisksCtlFailure(ran.errors);
}

CardServiceReply UdisksCtlFailure(const std::string& errors)
{
    CardServiceResult result = UdisksErrorResult(errors);
    // udisksctl says so in its own words when there is no daemon or the
    // device is none of its own.
    if (result == CardServiceResult::Failed &&
        (errors.find("Error connecting to the udisks daemon") != std::string::npos ||
         errors.find("Error looking up object for device") != std::string::npos))
        result = CardServiceResult::NotAvailable;
    return {result, LastLine(errors), {}};
}
