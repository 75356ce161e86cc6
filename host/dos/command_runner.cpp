#include "host/dos/command_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "host/dos/child_process.h"
#include "host/dos/console_client.h"
#include "host/dos/end_signals.h"
#include "host/dos/leftovers.h"
#include "host/dos/line_console.h"
#include "host/dos/line_record.h"
#include "host/dos/program_search.h"
#include "host/dos/terminal.h"
#include "host/dos/tool_watch.h"
#include "host/exec/registry.h"
#include "host/exec/signals.h"
#include "host/report.h"

namespace {

constexpr std::int32_t DOSTRUE = -1;

// The standard streams of a line's tool, from its redirections: input from a
// file or NIL:, output to a file, NIL:, the console's terminal or the
// program's own standard output. The descriptors opened for it are added to
// `opened`, for the caller to close. Returns the failure, with its reason,
// or an empty text.
std::string open_streams(const LineRecord& line, Console& console, ChildStreams& streams, std::vector<int>& opened)
{
    streams = {-1, STDOUT_FILENO, STDERR_FILENO};
    const bool input_file = line.parsed.input.kind == TargetKind::NAMED_FILE;
    const std::string input_name = input_file ? line.input_file : "/dev/null";
    const int input = open(input_name.c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0) {
        return with_reason("cannot open \"" + (input_file ? input_name : "NIL:") + "\" for input");
    }
    opened.push_back(input);
    streams.input = input;

    const Redirection& output = line.parsed.output;
    if (output.kind == TargetKind::NIL || output.kind == TargetKind::NAMED_FILE) {
        const std::string name = output.kind == TargetKind::NIL ? "/dev/null" : line.output_file;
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
        const int size_error = attach_console_terminal(console.handler, console.window, console.terminal.master);
        if (size_error != 0) {
            errno = size_error;
            return with_reason("cannot open a terminal: the console's size cannot be set on it");
        }
        streams.output = console.terminal.slave;
        streams.error = console.terminal.slave;
        streams.terminal = console.terminal.slave;
    }
    return {};
}

// One line on its way through the runner: what preparing it found, then
// what running it did.
struct LineRun {
    LineRecord line;
    std::string command;   // the command's name
    Console console;
    ChildStreams streams{};
    std::vector<int> opened;
    ProgramLookup program;
    std::string failure;   // why it failed before it could end
    bool not_started = false;
    Ending ending;
};

// Reads the line and readies what its tool needs: its console, its streams,
// the program file. False when the line is not to run at all.
bool prepare_line(Runner& runner, const char* text, LineRun& run)
{
    run.line = read_line_record(text);
    const LineRecord& line = run.line;
    // As the platform's shell skips its commands once Ctrl-C is pending: after
    // a break, the remaining lines of a launch start nothing.
    if (break_pending()) {
        if (!runner.break_said) {
            report("break: \"" + line.text + "\" and the lines after it are not run");
            runner.break_said = true;
        }
        return false;
    }
    if (!line.parsed.error.empty()) {
        report("cannot run \"" + line.text + "\": " + line.parsed.error);
        runner.failures.lines.push_back({line.text, line.parsed.error, false, {}});
        return false;
    }
    run.command = line.words[0];
    if (line.parsed.output.kind == TargetKind::CONSOLE) {
        open_line_console(runner.console_handler, line, run.console);
    }
    run.failure = open_streams(line, run.console, run.streams, run.opened);
    if (run.failure.empty()) {
        run.program = find_program(run.command);
        if (run.program.path.empty()) {
            run.failure = run.command + ": unknown command (" + run.program.reason + ")";
            run.not_started = true;
        }
    }
    return true;
}

// Starts the tool and watches it until it has ended.
void run_line(Runner& runner, LineRun& run)
{
    std::fflush(nullptr);   // what the program wrote comes before the tool's output
    adopt_orphans(runner.orphans);
    catch_end_signals(runner.end_signals);
    const bool in_console = run.streams.terminal >= 0;
    const std::vector<std::string> environment = in_console ? terminal_environment() : std::vector<std::string>();
    const StartedChild child = start_child(run.program.path, run.line.words, run.streams, in_console ? &environment : nullptr);
    for (int& fd : run.opened) {
        close_descriptor(fd);
    }
    // The tool holds the terminal now: its end is the end of the output.
    close_descriptor(run.console.terminal.slave);
    if (child.pid < 0) {
        run.failure = run.command + ": " + run.program.path + " cannot be started ("
                      + start_failure(run.program.path, child.error) + ")";
        run.not_started = true;
    } else {
        run.ending = watch_tool(runner.watch, run.console, child.pid, run.command);
    }
}

// The line's ending: told in its console or on standard error, kept among
// the failures when it failed. An end signal caught meanwhile ends the
// program now. Returns Execute's result.
std::int32_t conclude_line(Runner& runner, LineRun& run)
{
    const int end_signal = end_signal_caught();
    release_end_signals(runner.end_signals);
    for (int& fd : run.opened) {
        close_descriptor(fd);
    }
    const Ending& ending = run.ending;
    const bool succeeded =
        run.failure.empty() && ending.known && WIFEXITED(ending.status) && WEXITSTATUS(ending.status) == 0;
    std::string last_line = run.failure;
    if (run.failure.empty() && (!succeeded || run.line.parsed.output.console.wait)) {
        last_line = describe_ending(run.command, ending);
    }
    FailedLine failed{run.line.text, last_line, run.not_started, {}};
    // After a break request the console does not wait to be closed: its ending is told here.
    Console& console = run.console;
    const bool told_here = console.window == nullptr || break_pending() || end_signal != 0;
    if (console.window != nullptr) {
        if (!succeeded) {
            failed.last_output = last_console_output(console.handler, console.window, FAILURE_OUTPUT_LINES);
        }
        finish_line_console(runner.failures, console, told_here ? std::string() : last_line,
                            run.line.parsed.output.console.wait);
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

}  // namespace

std::int32_t run_command_line(Runner& runner, const char* text)
{
    begin_line(runner.failures);
    LineRun run;
    if (!prepare_line(runner, text, run)) {
        return 0;
    }
    if (run.failure.empty()) {
        run_line(runner, run);
    }
    return conclude_line(runner, run);
}

void release_runner(Runner& runner)
{
    finish_failures(runner.failures, runner.console_handler);
    if (runner.console_handler.library != nullptr) {
        close_library(runner.console_handler.library);
        runner.console_handler.library = nullptr;
    }
}
