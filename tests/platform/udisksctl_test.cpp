/*
 * Runs UdisksCtl against a shell script that takes the place of udisksctl, and checks both the
 * reply and the commands that were sent. The script adds its arguments to a log, which runs()
 * reads back, and the variable FAKE_UDISKS picks the failure it plays. The script inherits the
 * environment, so a test must set that variable before it calls eject() or remount(). The last
 * test maps error names to results without starting a program.
 */
#include "platform/udisksctl.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tempdir.h"

namespace {

// A udisksctl standing in for the real one, in a folder whose name a shell
// would take apart: it writes each argument it gets on a line of its own,
// then fails the way FAKE_UDISKS names ("busy-unmount", "refuse-option",
// "no-daemon", "no-power-off") or succeeds.
class UdisksCtlTest : public ::testing::Test {
protected:
    UdisksCtlTest()
    {
        std::filesystem::create_directory(m_dir.file("bin [*] "));
        m_program = m_dir.file("bin [*] /udisksctl");
        // The case label joins FAKE_UDISKS with the first argument, so "busy-unmount" fails only
        // the unmount command while "no-daemon" fails every command. $3 is the device, after the
        // command and --block-device; $4 is --options only when an option is passed.
        WriteFile(m_program,
                  "#!/bin/sh\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$FAKE_UDISKS_LOG\"\n"
                  "echo -- >> \"$FAKE_UDISKS_LOG\"\n"
                  "case \"$FAKE_UDISKS:$1\" in\n"
                  "busy-unmount:unmount) echo \"Error unmounting $3: "
                  "GDBus.Error:org.freedesktop.UDisks2.Error.DeviceBusy: Error unmounting $3: "
                  "target is busy\" >&2; exit 1;;\n"
                  "refuse-option:mount) [ \"$4\" = --options ] && { echo \"Error mounting $3: "
                  "GDBus.Error:org.freedesktop.UDisks2.Error.OptionNotPermitted: Mount option "
                  "\\`codepage=932' is not allowed\" >&2; exit 1; };;\n"
                  "no-daemon:*) echo 'Error connecting to the udisks daemon: Could not connect' "
                  ">&2; exit 1;;\n"
                  "no-power-off:power-off) echo 'Error powering off drive: not removable' >&2; "
                  "exit 1;;\n"
                  "esac\n"
                  "exit 0\n");
        // The script is written as a data file and needs the execute right before it can be
        // started.
        chmod(m_program.c_str(), 0755);
        setenv("FAKE_UDISKS_LOG", m_dir.file("log").c_str(), 1);
    }
    // Clears both variables, so the next test starts with a script that succeeds.
    ~UdisksCtlTest() override
    {
        unsetenv("FAKE_UDISKS_LOG");
        unsetenv("FAKE_UDISKS");
    }

    // The runs so far, each as its arguments joined by blanks.
    std::vector<std::string> runs() const
    {
        // Starts with one empty run, and each "--" line opens another. One run therefore leaves
        // two entries, the second of them empty, which is why the last is dropped at the end.
        std::vector<std::string> runs(1);
        const std::string log = ReadFile(m_dir.file("log"));
        std::size_t start = 0;
        for (std::size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string argument = log.substr(start, end - start);
            // Only a line of exactly two dashes ends a run; "--block-device" is an argument like
            // the others.
            if (argument == "--")
                runs.emplace_back();
            else
                runs.back() += (runs.back().empty() ? "" : " ") + argument;
        }
        runs.pop_back();
        return runs;
    }

