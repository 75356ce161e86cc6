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
#include <cstring>

#include "host/dos/break_sequence.h"
#include "host/dos/child_process.h"
#include "host/dos/console_client.h"
#include "host/dos/end_signals.h"
#include "host/dos/leftovers.h"
#include "host/report.h"
#include "host/exec/signals.h"
#include "platform/exec.h"

namespace {

using Clock = BreakClock;   // the break sequence's clock, for the drain too
using std::chrono::milliseconds;

// The tool's end wakes the watch through its pidfd. A break request that
// lands on another thread, or just before the wait begins, and a tool that
// stops itself are seen at the latest this long after.
constexpr int LOOK_MS = 50;
constexpr milliseconds DRAIN_QUIET{200};         // after the tool's end: output still arriving
constexpr milliseconds DRAIN_LONGEST{2000};      // ...but a left-behind process cannot hold us

// The tool leads its process group, which has no pidfd of its own. While the
// tool's pidfd still reaches it (running, or ended and not reaped), its pid,
// and so the group's id, is no other process's: only then is the group signalled.
void signal_group(const WatchedTool& tool, int signal)
{
    if (tool.pidfd < 0 || pidfd_send_signal(tool.pidfd, 0, nullptr, 0) == 0) {
        kill(-tool.pid, signal);
    }
}

// Ending a tool that was asked to stop: the break sequence to its process group.
void escalate(const WatchedTool& tool, BreakSequence& sequence, bool stop_asked)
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
void wait_for(const WatchedTool& tool)
{
    pollfd ended{tool.pidfd, POLLIN, 0};
    poll(&ended, tool.pidfd >= 0 ? 1 : 0, LOOK_MS);
}

WatchedTool open_tool(ToolWatch& watch, pid_t pid)
{
    WatchedTool tool{pid, pidfd_open(pid, 0)};
    if (tool.pidfd < 0 && !watch.no_pidfd_said) {
        report(with_reason("the tools' ends are looked for every " + std::to_string(LOOK_MS) + " ms: no pidfd"));
        watch.no_pidfd_said = true;
    }
    return tool;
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
    WatchedTool tool;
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
void look_for_end(ToolWatch& tool_watch, Watch& watch, const std::string& command)
{
    int status = 0;
    const pid_t pid = watch.tool.pid;
    const pid_t result = waitpid(pid, &status, WNOHANG | WUNTRACED);
    if (result == pid && WIFSTOPPED(status)) {
        say_stopped(command, status);
    } else if (result == pid || (result < 0 && errno != EINTR)) {
        watch.exited = true;
        tool_watch.running = WatchedTool{};
        close_descriptor(watch.tool.pidfd);
        watch.ending = {result == pid, status};
        // Asked to stop, what it left goes on from the step the tool had
        // reached: the whole stop takes one break sequence, not two.
        if (watch.sequence.begun > 0) {
            watch.sweep.sequence = watch.sequence;
        }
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

void stop_running_tool(ToolWatch& tool_watch)
{
    const WatchedTool tool = tool_watch.running;
    if (tool.pid <= 0) {
        return;
    }
    tool_watch.running = WatchedTool{};
    BreakSequence sequence{tool_watch.step_delay};
    while (waitpid(tool.pid, nullptr, WNOHANG) == 0) {
        escalate(tool, sequence, true);
        wait_for(tool);
    }
    LeftoverSweep sweep;
    sweep.session = tool.pid;
    sweep.sequence = sequence;
    while (sweep_leftovers(sweep)) {
        poll(nullptr, 0, LOOK_MS);
    }
    if (tool.pidfd >= 0) {
        close(tool.pidfd);
    }
}

Ending watch_tool(ToolWatch& tool_watch, Console& console, pid_t pid, const std::string& command)
{
    Watch watch;
    watch.tool = open_tool(tool_watch, pid);
    watch.output_open = console.window != nullptr;
    watch.sequence.step_delay = tool_watch.step_delay;
    watch.sweep.session = pid;
    watch.sweep.sequence.step_delay = tool_watch.step_delay;
    tool_watch.running = watch.tool;
    while (true) {
        if (!watch.exited) {
            look_for_end(tool_watch, watch, command);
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
