#include "host/dos/child_process.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

// Runs in the child between fork and exec: async-signal-safe calls only.
// Everything above the standard descriptors is marked close-on-exec rather
// than closed, so that the error pipe survives until exec succeeds.
void mark_other_descriptors_close_on_exec()
{
    if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) {
        return;
    }
    struct rlimit limit = {};
    const int highest = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                            ? static_cast<int>(limit.rlim_cur)
                            : 65536;
    for (int fd = 3; fd < highest; ++fd) {
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
}

bool become_standard_descriptor(int source, int target)
{
    if (source == target) {
        return fcntl(target, F_SETFD, 0) == 0;
    }
    return dup2(source, target) == target;
}

[[noreturn]] void run_child(const char* path, char* const* argv, ChildStreams streams, int report)
{
    setpgid(0, 0);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig) {
        sigaction(sig, &standard, nullptr);
    }
    // Inputs and outputs are either the target itself or above 2, so no
    // dup2 below overwrites a source that a later one still needs.
    if (become_standard_descriptor(streams.input, 0) && become_standard_descriptor(streams.output, 1)
        && become_standard_descriptor(streams.error, 2)) {
        mark_other_descriptors_close_on_exec();
        execve(path, argv, environ);
    }
    const int error = errno;
    ssize_t ignored = write(report, &error, sizeof error);
    static_cast<void>(ignored);
    _exit(127);
}

}  // namespace

StartedChild start_child(const std::string& path, const std::vector<std::string>& argv, ChildStreams streams)
{
    std::vector<char*> vector;
    for (const std::string& word : argv) {
        vector.push_back(const_cast<char*>(word.c_str()));
    }
    vector.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return {-1, errno};
    }
    const pid_t pid = fork();
    if (pid < 0) {
        const int error = errno;
        close(report[0]);
        close(report[1]);
        return {-1, error};
    }
    if (pid == 0) {
        close(report[0]);
        run_child(path.c_str(), vector.data(), streams, report[1]);
    }
    close(report[1]);
    // Set from this side too, so that the group exists before anyone signals it.
    setpgid(pid, pid);
    int error = 0;
    ssize_t got;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == sizeof error) {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        return {-1, error};
    }
    return {pid, 0};
}
