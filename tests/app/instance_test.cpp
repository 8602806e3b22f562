#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/settingsfile.h"
#include "platform/instancelock.h"
#include "tempdir.h"

namespace {

TEST(InstanceLock, OnlyOneHolderAtATime)
{
    TempDir dir;
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    {
        const InstanceLock first("Vid-AvidUV", dir.file("fallback"));
        EXPECT_TRUE(first.isOwner());
        EXPECT_TRUE(std::filesystem::exists(dir.file("Vid-AvidUV")));
        const InstanceLock second("Vid-AvidUV", dir.file("fallback"));
        EXPECT_FALSE(second.isOwner());
    }
    const InstanceLock again("Vid-AvidUV", dir.file("fallback"));
    EXPECT_TRUE(again.isOwner());
    unsetenv("XDG_RUNTIME_DIR");
}

// Starts the wizard in a private home; returns its process id.
pid_t StartWizard(const TempDir& home)
{
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("HOME", home.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", home.file("config").c_str(), 1);
        setenv("XDG_CACHE_HOME", home.file("cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execl(QUILLANE_BIN_DIR "/quillane", "quillane", nullptr);
        _exit(127);
    }
    return pid;
}

// Waits up to timeout for the process to end; its wait status, or -1.
int WaitFor(pid_t pid, std::chrono::seconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

// Waits up to 20 s until the wizard has shown its first page (MenuNo is
// written) and the settings file has not changed for half a second.
bool WaitUntilSettled(const SettingsFile& settings)
{
    std::string last;
    int unchanged = 0;
    for (int i = 0; i < 400 && unchanged < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::string now = ReadFile(settings.path());
        const bool shown = settings.readInt(kProgramData, "MenuNo", -1) == 0;
        unchanged = shown && now == last ? unchanged + 1 : 0;
        last = now;
    }
    return unchanged >= 10;
}

TEST(Wizard, ASecondInstanceEndsAtOnceAndSilently)
{
    TempDir home;
    const pid_t first = StartWizard(home);
    // The first instance has passed its lock once it wrote its settings, and
    // is idle once its first page is shown and the file stays as it is.
    const SettingsFile settings(home.file("config/quillane/Quillane.ini"));
    ASSERT_TRUE(WaitUntilSettled(settings));
    ASSERT_EQ(settings.readInt(kProgramData, "ButtonCheck", 0), 1);
    settings.writeInt(kProgramData, "ButtonCheck", 0);

    const int status = WaitFor(StartWizard(home), std::chrono::seconds(10));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // It never reached the wizard: nothing was written.
    EXPECT_EQ(settings.readInt(kProgramData, "ButtonCheck", -1), 0);
    EXPECT_EQ(WaitFor(first, std::chrono::seconds(0)), -1) << "the first instance still runs";

    kill(first, SIGTERM);
    WaitFor(first, std::chrono::seconds(10));
}

}  // namespace
