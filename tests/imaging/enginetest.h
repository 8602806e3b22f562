#pragma once

// The effect engine's test fixture, and a child process that runs what may
// hang or run out of memory.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>
#include <utility>

#include "imaging/cbqeffect.h"
#include "tempdir.h"

class EngineTest : public testing::Test {
protected:
    // The size of the engine's current image.
    std::pair<int, int> currentSize()
    {
        BitmapInfoHeader header;
        EXPECT_TRUE(engine.GetInfoHeader(header, ImageForm::Current));
        return {header.biWidth, header.biHeight};
    }
    Dib current()
    {
        Dib dib;
        EXPECT_EQ(engine.Copy(dib, ImageForm::Current), 0);
        return dib;
    }

    CBQEffect engine;
    TempDir dir;
};

// Runs fn in a child process and gives its exit status; -1 when it has not
// ended after `limit`, as a call waiting on a named pipe for a writer never
// would.
inline int StatusInChild(const std::function<int()>& fn, std::chrono::seconds limit)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(fn());
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
}
