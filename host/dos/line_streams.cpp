/*
 * Turns a line's redirections into descriptors for its tool, input first and then output, and
 * returns at the first failure. Input that is not a named file becomes /dev/null. Files opened
 * here go into `opened`, while a console's terminal stays in `console.terminal` and is not listed
 * there.
 */
#include "host/dos/line_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "host/dos/console_client.h"
#include "host/dos/runner_messages.h"

std::string open_streams(const LineRecord& line, Console& console, ChildStreams& streams, std::vector<int>& opened)
{
    streams = {-1, STDOUT_FILENO, STDERR_FILENO};
    const bool input_file = line.parsed.input.kind == TargetKind::NAMED_FILE;
    const std::string input_name = input_file ? line.input_file : "/dev/null";
    const int input = open(input_name.c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0) {
        return with_reason("cannot open \"" + (input_file ? input_name : "NIL:") + "\" for input");
    }
    // Recorded at once, so that the caller can still close it when the output fails to open.
    opened.push_back(input);
    streams.input = input;

    const Redirection& output = line.parsed.output;
    if (output.kind == TargetKind::NIL || output.kind == TargetKind::NAMED_FILE) {
        const std::string name = output.kind == TargetKind::NIL ? "/dev/null" : line.output_file;
        // With `append` the file keeps its contents and grows at the end; otherwise it is emptied
        // already here.
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (output.append ? O_APPEND : O_TRUNC), 0666);
        if (fd < 0) {
            return with_reason("cannot open \"" + name + "\" for output");
        }
        opened.push_back(fd);
        streams.output = fd;
    } else if (output.kind == TargetKind::CONSOLE) {
        // Both streams go where the console window would have shown them.
        if (console.window == nullptr) {
            // `streams.output` is standard output already, so only the error stream has to join
            // it.
            streams.error = STDOUT_FILENO;
            return {};
        }
        const std::string failure = open_terminal(console.terminal);
        if (!failure.empty()) {
            return failure;
        }
        const int size_error = attach_console_terminal(console.handler, console.window, console.terminal.master);
        if (size_error != 0) {
            // The size error comes back as a value, so it is put where a failed open leaves its
            // own.
            errno = size_error;
            return with_reason("cannot open a terminal: the console's size cannot be set on it");
        }
        streams.output = console.terminal.slave;
        streams.error = console.terminal.slave;
        streams.terminal = console.terminal.slave;
    }
    return {};
}
