#pragma once

// Runs a check as an ordinary user. The superuser writes into read-only
// folders and reads every file, so a check of what a user without those
// rights sees proves nothing when the tests run as root (as CI does): there
// it runs in a child process that has become the user nobody. Run by an
// ordinary user, the child stays that user.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

constexpr uid_t kNobody = 65534;

// Becomes nobody when the process is the superuser; false when that fails.
inline bool BecomeOrdinaryUser()
{
    if (geteuid() != 0)
        return true;
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 &&
           geteuid() == kNobody;
}

// Runs work in a child process as an ordinary user; true when it returned
// true. The child makes its own files: the superuser's temporary folders
// are closed to nobody.
inline bool RunAsOrdinaryUser(const std::function<bool()>& work)
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
        _exit(BecomeOrdinaryUser() && work() ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs this test program again as an ordinary user with the arguments
// given (a test function's name) and returns its exit status, -1 when it
// could not run. The program's output joins this one's. The superuser's
// home and XDG folders are closed to nobody: the run gets a home of its own,
// removed afterwards, and no XDG variable.
inline int RunThisProgramAsOrdinaryUser(const std::vector<std::string>& arguments)
{
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return -1;
    self[length] = '\0';
    std::string home = (std::filesystem::temp_directory_path() / "quillane-home-XXXXXX").string();
    if (mkdtemp(home.data()) == nullptr)
        return -1;
    const struct HomeRemoval {
        std::string path;
        ~HomeRemoval()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } removal{home};
    if (geteuid() == 0 && chown(home.c_str(), kNobody, kNobody) != 0)
        return -1;
    std::vector<std::string> argumentTexts = {self};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentTexts = {"HOME=" + home};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        if (!variable.starts_with("HOME=") && !variable.starts_with("XDG_"))
            environmentTexts.push_back(variable);
    }
    // Made before the fork: the child of a program with threads only calls
    // the system.
    const auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> list;
        for (std::string& text : texts)
            list.push_back(text.data());
        list.push_back(nullptr);
        return list;
    };
    std::vector<char*> argv = pointers(argumentTexts);
    std::vector<char*> envp = pointers(environmentTexts);
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (BecomeOrdinaryUser())
            execve(self, argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
