#include "host/dos/command_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/dos/child_process.h"
#include "host/dos/command_line.h"
#include "host/dos/console_client.h"
#include "host/dos/end_signals.h"
#include "host/dos/leftovers.h"
#include "host/dos/program_search.h"
#include "host/dos/terminal.h"
#include "host/exec/registry.h"
#include "host/exec/signals.h"
#include "host/text/utf8.h"
#include "platform/exec.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::int32_t DOSTRUE = -1;
constexpr int POLL_MS = 50;                      // how often a running tool's ending is looked for
constexpr int CLOSE_POLL_MS = 100;               // while the user reads an ending
constexpr milliseconds DRAIN_QUIET{200};         // after the tool's end: output still arriving
constexpr milliseconds DRAIN_LONGEST{2000};      // ...but a left-behind process cannot hold us
constexpr milliseconds ESCALATION_DELAY{2000};   // SIGINT, then SIGTERM, then SIGKILL

// The runner's own messages, when there is no console window to show them.
void report(const std::string& text)
{
    std::fprintf(stderr, "KestrilonGUI: %s\n", text.c_str());
}

// A console window and the terminal whose output it shows.
struct Console {
    Library* handler = nullptr;
    ConsoleWindow* window = nullptr;
    Terminal terminal;
    bool closed = false;   // by the user
};

void close_descriptor(int& fd)
{
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

std::string with_reason(const std::string& text)
{
    return text + " (" + std::strerror(errno) + ")";
}

// Opens the console handler when a line first needs it. Without it, or
// without a display, the tool's output goes to the program's own standard
// output, which is said once.
void open_console_window(Runner& runner, const ConsoleSpec& spec, const char* line, Console& console)
{
    if (runner.console_handler == nullptr && !runner.console_handler_missing) {
        runner.console_handler = open_library(CONSOLE_HANDLER_NAME, CONSOLE_HANDLER_VERSION);
        runner.console_handler_missing = runner.console_handler == nullptr;
        if (runner.console_handler_missing) {
            runner.console_handler_failure = library_failure();
        }
    }
    if (runner.console_handler != nullptr) {
        const std::string title = latin1_to_utf8(spec.title);
        const std::string command_line = latin1_to_utf8(line);
        const ConsoleWindowSpec window_spec{spec.left, spec.top, spec.width, spec.height, title.c_str(),
                                            command_line.c_str()};
        console.handler = runner.console_handler;
        console.window = open_console(runner.console_handler, window_spec);
    }
    if (console.window == nullptr && !runner.console_fallback_said) {
        report(std::string("no console window (")
               + (runner.console_handler_missing ? runner.console_handler_failure : "no display")
               + "): the tool's output goes to standard output");
        runner.console_fallback_said = true;
    }
}

// The child's standard streams; the descriptors opened for it are in `opened`.
std::string open_streams(const CommandLine& line, Console& console, ChildStreams& streams, std::vector<int>& opened)
{
    streams = {-1, STDOUT_FILENO, STDERR_FILENO};
    const bool input_file = line.input.kind == TargetKind::NAMED_FILE;
    const std::string input_name = input_file ? latin1_to_utf8(line.input.file) : "/dev/null";
    const int input = open(input_name.c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0) {
        return with_reason("cannot open \"" + (input_file ? input_name : "NIL:") + "\" for input");
    }
    opened.push_back(input);
    streams.input = input;

    const Redirection& output = line.output;
    if (output.kind == TargetKind::NIL || output.kind == TargetKind::NAMED_FILE) {
        const std::string name = output.kind == TargetKind::NIL ? "/dev/null" : latin1_to_utf8(output.file);
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (output.append ? O_APPEND : O_TRUNC), 0666);
        if (fd < 0) {
            return with_reason("cannot open \"" + name + "\" for output");
        }
        opened.push_back(fd);
        streams.output = fd;
    } else if (output.kind == TargetKind::CONSOLE) {
        // Both streams go where the console window would have shown them.
        if (console.window == nullptr) {
            streams.error = STDOUT_FILENO;
            return {};
        }
        const std::string failure = open_terminal(console.terminal);
        if (!failure.empty()) {
            return failure;
        }
        streams.output = console.terminal.slave;
        streams.error = console.terminal.slave;
        streams.terminal = console.terminal.slave;
    }
    return {};
}