    TempDir m_dir;
    std::string m_program;
};

// A device name that holds what a shell would expand or split stays one
// argument.
const std::string kDevice = "/dev/disk/by-label/NAVI CARD*";

TEST_F(UdisksCtlTest, TakingTheCardOutUnmountsThenPowersOff)
{
    UdisksCtl service(m_program);
    EXPECT_TRUE(service.available());
    const CardServiceReply reply = service.eject(kDevice);
    EXPECT_EQ(reply.result, CardServiceResult::Done);
    // The order counts: the card must be unmounted before its drive loses power.
    EXPECT_EQ(runs(), (std::vector<std::string>{"unmount --block-device " + kDevice,
                                                "power-off --block-device " + kDevice}));

    // A drive that cannot be powered off: the card is unmounted, which is
    // what taking it out needs.
    setenv("FAKE_UDISKS", "no-power-off", 1);
    // The script still lets the unmount succeed and fails only the second command, so the result
    // stays Done.
    EXPECT_EQ(service.eject(kDevice).result, CardServiceResult::Done);
}

TEST_F(UdisksCtlTest, ABusyCardStaysMountedAndTheReasonIsKept)
{
    setenv("FAKE_UDISKS", "busy-unmount", 1);
    const CardServiceReply reply = UdisksCtl(m_program).eject(kDevice);
    EXPECT_EQ(reply.result, CardServiceResult::Busy);
    // The detail is the text the script wrote to its error output, without the line break that
    // echo puts at the end.
    EXPECT_EQ(reply.detail, "Error unmounting " + kDevice +
                                ": GDBus.Error:org.freedesktop.UDisks2.Error.DeviceBusy: Error "
                                "unmounting " +
                                kDevice + ": target is busy");
    // A single run in the log shows that a failed unmount ends the attempt before the power-off.
    EXPECT_EQ(runs(), std::vector<std::string>{"unmount --block-device " + kDevice})
        << "nothing forced, nothing powered off";
}

TEST_F(UdisksCtlTest, ARefusedOptionMountsTheCardAgainAsItWas)
{
    setenv("FAKE_UDISKS", "refuse-option", 1);
    const CardServiceReply reply = UdisksCtl(m_program).remount(kDevice, "codepage=932");
    EXPECT_EQ(reply.result, CardServiceResult::OptionRefused);
    // The script refuses a mount only when options are given, so the third command succeeds. The
    // caller is told of the refusal although the card is mounted again.
    EXPECT_EQ(runs(), (std::vector<std::string>{
                          "unmount --block-device " + kDevice,
                          "mount --block-device " + kDevice + " --options codepage=932",
                          "mount --block-device " + kDevice}));
}

TEST_F(UdisksCtlTest, WithoutTheServiceNothingIsAvailable)
{
    setenv("FAKE_UDISKS", "no-daemon", 1);
    // Here the program starts but cannot reach its daemon. Below, the program itself is missing,
    // once under a full path and once under a bare name.
    EXPECT_EQ(UdisksCtl(m_program).eject(kDevice).result, CardServiceResult::NotAvailable);

    UdisksCtl missing(m_dir.file("bin [*] /none"));
    EXPECT_FALSE(missing.available());
    EXPECT_EQ(missing.eject(kDevice).result, CardServiceResult::NotAvailable);
    EXPECT_FALSE(UdisksCtl("no-such-udisksctl-here").available());
}

TEST(UdisksErrorResult, ReadsTheErrorNamesOfTheService)
{
    // Both authorisation errors share one result, and the D-Bus error for an unknown service
    // counts as NotAvailable, not as a plain failure.
    const std::pair<const char*, CardServiceResult> cases[] = {
        {"org.freedesktop.UDisks2.Error.DeviceBusy", CardServiceResult::Busy},
        {"org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain", CardServiceResult::NotAuthorized},
        {"org.freedesktop.UDisks2.Error.NotAuthorizedDismissed", CardServiceResult::NotAuthorized},
        {"org.freedesktop.UDisks2.Error.OptionNotPermitted", CardServiceResult::OptionRefused},
        {"org.freedesktop.DBus.Error.ServiceUnknown", CardServiceResult::NotAvailable},
        {"org.freedesktop.UDisks2.Error.Failed", CardServiceResult::Failed},
        {"", CardServiceResult::Failed},
    };
    for (const auto& [name, result] : cases)
        EXPECT_EQ(UdisksErrorResult(name), result) << name;
}

}  // namespace
