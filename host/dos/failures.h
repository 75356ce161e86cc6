// The failed lines of a launch. A failed line's console stays on screen
// while nothing else runs, but does not hold the launch: the next line closes
// it. At the program's end one action reads every failure: the console of a
// single failed line, still open, or one console that lists them all.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/dos/console_handler_record.h"

struct Library;
struct ConsoleWindow;

// Lines of output that a failure keeps.
constexpr std::size_t FAILURE_OUTPUT_LINES = 4;

struct FailedLine {
    std::string line;                       // as handed over, in UTF-8
    std::string reason;                     // e.g. "Kestrilon: ended with return code 5"
    bool not_started = false;               // the command could not be started at all
    std::vector<std::string> last_output;   // its last lines of output, if any
};

struct Failures {
    std::size_t lines_run = 0;
    std::vector<FailedLine> lines;
    Library* held_handler = nullptr;   // the console held for the last failed line
    ConsoleWindow* held = nullptr;
};

// A line starts: the console held for an earlier one closes.
void begin_line(Failures& failures);
void hold_console(Failures& failures, Library* handler, ConsoleWindow* window);
// Whether one of the first `count` failures already gave this reason for not
// starting its command: that is said once, however many lines it stopped.
bool said_before(const Failures& failures, std::size_t count, const FailedLine& failed);

// The summary console's first line and its text.
std::string failure_title(const Failures& failures);
std::string failure_text(const Failures& failures);

// The program's end. A held console of the only failure waits to be closed;
// otherwise, when any line failed, one console (or standard error, with no
// console window) lists the failures. A break request ends any wait.
void finish_failures(Failures& failures, const ConsoleHandler& handler);
