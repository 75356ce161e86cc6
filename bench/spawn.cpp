#include "bench/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/pidfd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace {

std::vector<char*> pointers(const Strings& strings)
{
    std::vector<char*> result;
    for (const std::string& s : strings) {
        result.push_back(const_cast<char*>(s.c_str()));
    }
    result.push_back(nullptr);
    return result;
}

int status_of(int wait_status)
{
    if (WIFEXITED(wait_status)) {
        return WEXITSTATUS(wait_status);
    }
    return WIFSIGNALED(wait_status) ? 128 + WTERMSIG(wait_status) : -1;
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

bool spawn_child(const Strings& argv, const Strings& env, Child& child)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::vector<char*> args = pointers(argv);
    const std::vector<char*> envp = pointers(env);
    child.started_ms = now_ms();
    const int error = posix_spawn(&child.pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        child.pid = -1;
        return false;
    }
    child.pidfd = pidfd_open(child.pid, 0);
    return true;
}

Ended reap_child(Child& child)
{
    Ended ended;
    int wait_status = 0;
    rusage usage{};
    if (wait4(child.pid, &wait_status, 0, &usage) == child.pid) {
        ended.status = status_of(wait_status);
        ended.peak_rss_kib = usage.ru_maxrss;
    }
    if (child.pidfd >= 0) {
        close(child.pidfd);
    }
    child = Child{};
    return ended;
}

Ended kill_child(Child& child)
{
    kill(child.pid, SIGKILL);
    return reap_child(child);
}

bool run_to_exit(const Strings& argv, const Strings& env, Measure& measure)
{
    Child child;
    if (!spawn_child(argv, env, child)) {
        return false;
    }
    const double started = child.started_ms;
    measure.ended = reap_child(child);
    measure.ms = now_ms() - started;
    return true;
}
