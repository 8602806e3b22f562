#pragma once

// Runs a program with its arguments as they are, never through a shell, and
// collects what it writes.

#include <string>
#include <vector>

struct ProgramRun {
    bool started = false;  // false when the program could not be started
    int exitStatus = -1;   // its exit status; -1 when it did not exit normally
    std::string output;    // what it wrote to standard output
    std::string errors;    // what it wrote to standard error
};

// Runs program (a path, or a name looked up on PATH) with arguments and
// waits for it to end. Its standard input is /dev/null.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments);
