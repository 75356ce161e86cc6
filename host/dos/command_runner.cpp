#include "host/dos/command_runner.h"

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/dos/child_process.h"
#include "host/dos/console_client.h"
#include "host/dos/end_signals.h"
#include "host/dos/leftovers.h"
#include "host/dos/line_record.h"
#include "host/dos/line_streams.h"
#include "host/dos/program_search.h"
#include "host/dos/runner_messages.h"
#include "host/dos/terminal.h"
#include "host/dos/tool_watch.h"
#include "host/exec/registry.h"
#include "host/exec/signals.h"

namespace {

constexpr std::int32_t DOSTRUE = -1;

}  // namespace

std::int32_t run_command_line(Runner& runner, const char* text)
{
    begin_line(runner.failures);
    const LineRecord line = read_line_record(text);
    // As the platform's shell skips its commands once Ctrl-C is pending: after
    // a break, the remaining lines of a launch start nothing.
    if (break_pending()) {
        if (!runner.break_said) {
            report("break: \"" + line.text + "\" and the lines after it are not run");
            runner.break_said = true;
        }
        return 0;
    }
    if (!line.parsed.error.empty()) {
        report("cannot run \"" + line.text + "\": " + line.parsed.error);
        runner.failures.lines.push_back({line.text, line.parsed.error, false, {}});
        return 0;
    }
    const std::string& command = line.words[0];
    Console console;
    if (line.parsed.output.kind == TargetKind::CONSOLE) {
        open_line_console(runner.console_handler, line, console);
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
        std::fflush(nullptr);   // what the program wrote comes before the tool's output
        adopt_orphans();
        catch_end_signals();
        const bool in_console = streams.terminal >= 0;
        const std::vector<std::string> environment = in_console ? terminal_environment() : std::vector<std::string>();
        const StartedChild child = start_child(program.path, line.words, streams, in_console ? &environment : nullptr);
        for (int& fd : opened) {
            close_descriptor(fd);
        }
        // The tool holds the terminal now: its end is the end of the output.
        close_descriptor(console.terminal.slave);
        if (child.pid < 0) {
            failure = command + ": " + program.path + " cannot be started ("
                      + start_failure(program.path, child.error) + ")";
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
    if (failure.empty() && (!succeeded || line.parsed.output.console.wait)) {
        last_line = describe_ending(command, ending);
    }
    FailedLine failed{line.text, last_line, not_started, {}};
    // After a break request the console does not wait to be closed: its ending is told here.
    const bool told_here = console.window == nullptr || break_pending() || end_signal != 0;
    if (console.window != nullptr) {
        if (!succeeded) {
            failed.last_output = last_console_output(console.handler, console.window, FAILURE_OUTPUT_LINES);
        }
        finish_line_console(runner.failures, console, told_here ? std::string() : last_line,
                            line.parsed.output.console.wait);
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
    if (runner.console_handler.library != nullptr) {
        close_library(runner.console_handler.library);
        runner.console_handler.library = nullptr;
    }
}
