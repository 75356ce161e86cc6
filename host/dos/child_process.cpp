#include "host/dos/child_process.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>

#include "host/dos/program_search.h"

extern char** environ;

namespace {

// The kernel's signal numbers run to 64; the C library hides 32 and 33,
// which it uses itself, from sigaction and sigprocmask, so the child's start
// goes to the kernel directly.
constexpr int KERNEL_SIGNALS = 64;
constexpr std::size_t KERNEL_SIGSET_BYTES = KERNEL_SIGNALS / 8;
constexpr std::size_t CHILD_STACK_BYTES = 64 * 1024;

void set_kernel_mask(const std::uint64_t* mask, std::uint64_t* old)
{
    syscall(SYS_rt_sigprocmask, SIG_SETMASK, mask, old, KERNEL_SIGSET_BYTES);
}

struct ChildPlan {
    const char* path;
    char* const* argv;
    char* const* environment;
    ChildStreams streams;
    pid_t parent;
    int error;   // set by the child when it cannot become the tool
};

// `from` becomes `to`, open across the exec. dup2 onto itself keeps the
// close-on-exec flag, so that case clears it instead.
__attribute__((no_sanitize("address", "undefined"))) bool place(int from, int to)
{
    if (from == to) {
        return fcntl(to, F_SETFD, 0) == 0;
    }
    return dup2(from, to) == to;
}

// Runs in the child, on its own stack, sharing the parent's memory until the
// exec: only system calls here, no allocation, no locks.
__attribute__((no_sanitize("address", "undefined"))) int become_tool(void* data)
{
    auto* plan = static_cast<ChildPlan*>(data);
    // A zeroed kernel sigaction is SIG_DFL with no flags on every
    // architecture; SIGKILL and SIGSTOP refuse it, harmlessly.
    unsigned long default_action[8] = {};
    for (int sig = 1; sig <= KERNEL_SIGNALS; ++sig) {
        syscall(SYS_rt_sigaction, sig, default_action, nullptr, KERNEL_SIGSET_BYTES);
    }
    // The tool dies with the program, however the program ends, also by a
    // fault or SIGKILL, which leave it no time to stop the tool; a program
    // that ended before this was set has left the tool to another parent.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
        plan->error = errno;
        _exit(127);
    }
    if (getppid() != plan->parent) {
        plan->error = ESRCH;
        _exit(127);
    }
    const ChildStreams& streams = plan->streams;
    // The sources are the target itself or above 2, so no placement
    // overwrites a source that a later one still needs.
    const bool ready = setsid() >= 0
                       && (streams.terminal < 0 || ioctl(streams.terminal, TIOCSCTTY, 0) == 0)
                       && place(streams.input, 0) && place(streams.output, 1) && place(streams.error, 2)
                       && syscall(SYS_close_range, 3U, ~0U, 0U) == 0;
    if (ready) {
        const std::uint64_t none = 0;
        set_kernel_mask(&none, nullptr);
        execve(plan->path, plan->argv, plan->environment);
    }
    plan->error = errno != 0 ? errno : EINVAL;
    _exit(127);
}

}  // namespace

// clone with a shared memory and the parent suspended until the exec, as
// posix_spawn does it, rather than fork: the program has the toolkit and its
// libraries mapped, and copying their page tables for each tool, only for the
// copy to exec at once, was most of a short tool's start. posix_spawn itself
// cannot be used: it leaves the C library's own signals ignored in the child,
// and it cannot give the child a controlling terminal.
StartedChild start_child(const std::string& path, const std::vector<std::string>& argv, ChildStreams streams,
                         const std::vector<std::string>* environment)
{
    std::vector<char*> vector;
    for (const std::string& word : argv) {
        vector.push_back(const_cast<char*>(word.c_str()));
    }
    vector.push_back(nullptr);
    std::vector<char*> variables;
    if (environment != nullptr) {
        for (const std::string& variable : *environment) {
            variables.push_back(const_cast<char*>(variable.c_str()));
        }
        variables.push_back(nullptr);
    }
    ChildPlan plan{path.c_str(), vector.data(), environment != nullptr ? variables.data() : environ, streams,
                   getpid(), 0};

    void* stack = mmap(nullptr, CHILD_STACK_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK,
                       -1, 0);
    if (stack == MAP_FAILED) {
        return {-1, errno};
    }
    // No handler of ours may run in the child while it shares our memory:
    // every signal stays blocked until it has put each one to its default.
    const std::uint64_t all = ~std::uint64_t{0};
    std::uint64_t old_mask = 0;
    set_kernel_mask(&all, &old_mask);
    const pid_t pid = clone(become_tool, static_cast<char*>(stack) + CHILD_STACK_BYTES,
                            CLONE_VM | CLONE_VFORK | SIGCHLD, &plan);
    const int clone_error = errno;
    set_kernel_mask(&old_mask, nullptr);
    munmap(stack, CHILD_STACK_BYTES);
    if (pid < 0) {
        return {-1, clone_error};
    }
    if (plan.error != 0) {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        return {-1, plan.error};
    }
    return {pid, 0};
}

namespace {

// The interpreter that the "#!" line at the start of `path` names; empty
// when it has none. The kernel reads that line only this far.
constexpr std::size_t SCRIPT_LINE_BYTES = 256;

std::string script_interpreter(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    char head[SCRIPT_LINE_BYTES];
    const ssize_t length = read(fd, head, sizeof head);
    close(fd);
    std::string_view line(head, length > 0 ? static_cast<std::size_t>(length) : 0);
    if (!line.starts_with("#!")) {
        return {};
    }
    line.remove_prefix(2);
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return {};
    }
    line.remove_prefix(start);
    return std::string(line.substr(0, line.find_first_of(" \t\n")));
}

}  // namespace

std::string start_failure(const std::string& path, int error)
{
    const std::string interpreter = script_interpreter(path);
    const int interpreter_error = interpreter.empty() ? 0 : run_error(interpreter);
    if (interpreter_error != 0) {
        return "its interpreter " + interpreter + ": " + std::strerror(interpreter_error);
    }
    return std::strerror(error);
}

void close_descriptor(int& fd)
{
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}
