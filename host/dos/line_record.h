// A line handed to the runner: parsed once, and converted from ISO-8859-1 to
// UTF-8 once, for every step that shows it, opens its files or starts its tool.
#pragma once

#include <string>
#include <vector>

#include "host/dos/command_line.h"

struct LineRecord {
    CommandLine parsed;                  // by the platform shell's rules, in ISO-8859-1
    std::string text;                    // the whole line, as messages and consoles show it
    std::vector<std::string> words;      // the tool's arguments; words[0] names the command
    std::string console_title;           // of a CON: output
    std::string input_file;              // of a named input file
    std::string output_file;             // of a named output file
};

LineRecord read_line_record(const char* line);