// How the tool ended: its wait status, unless it could not be learnt.
struct Ending {
    bool known = false;
    int status = 0;
};

// Ending a tool that was asked to stop: SIGINT to its process group (the
// platform's break), SIGTERM if it has not ended two seconds later, SIGKILL
// after two more. Each is followed by SIGCONT: a stopped tool would hold
// them until it is continued.
struct Escalation {
    int sent = 0;
    Clock::time_point next;
};

void escalate(pid_t pid, Escalation& escalation, bool stop_asked)
{
    const Clock::time_point now = Clock::now();
    if (escalation.sent == 0 && stop_asked) {
        kill(-pid, SIGINT);
    } else if (escalation.sent > 0 && escalation.sent < 3 && now >= escalation.next) {
        kill(-pid, escalation.sent == 1 ? SIGTERM : SIGKILL);
    } else {
        return;
    }
    kill(-pid, SIGCONT);
    ++escalation.sent;
    escalation.next = now + ESCALATION_DELAY;
}

// The break sequence for what the tool of session `session` left behind;
// `wait` is one round of waiting between looks.
template <typename Wait>
void end_leftovers(pid_t session, Wait wait)
{
    LeftoverSweep sweep;
    sweep.session = session;
    while (sweep_leftovers(sweep)) {
        wait();
    }
}

// The tool that runs now, so that the program never ends and leaves it behind.
pid_t running_tool = -1;

// At the program's exit, also when it is forced by a lost display: a tool
// still running gets a break, then SIGTERM and SIGKILL, and is reaped, and
// so is what it left behind.
void stop_running_tool()
{
    const pid_t pid = running_tool;
    if (pid <= 0) {
        return;
    }
    running_tool = -1;
    Escalation escalation;
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        escalate(pid, escalation, true);
        poll(nullptr, 0, POLL_MS);
    }
    end_leftovers(pid, [] { poll(nullptr, 0, POLL_MS); });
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

// Follows the tool until it has ended, what it left behind has ended too
// and, in a console, its output is drained. A break in the console, a closed
// console, the program's own break request (Ctrl-C from its terminal, which
// the tool in its own session does not see) or SIGTERM, SIGHUP or SIGQUIT to
// the program stops the tool. Closing the console of the running tool stops
// the whole launch: it raises the program's break.
Ending watch_tool(Console& console, pid_t pid, const std::string& command)
{
    static const bool hooked = std::atexit(stop_running_tool) == 0;
    static_cast<void>(hooked);
    running_tool = pid;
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
                running_tool = -1;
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
            const int wait_ms = exited ? static_cast<int>(DRAIN_QUIET.count()) : POLL_MS;
            events = pump_console(console.handler, console.window, output_open ? console.terminal.master : -1, wait_ms);
            output_open = output_open && (events & CONSOLE_OUTPUT_ENDED) == 0;
            console.closed = console.closed || (events & CONSOLE_CLOSED) != 0;
            if (!exited && (events & CONSOLE_CLOSED) != 0) {
                set_signal(SIGBREAKF_CTRL_C, SIGBREAKF_CTRL_C);
            }
        } else {
            // The break's signal cuts this short.
            poll(nullptr, 0, POLL_MS);
        }
        if (exited) {
            if ((events & CONSOLE_OUTPUT_READ) != 0) {
                quiet_until = Clock::now() + DRAIN_QUIET;
            }
            continue;
        }
        escalate(pid, escalation,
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
        return command + ": stopped by signal " + std::to_string(number) + " (" + (name != nullptr ? name : "unknown")
               + ")";
    }
    return command + ": ended, but how could not be learnt";
}

