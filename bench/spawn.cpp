/*
 * Talks to a launcher process over two pipes, so that the launcher, not this process, starts and
 * reaps the measured programs. Requests go through one helper that writes a header and its
 * strings, then blocks for one fixed-size reply. A Launcher must be started first and stopped
 * last; a Child filled by a spawn stays a zombie after its end until it is reaped, which also
 * closes its pidfd.
 */
#include "bench/spawn.h"

#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "bench/launch_protocol.h"

extern char** environ;

namespace {

// Each string ends in a NUL and the list in one more: {"ls", "-l"} becomes "ls\0-l\0\0", 7 bytes.
void append_list(std::string& strings, const Strings& list)
{
    for (const std::string& s : list) {
        strings += s;
        strings += '\0';
    }
    strings += '\0';
}

// False means the pipes failed; a failure on the launcher's side arrives in `reply.error`, which
// callers check themselves.
bool ask(Launcher& launcher, LaunchRequest request, const std::string& strings, LaunchReply& reply)
{
    request.bytes = static_cast<std::uint32_t>(strings.size());
    return write_all(launcher.requests, &request, sizeof request) &&
           write_all(launcher.requests, strings.data(), strings.size()) &&
           read_all(launcher.replies, &reply, sizeof reply);
}

std::string strings_of(const Strings& argv, const Strings& env)
{
    std::string strings;
    append_list(strings, argv);
    append_list(strings, env);
    return strings;
}

}  // namespace

double now_ms()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

Strings environment_with_path(const std::string& folder)
{
    Strings env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // The old PATH is dropped so that the one added below is the only entry.
        if (!folder.empty() && entry.rfind("PATH=", 0) == 0) {
            continue;
        }
        env.push_back(entry);
    }
    if (!folder.empty()) {
        const char* path = std::getenv("PATH");
        env.push_back("PATH=" + folder + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
    }
    return env;
}

bool start_launcher(const std::string& path, Launcher& launcher)
{
    int requests[2];
    int replies[2];
    // Close-on-exec keeps this process's pipe ends out of the launcher, which would otherwise hold
    // its own input open and never see it end. The dup2 copies on 0 and 1 survive the exec.
    if (pipe2(requests, O_CLOEXEC) != 0) {
        return false;
    }
    if (pipe2(replies, O_CLOEXEC) != 0) {
        close(requests[0]);
        close(requests[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, requests[0], 0);
    posix_spawn_file_actions_adddup2(&actions, replies[1], 1);
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    const int error = posix_spawn(&launcher.pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(requests[0]);
    close(replies[1]);
    launcher.requests = requests[1];
    launcher.replies = replies[0];
    if (error != 0) {
        // A failed posix_spawn leaves the pid unspecified; -1 keeps stop_launcher from waiting on
        // it.
        launcher.pid = -1;
        stop_launcher(launcher);
        return false;
    }
    return true;
}

void stop_launcher(Launcher& launcher)
{
    // Closed before the wait, since end of file on its input is the launcher's only notice to quit
    // here.
    if (launcher.requests >= 0) {
        close(launcher.requests);
    }
    if (launcher.replies >= 0) {
        close(launcher.replies);
    }
    if (launcher.pid > 0) {
        waitpid(launcher.pid, nullptr, 0);
    }
    launcher = Launcher{};
}

bool spawn_child(Launcher& launcher, const Strings& argv, const Strings& env, Child& child)
{
    LaunchReply reply{};
    if (!ask(launcher, {LAUNCH_START, 0, 0, 0}, strings_of(argv, env), reply) || reply.error != 0) {
        return false;
    }
    child.pid = reply.pid;
    child.started_ms = static_cast<double>(reply.started_ns) / 1e6;
    // The child is the launcher's and stays unreaped until asked, so its pid
    // cannot be taken by another process meanwhile. Debian 12's
    // <sys/pidfd.h> declares pidfd_open without C linkage, hence syscall().
    child.pidfd = static_cast<int>(syscall(SYS_pidfd_open, child.pid, 0));
    return true;
}

Ended reap_child(Launcher& launcher, Child& child)
{
    Ended ended;
    LaunchReply reply{};
    // If the exchange fails, `ended` keeps status -1 and a zero peak, while the pidfd is still
    // closed and `child` reset.
    if (ask(launcher, {LAUNCH_REAP, 0, child.pid, 0}, "", reply) && reply.error == 0) {
        ended.status = reply.status;
        ended.peak_rss_kib = static_cast<long>(reply.peak_rss_kib);
    }
    if (child.pidfd >= 0) {
        close(child.pidfd);
    }
    child = Child{};
    return ended;
}

Ended kill_child(Launcher& launcher, Child& child)
{
    kill(child.pid, SIGKILL);
    return reap_child(launcher, child);
}

bool run_cycles(Launcher& launcher, const Strings& argv, const Strings& env, int cycles, Measure& measure)
{
    LaunchReply reply{};
    if (!ask(launcher, {LAUNCH_RUN, static_cast<std::uint32_t>(cycles), 0, 0}, strings_of(argv, env), reply)) {
        return false;
    }
    // Filled in even when the launcher reports an error; only a failed exchange leaves `measure`
    // untouched. 2,500,000 ns becomes 2.5 ms.
    measure.ms = static_cast<double>(reply.elapsed_ns) / 1e6;
    measure.ended.status = reply.status;
    measure.ended.peak_rss_kib = static_cast<long>(reply.peak_rss_kib);
    return reply.error == 0;
}
