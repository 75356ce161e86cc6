// kestrilon_bench_launcher: starts the processes the bench measures. The
// kernel's peak RSS of a process (ru_maxrss) includes the memory of the
// process it was spawned from, up to its exec; spawned from this small
// static program, that is a few hundred KiB rather than the bench's own
// megabytes. Requests on standard input, replies on standard output; the
// end of input ends it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "bench/launch_protocol.h"

namespace {

constexpr std::uint32_t MOST_BYTES = 1 << 20;
constexpr int MOST_STRINGS = 4096;

std::int64_t now_ns()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Splits the strings into the argument and environment lists, each ended by
// a null pointer; false when they are malformed.
bool split(char* strings, std::uint32_t bytes, char** argv, char** envp)
{
    char** list = argv;
    int used = 0;
    for (std::uint32_t at = 0; at < bytes;) {
        char* text = strings + at;
        std::uint32_t end = at;
        while (end < bytes && strings[end] != '\0') {
            ++end;
        }
        if (end == bytes || used == MOST_STRINGS - 1) {
            return false;
        }
        at = end + 1;
        if (*text != '\0') {
            list[used++] = text;
            continue;
        }
        list[used] = nullptr;
        if (list == envp) {
            return argv[0] != nullptr;
        }
        list = envp;
        used = 0;
    }
    return false;
}

int status_of(int wait_status)
{
    if (WIFEXITED(wait_status)) {
        return WEXITSTATUS(wait_status);
    }
    return WIFSIGNALED(wait_status) ? 128 + WTERMSIG(wait_status) : -1;
}

// Spawns with standard streams on /dev/null; 0 or the error.
int spawn(char** argv, char** envp, pid_t& pid)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

void reap(pid_t pid, LaunchReply& reply)
{
    int wait_status = 0;
    rusage usage{};
    pid_t result = -1;
    do {
        result = wait4(pid, &wait_status, 0, &usage);
    } while (result < 0 && errno == EINTR);
    if (result != pid) {
        reply.error = errno;
        return;
    }
    reply.status = status_of(wait_status);
    if (usage.ru_maxrss > reply.peak_rss_kib) {
        reply.peak_rss_kib = usage.ru_maxrss;
    }
}

char strings[MOST_BYTES];
char* argv[MOST_STRINGS];
char* envp[MOST_STRINGS];

}  // namespace

int main()
{
    LaunchRequest request;
    while (read_all(0, &request, sizeof request)) {
        LaunchReply reply{};
        reply.status = -1;
        if (request.bytes > MOST_BYTES || !read_all(0, strings, request.bytes)) {
            return 1;
        }
        const bool spawns = request.kind == LAUNCH_START || request.kind == LAUNCH_RUN;
        if (spawns && !split(strings, request.bytes, argv, envp)) {
            return 1;
        }
        if (request.kind == LAUNCH_START) {
            pid_t pid = -1;
            reply.started_ns = now_ns();
            reply.error = spawn(argv, envp, pid);
            reply.pid = pid;
        } else if (request.kind == LAUNCH_REAP) {
            reap(request.pid, reply);
        } else if (request.kind == LAUNCH_RUN) {
            reply.started_ns = now_ns();
            for (std::uint32_t i = 0; i < request.cycles && reply.error == 0; ++i) {
                pid_t pid = -1;
                reply.error = spawn(argv, envp, pid);
                if (reply.error == 0) {
                    reap(pid, reply);
                }
            }
            reply.elapsed_ns = now_ns() - reply.started_ns;
        } else {
            return 1;
        }
        if (!write_all(1, &reply, sizeof reply)) {
            std::_Exit(1);
        }
    }
    return 0;
}