// A console with an ending to show stays open: a line that asks to WAIT
// waits here until the user closes it (or the program gets a break
// request); a failed line's console is held until the next line starts or
// the program ends, so that it does not hold the launch.
void finish_console(Runner& runner, Console& console, const std::string& ending, bool wait_here)
{
    close_descriptor(console.terminal.slave);
    if (!console.closed && !ending.empty() && !break_pending()) {
        // The console no longer watches the terminal once it shows the ending.
        show_console_ending(console.handler, console.window, ending);
        if (!wait_here) {
            close_descriptor(console.terminal.master);
            hold_console(runner.failures, console.handler, console.window);
            return;
        }
        while ((pump_console(console.handler, console.window, -1, CLOSE_POLL_MS) & CONSOLE_CLOSED) == 0
               && !break_pending()) {
        }
    }
    close_console(console.handler, console.window);
    close_descriptor(console.terminal.master);
}

}  // namespace

std::int32_t run_command_line(Runner& runner, const char* text)
{
    begin_line(runner.failures);
    // As the platform's shell skips its commands once Ctrl-C is pending: after
    // a break, the remaining lines of a launch start nothing.
    if (break_pending()) {
        if (!runner.break_said) {
            report("break: \"" + latin1_to_utf8(text) + "\" and the lines after it are not run");
            runner.break_said = true;
        }
        return 0;
    }
    const CommandLine line = parse_command_line(text);
    if (!line.error.empty()) {
        report("cannot run \"" + latin1_to_utf8(text) + "\": " + line.error);
        runner.failures.lines.push_back({latin1_to_utf8(text), line.error, false, {}});
        return 0;
    }
    const std::string command = latin1_to_utf8(line.words[0]);
    Console console;
    if (line.output.kind == TargetKind::CONSOLE) {
        open_console_window(runner, line.output.console, text, console);
    }
    ChildStreams streams{};
    std::vector<int> opened;
    std::string failure = open_streams(line, console, streams, opened);
    ProgramLookup program;
    bool not_started = false;
    if (failure.empty()) {
        program = find_program(command);
        if (program.path.empty()) {
            failure = command + ": unknown command (" + program.reason + ")";
            not_started = true;
        }
    }
    Ending ending;
    if (failure.empty()) {
        std::vector<std::string> argv;
        for (const std::string& word : line.words) {
            argv.push_back(latin1_to_utf8(word));
        }
        std::fflush(nullptr);   // what the program wrote comes before the tool's output
        adopt_orphans();
        catch_end_signals();
        const StartedChild child = start_child(program.path, argv, streams);
        for (int& fd : opened) {
            close_descriptor(fd);
        }
        // The tool holds the terminal now: its end is the end of the output.
        close_descriptor(console.terminal.slave);
        if (child.pid < 0) {
            errno = child.error;
            failure = with_reason(command + ": " + program.path + " cannot be started");
            not_started = true;
        } else {
            ending = watch_tool(console, child.pid, command);
        }
    }
    const int end_signal = end_signal_caught();
    release_end_signals();
    for (int& fd : opened) {
        close_descriptor(fd);
    }
    const bool succeeded =
        failure.empty() && ending.known && WIFEXITED(ending.status) && WEXITSTATUS(ending.status) == 0;
    std::string last_line = failure;
    if (failure.empty() && (!succeeded || line.output.console.wait)) {
        last_line = describe_ending(command, ending);
    }
    FailedLine failed{latin1_to_utf8(text), last_line, not_started, {}};
    // After a break request the console does not wait to be closed: its ending is told here.
    const bool told_here = console.window == nullptr || break_pending() || end_signal != 0;
    if (console.window != nullptr) {
        if (!succeeded) {
            failed.last_output = last_console_output(console.handler, console.window, FAILURE_OUTPUT_LINES);
        }
        finish_console(runner, console, told_here ? std::string() : last_line, line.output.console.wait);
    }
    if (told_here && !last_line.empty() && !succeeded
        && !said_before(runner.failures, runner.failures.lines.size(), failed)) {
        report(last_line);
    }
    if (!succeeded) {
        runner.failures.lines.push_back(std::move(failed));
    }
    if (end_signal != 0) {
        end_by_signal(end_signal);
    }
    return succeeded ? DOSTRUE : 0;
}

void release_runner(Runner& runner)
{
    finish_failures(runner.failures, runner.console_handler);
    if (runner.console_handler != nullptr) {
        close_library(runner.console_handler);
        runner.console_handler = nullptr;
    }
}
