#pragma once

// Runs work on a thread of its own whose chosen system calls stop at a
// seccomp filter and are answered by the test: each call is recorded with
// the paths it works on, then made as asked or failed with the rule's
// error. A test sees which files were synced and renamed in what order, and
// brings about what the file systems of cards answer (fchmod failing with
// ENOSYS, renameat2 with EINVAL) on any folder. Threads the work starts stop
// at the seam too; the rest of the test program never does.

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <future>
#include <initializer_list>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

// The calls of a number stop at the seam; the first rule that fits a call
// answers it.
struct SyscallRule {
    SyscallRule(long callNumber, int answer = 0, std::string onlyOnPath = {})
        : number(callNumber), error(answer), onlyOn(std::move(onlyOnPath))
    {
    }

    long number;         // __NR_fsync, __NR_renameat2, ...
    int error;           // the call fails with this error; 0: the call is made
    std::string onlyOn;  // when given, the rule fits only calls on this path
};

struct SyscallEvent {
    SyscallEvent() = default;
    SyscallEvent(std::string callName, std::string onPath, std::string newPath = {}, int answer = 0)
        : call(std::move(callName)),
          path(std::move(onPath)),
          target(std::move(newPath)),
          error(answer)
    {
    }
    bool operator==(const SyscallEvent&) const = default;

    std::string call;    // "fsync", "renameat2", ...
    std::string path;    // the file or folder it works on; a descriptor's path
    std::string target;  // the new name of a rename
    int error = 0;       // the error it was answered with
};

class SyscallSeam {
public:
    SyscallSeam(std::initializer_list<SyscallRule> rules) : m_rules(rules) {}

    // Runs work behind the seam and waits for it. False, with errno set, when
    // the seam cannot be set up (a kernel without seccomp notifications).
    bool run(const std::function<void()>& work)
    {
        m_events.clear();
        std::promise<int> listenerMade;
        std::future<int> listenerOf = listenerMade.get_future();
        const int finished = eventfd(0, EFD_CLOEXEC);
        int setupError = 0;
        std::thread worker([&] {
            const int listener = installFilter();
            setupError = errno;
            listenerMade.set_value(listener);
            if (listener >= 0)
                work();
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t ignored = write(finished, &one, sizeof one);
        });
        const int listener = listenerOf.get();
        if (listener >= 0)
            answerUntil(listener, finished);
        worker.join();
        if (listener >= 0)
            close(listener);
        close(finished);
        errno = setupError;
        return listener >= 0;
    }

    const std::vector<SyscallEvent>& events() const { return m_events; }

    // The events on paths that begin with prefix, in order.
    std::vector<SyscallEvent> eventsUnder(std::string_view prefix) const
    {
        std::vector<SyscallEvent> found;
        for (const SyscallEvent& event : m_events) {
            if (event.path.starts_with(prefix) || event.target.starts_with(prefix))
                found.push_back(event);
        }
        return found;
    }

private:
    struct Known {
        long number;
        const char* name;
        enum Form { Descriptor, PathAt, Rename, RenameAt } form;
    };

    static const std::vector<Known>& knownCalls()
    {
        static const std::vector<Known> calls = {
            {__NR_fsync, "fsync", Known::Descriptor},
            {__NR_fdatasync, "fdatasync", Known::Descriptor},
            {__NR_syncfs, "syncfs", Known::Descriptor},
            {__NR_fchmod, "fchmod", Known::Descriptor},
            {__NR_fchmodat, "fchmodat", Known::PathAt},
#ifdef __NR_rename
            {__NR_rename, "rename", Known::Rename},
#endif
            {__NR_renameat, "renameat", Known::RenameAt},
            {__NR_renameat2, "renameat2", Known::RenameAt},
        };
        return calls;
    }

    // Installs, on the calling thread only, a filter sending the rules'
    // calls to a listener; returns the listener or -1.
    int installFilter() const
    {
        std::vector<sock_filter> program = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
        for (const SyscallRule& rule : m_rules) {
            program.push_back(
                BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(rule.number), 0, 1));
            program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
        }
        program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
        // A thread attribute: without it an ordinary user may not filter.
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
            return -1;
        return static_cast<int>(syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER,
                                        SECCOMP_FILTER_FLAG_NEW_LISTENER, &filter));
    }

    void answerUntil(int listener, int finished)
    {
        for (;;) {
            pollfd waiting[] = {{listener, POLLIN, 0}, {finished, POLLIN, 0}};
            if (poll(waiting, 2, -1) < 0 && errno != EINTR)
                return;
            if (waiting[0].revents & POLLIN)
                answerOne(listener);
            else if (waiting[1].revents & POLLIN)
                return;
        }
    }

    void answerOne(int listener)
    {
        seccomp_notif call;
        std::memset(&call, 0, sizeof call);
        if (ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &call) != 0)
            return;
        SyscallEvent event = describe(call.data);
        seccomp_notif_resp answer;
        std::memset(&answer, 0, sizeof answer);
        answer.id = call.id;
        event.error = errorFor(call.data.nr, event.path);
        if (event.error != 0)
            answer.error = -event.error;
        else
            answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        m_events.push_back(std::move(event));
        ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &answer);
    }

    int errorFor(int number, const std::string& path) const
    {
        for (const SyscallRule& rule : m_rules) {
            if (rule.number == number && (rule.onlyOn.empty() || rule.onlyOn == path))
                return rule.error;
        }
        return 0;
    }

    // The calling thread is stopped in the call, in this same process: its
    // path arguments can be read where they are.
    static SyscallEvent describe(const seccomp_data& data)
    {
        SyscallEvent event;
        for (const Known& known : knownCalls()) {
            if (known.number != data.nr)
                continue;
            event.call = known.name;
            const auto text = [&](int i) {
                return std::string(reinterpret_cast<const char*>(data.args[i]));
            };
            const auto at = [&](int dirIndex, int pathIndex) {
                const int dir = static_cast<int>(data.args[dirIndex]);
                const std::string path = text(pathIndex);
                return path.starts_with('/') || dir == AT_FDCWD ? path
                                                                : DescriptorPath(dir) + "/" + path;
            };
            switch (known.form) {
                case Known::Descriptor:
                    event.path = DescriptorPath(static_cast<int>(data.args[0]));
                    break;
                case Known::PathAt:
                    event.path = at(0, 1);
                    break;
                case Known::Rename:
                    event.path = text(0);
                    event.target = text(1);
                    break;
                case Known::RenameAt:
                    event.path = at(0, 1);
                    event.target = at(2, 3);
                    break;
            }
        }
        return event;
    }

    static std::string DescriptorPath(int fd)
    {
        char path[PATH_MAX];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t length = readlink(link.c_str(), path, sizeof path);
        return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
    }

    std::vector<SyscallRule> m_rules;
    std::vector<SyscallEvent> m_events;
};
