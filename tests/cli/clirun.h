#pragma once

// Runs quillane-cli as a user runs it from a shell, without a terminal on
// its standard input.

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct CliResult {
    int exitCode = -1;
    std::string out;  // standard output, with standard error unless kept apart
};

// arguments are pasted into a shell command line as they stand; prefix
// holds variable assignments for the command. program is quillane-cli or
// its build for tests, quillane-cli-foldervolumes, whose memory cards are
// the folders of QUILLANE_TEST_VOLUMES.
inline CliResult RunCli(const std::string& arguments, bool withStderr = true,
                        const std::string& prefix = "", const std::string& program = "quillane-cli")
{
    const std::string command = prefix + " " + std::string(QUILLANE_BIN_DIR) + "/" + program + " " +
                                arguments + " </dev/null" + (withStderr ? " 2>&1" : " 2>/dev/null");
    CliResult result;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        result.out += buffer;
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
