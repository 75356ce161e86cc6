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
#include "host/dos/child_process.h"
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

// The tool being watched: its pid, when the kernel gave one a pidfd of it,
// and the step of its break sequence.
struct Tool {
    pid_t pid = -1;
    int pidfd = -1;
    std::chrono::milliseconds step_delay = BREAK_STEP_DELAY;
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
void escalate(const Tool& tool, BreakSequence& sequence, bool stop_asked)
{
    if (!break_step_due(sequence, stop_asked)) {
        return;
    }
    const int signal = begin_break_step(sequence);
    if (signal != 0) {
        signal_group(tool, signal);
        signal_group(tool, SIGCONT);
    }
}

// Waits up to LOOK_MS for the tool's end (or a signal).
void wait_for(const Tool& tool)
{
    pollfd ended{tool.pidfd, POLLIN, 0};
    poll(&ended, tool.pidfd >= 0 ? 1 : 0, LOOK_MS);
}

Tool open_tool(pid_t pid, std::chrono::milliseconds step_delay)
{
    Tool tool{pid, pidfd_open(pid, 0), step_delay};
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
    BreakSequence sequence{tool.step_delay};
    while (waitpid(tool.pid, nullptr, WNOHANG) == 0) {
        escalate(tool, sequence, true);
        wait_for(tool);
    }
    LeftoverSweep sweep;
    sweep.session = tool.pid;
    sweep.sequence.step_delay = tool.step_delay;
    while (sweep_leftovers(sweep)) {
        poll(nullptr, 0, LOOK_MS);
    }
    if (tool.pidfd >= 0) {
        close(tool.pidfd);
    }
}

// "signal 2 (Interrupt)".
std::string signal_text(int number)
{
    const char* name = strsignal(number);
    return "signal " + std::to_string(number) + " (" + (name != nullptr ? name : "unknown") + ")";
}

// A tool that stopped itself (SIGSTOP) would seem to run on with nothing to
// show; it is said once per stop.
void say_stopped(const std::string& command, int status)
{
    report(command + ": stopped by " + signal_text(WSTOPSIG(status))
           + "; a break (Ctrl-C) or closing its console ends it");
}

// One tool's watch, from its start to its end.
struct Watch {
    Tool tool;
    Ending ending;
    bool exited = false;
    bool output_open = false;   // the console still reads the tool's terminal
    BreakSequence sequence;
    LeftoverSweep sweep;
    bool leftovers = true;      // its session may still hold something
    Clock::time_point exit_time;
    Clock::time_point quiet_until;
};

// Reaps the tool if it has ended; says it if it stopped itself.
void look_for_end(Watch& watch, const std::string& command)
{
    int status = 0;
    const pid_t pid = watch.tool.pid;
    const pid_t result = waitpid(pid, &status, WNOHANG | WUNTRACED);
    if (result == pid && WIFSTOPPED(status)) {
        say_stopped(command, status);
    } else if (result == pid || (result < 0 && errno != EINTR)) {
        watch.exited = true;
        running_tool = Tool{};
        close_descriptor(watch.tool.pidfd);
        watch.ending = {result == pid, status};
        watch.exit_time = Clock::now();
        watch.quiet_until = watch.exit_time + DRAIN_QUIET;
    }
}

// The tool and what it left have ended, and its output is drained (or
// has been given its longest time).
bool watch_done(const Watch& watch)
{
    const Clock::time_point now = Clock::now();
    return watch.exited && !watch.leftovers
           && (!watch.output_open || now >= watch.quiet_until || now >= watch.exit_time + DRAIN_LONGEST);
}

// One wait: the console's events (its output shown) or, without one, a
// pause that the tool's end or a signal cuts short. Returns the events.
Register wait_round(Watch& watch, Console& console)
{
    if (console.window == nullptr) {
        if (watch.exited) {
            poll(nullptr, 0, LOOK_MS);
        } else {
            wait_for(watch.tool);
        }
        return 0;
    }
    const int wait_ms = watch.exited ? static_cast<int>(DRAIN_QUIET.count()) : LOOK_MS;
    const Register events = pump_console(console.handler, console.window,
                                         watch.output_open ? console.terminal.master : -1, watch.tool.pidfd, wait_ms);
    watch.output_open = watch.output_open && (events & CONSOLE_OUTPUT_ENDED) == 0;
    console.closed = console.closed || (events & CONSOLE_CLOSED) != 0;
    if (!watch.exited && (events & CONSOLE_CLOSED) != 0) {
        set_signal(SIGBREAKF_CTRL_C, SIGBREAKF_CTRL_C);
    }
    return events;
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

Ending watch_tool(Console& console, pid_t pid, const std::string& command, std::chrono::milliseconds step_delay)
{
    Watch watch;
    watch.tool = open_tool(pid, step_delay);
    watch.output_open = console.window != nullptr;
    watch.sequence.step_delay = step_delay;
    watch.sweep.session = pid;
    watch.sweep.sequence.step_delay = step_delay;
    running_tool = watch.tool;
    while (true) {
        if (!watch.exited) {
            look_for_end(watch, command);
        }
        // What the tool left behind gets the break sequence from its end
        // on, while its output is still shown.
        if (watch.exited && watch.leftovers) {
            watch.leftovers = sweep_leftovers(watch.sweep);
        }
        if (watch_done(watch)) {
            return watch.ending;
        }
        const Register events = wait_round(watch, console);
        if (watch.exited) {
            if ((events & CONSOLE_OUTPUT_READ) != 0) {
                watch.quiet_until = Clock::now() + DRAIN_QUIET;
            }
            continue;
        }
        escalate(watch.tool, watch.sequence,
                 (events & (CONSOLE_BREAK | CONSOLE_CLOSED)) != 0 || break_pending() || end_signal_caught() != 0);
    }
}

std::string describe_ending(const std::string& command, const Ending& ending)
{
    if (ending.known && WIFEXITED(ending.status)) {
        return command + ": ended with return code " + std::to_string(WEXITSTATUS(ending.status));
    }
    if (ending.known && WIFSIGNALED(ending.status)) {
        return command + ": ended by " + signal_text(WTERMSIG(ending.status));
    }
    return command + ": ended, but how could not be learnt";
}
