#include "host/dos/tool_watch.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// glibc 2.36's header lacks the C linkage block.
extern "C" {
#include <sys/pidfd.h>
}

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "host/dos/break_sequence.h"
#include "host/dos/console_client.h"
#include "host/dos/end_signals.h"
#include "host/dos/leftovers.h"
#include "host/dos/runner_messages.h"
#include "host/exec/signals.h"
#include "platform/exec.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The tool's end wakes the watch through its pidfd. A break request that
// lands on another thread, or just before the wait begins, and a tool that
// stops itself are seen at the latest this long after.
constexpr int LOOK_MS = 50;
constexpr milliseconds DRAIN_QUIET{200};         // after the tool's end: output still arriving
constexpr milliseconds DRAIN_LONGEST{2000};      // ...but a left-behind process cannot hold us

// The tool being watched: its pid and, when the kernel gave one, a pidfd of it.
struct Tool {
    pid_t pid = -1;
    int pidfd = -1;
};

// The tool leads its process group, which has no pidfd of its own. While the
// tool's pidfd still reaches it (running, or ended and not reaped), its pid,
// and so the group's id, is no other process's: only then is the group signalled.
void signal_group(const Tool& tool, int signal)
{
    if (tool.pidfd < 0 || pidfd_send_signal(tool.pidfd, 0, nullptr, 0) == 0) {
        kill(-tool.pid, signal);
    }
}

// Ending a tool that was asked to stop: the break sequence to its process group.
struct Escalation {
    int sent = 0;
    Clock::time_point next;
};

void escalate(const Tool& tool, Escalation& escalation, bool stop_asked)
{
    const Clock::time_point now = Clock::now();
    const auto step = static_cast<std::size_t>(escalation.sent);
    const bool due = step == 0 ? stop_asked : step < BREAK_STEPS && now >= escalation.next;
    if (!due) {
        return;
    }
    signal_group(tool, BREAK_SEQUENCE[step]);
    signal_group(tool, SIGCONT);
    ++escalation.sent;
    escalation.next = now + BREAK_STEP_DELAY;
}

// Waits up to LOOK_MS for the tool's end (or a signal).
void wait_for(const Tool& tool)
{
    pollfd ended{tool.pidfd, POLLIN, 0};
    poll(&ended, tool.pidfd >= 0 ? 1 : 0, LOOK_MS);
}

Tool open_tool(pid_t pid)
{
    Tool tool{pid, pidfd_open(pid, 0)};
    if (tool.pidfd < 0) {
        static bool said = false;
        if (!said) {
            report(with_reason("the tools' ends are looked for every " + std::to_string(LOOK_MS)
                               + " ms: no pidfd"));
            said = true;
        }
    }
    return tool;
}

// The tool that runs now, so that the program never ends and leaves it behind.
Tool running_tool;

void stop_running_tool()
{
    const Tool tool = running_tool;
    if (tool.pid <= 0) {
        return;
    }
    running_tool = Tool{};
    Escalation escalation;
    while (waitpid(tool.pid, nullptr, WNOHANG) == 0) {
        escalate(tool, escalation, true);
        wait_for(tool);
    }
    LeftoverSweep sweep;
    sweep.session = tool.pid;
    while (sweep_leftovers(sweep)) {
        poll(nullptr, 0, LOOK_MS);
    }
    if (tool.pidfd >= 0) {
        close(tool.pidfd);
    }
}

// A tool that stopped itself (SIGSTOP) would seem to run on with nothing to
// show; it is said once per stop.
void say_stopped(const std::string& command, int status)
{
    const int number = WSTOPSIG(status);
    const char* name = strsignal(number);
    report(command + ": stopped by signal " + std::to_string(number) + " (" + (name != nullptr ? name : "unknown")
           + "); a break (Ctrl-C) or closing its console ends it");
}

}  // namespace

bool stop_tools_at_exit()
{
    static const bool registered = std::atexit(stop_running_tool) == 0;
    if (!registered) {
        report("a tool that runs when the program ends may be left running (the exit hook cannot be registered)");
    }
    return registered;
}

Ending watch_tool(Console& console, pid_t pid, const std::string& command)
{
    Tool tool = open_tool(pid);
    running_tool = tool;
    Ending ending;
    bool exited = false;
    bool output_open = console.window != nullptr;
    Escalation escalation;
    LeftoverSweep sweep;
    sweep.session = pid;
    bool leftovers = true;
    Clock::time_point exit_time;
    Clock::time_point quiet_until;
    while (true) {
        if (!exited) {
            int status = 0;
            const pid_t result = waitpid(pid, &status, WNOHANG | WUNTRACED);
            if (result == pid && WIFSTOPPED(status)) {
                say_stopped(command, status);
            } else if (result == pid || (result < 0 && errno != EINTR)) {
                exited = true;
                running_tool = Tool{};
                close_descriptor(tool.pidfd);
                ending = {result == pid, status};
                exit_time = Clock::now();
                quiet_until = exit_time + DRAIN_QUIET;
            }
        }
        // What the tool left behind gets the break sequence from its end
        // on, while its output is still shown.
        if (exited && leftovers) {
            leftovers = sweep_leftovers(sweep);
        }
        const Clock::time_point now = Clock::now();
        if (exited && !leftovers && (!output_open || now >= quiet_until || now >= exit_time + DRAIN_LONGEST)) {
            return ending;
        }
        Register events = 0;
        if (console.window != nullptr) {
            const int wait_ms = exited ? static_cast<int>(DRAIN_QUIET.count()) : LOOK_MS;
            events = pump_console(console.handler, console.window, output_open ? console.terminal.master : -1,
                                  tool.pidfd, wait_ms);
            output_open = output_open && (events & CONSOLE_OUTPUT_ENDED) == 0;
            console.closed = console.closed || (events & CONSOLE_CLOSED) != 0;
            if (!exited && (events & CONSOLE_CLOSED) != 0) {
                set_signal(SIGBREAKF_CTRL_C, SIGBREAKF_CTRL_C);
            }
        } else if (exited) {
            poll(nullptr, 0, LOOK_MS);
        } else {
            // The break's signal cuts this short.
            wait_for(tool);
        }
        if (exited) {
            if ((events & CONSOLE_OUTPUT_READ) != 0) {
                quiet_until = Clock::now() + DRAIN_QUIET;
            }
            continue;
        }
        escalate(tool, escalation,
                 (events & (CONSOLE_BREAK | CONSOLE_CLOSED)) != 0 || break_pending() || end_signal_caught() != 0);
    }
}

std::string describe_ending(const std::string& command, const Ending& ending)
{
    if (ending.known && WIFEXITED(ending.status)) {
        return command + ": ended with return code " + std::to_string(WEXITSTATUS(ending.status));
    }
    if (ending.known && WIFSIGNALED(ending.status)) {
        const int number = WTERMSIG(ending.status);
        const char* name = strsignal(number);
        return command + ": ended by signal " + std::to_string(number) + " (" + (name != nullptr ? name : "unknown")
               + ")";
    }
    return command + ": ended, but how could not be learnt";
}
