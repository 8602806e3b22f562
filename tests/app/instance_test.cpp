#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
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
    EXPECT_EQ(again.error(), 0);
    unsetenv("XDG_RUNTIME_DIR");
}

// A lock file that cannot be opened is an error of its own, not a running
// instance.
TEST(InstanceLock, ALockFileThatCannotBeOpenedSaysWhy)
{
    TempDir dir;
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    std::filesystem::create_directory(dir.file("Vid-AvidUV"));
    const InstanceLock lock("Vid-AvidUV", dir.file("fallback"));
    EXPECT_FALSE(lock.isOwner());
    EXPECT_EQ(lock.error(), EISDIR);
    const Message message = lock.failureMessage();
    EXPECT_EQ(message.caption, " Quillane ");
    EXPECT_EQ(message.icon, MessageIcon::Error);
    EXPECT_NE(message.text.find("Quillane を起動できません。"), std::string::npos);
    EXPECT_NE(message.text.find(std::strerror(EISDIR)), std::string::npos);
    EXPECT_NE(message.text.find(dir.file("Vid-AvidUV")), std::string::npos);
    unsetenv("XDG_RUNTIME_DIR");
}

// Starts the wizard in a private home; returns its process id. Its
// standard error goes to errors when given.
pid_t StartWizard(const TempDir& home, const std::string& errors = {})
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (!errors.empty())
            freopen(errors.c_str(), "w", stderr);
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

// Logging out sends SIGTERM: the wizard ends as Exit ends it, emptying the
// work folders, and reports the signal in its exit status.
TEST(Wizard, SigtermEndsTheWizardInOrder)
{
    TempDir home;
    const pid_t wizard = StartWizard(home);
    const SettingsFile settings(home.file("config/quillane/Quillane.ini"));
    ASSERT_TRUE(WaitUntilSettled(settings));
    const std::string edit = settings.readString(kDocumentsData, "EditDirName");
    const std::string temporary = settings.readString(kProgramData, "TmpDirName");
    WriteFile(temporary + "/opened.jpg", "a picture unpacked for the list");

    kill(wizard, SIGTERM);
    const int status = WaitFor(wizard, std::chrono::seconds(10));
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_FALSE(std::filesystem::exists(temporary + "/opened.jpg"));
    EXPECT_TRUE(std::filesystem::is_directory(edit));
}

// A lock file that cannot be opened: the start says why, on the terminal
// and in a message box, instead of ending as if another instance ran.
TEST(Wizard, ALockThatCannotBeTakenIsSaid)
{
    TempDir home;
    std::filesystem::create_directory(home.file("Vid-AvidUV"));
    const std::string errors = home.file("errors.txt");
    const pid_t wizard = StartWizard(home, errors);
    // The message box waits for its OK; what was said is on standard error.
    std::string said;
    for (int i = 0; i < 200 && said.find("Vid-AvidUV") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        said = ReadFile(errors);
    }
    EXPECT_NE(said.find("Quillane を起動できません。"), std::string::npos) << said;
    EXPECT_NE(said.find(home.file("Vid-AvidUV")), std::string::npos) << said;
    EXPECT_EQ(WaitFor(wizard, std::chrono::seconds(0)), -1) << "the box is still open";
    EXPECT_FALSE(std::filesystem::exists(home.file("config/quillane/Quillane.ini")));
    kill(wizard, SIGKILL);
    WaitFor(wizard, std::chrono::seconds(10));
}

}  // namespace
