/*
 * Starts a child with its output and error streams on two pipes, drains both until they close, and
 * then waits for the child to end. The order is essential: a child that fills a pipe nobody reads
 * would block and never exit. There is no time limit, so the call lasts as long as the child, or a
 * process that inherited its streams, keeps a pipe open.
 */
#include "platform/programrun.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace {

// Both ends of a pipe, closed with the object.
struct Pipe {
    int ends[2] = {-1, -1};
    // Close-on-exec keeps the original pipe ends out of the started program; the copies made by
    // dup2 do not carry the flag and stay open. If the call fails the ends stay -1 and ok() is
    // false.
    Pipe() { (void)pipe2(ends, O_CLOEXEC); }
    ~Pipe()
    {
        for (int& end : ends)
            closeEnd(end);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    bool ok() const { return ends[0] >= 0 && ends[1] >= 0; }
    static void closeEnd(int& end)
    {
        if (end >= 0)
            close(end);
        end = -1;
    }
};

// Reads both pipes until both are closed.
void Collect(int outFd, int errFd, std::string& output, std::string& errors)
{
    // Both pipes are watched together, since reading one to its end first could leave the child
    // stuck writing to the other.
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&output, &errors};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, not just POLLIN: a hang-up has to be read too, to see the
            // end of the stream.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                // poll skips negative descriptors, so a finished pipe no longer wakes the loop.
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    ProgramRun run;
    Pipe out;
    Pipe err;
    if (!out.ok() || !err.ok())
        return run;
    // The pointers borrow the strings' own memory, so program and arguments must stay unchanged
    // until the spawn returns.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.ends[1], STDERR_FILENO);
    pid_t child = -1;
    const int spawned =
        posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write ends must go before reading starts; while one is open, its pipe never
    // reports the end and Collect would wait forever.
    Pipe::closeEnd(out.ends[1]);
    Pipe::closeEnd(err.ends[1]);
    if (spawned != 0)
        return run;
    run.started = true;
    Collect(out.ends[0], err.ends[0], run.output, run.errors);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return run;
    }
    // A child ended by a signal has no exit status, so exitStatus stays -1 although started is
    // true.
    if (WIFEXITED(status))
        run.exitStatus = WEXITSTATUS(status);
    return run;
}
