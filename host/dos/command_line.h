// A command line read by the platform shell's rules: words, one command,
// and its redirections. Reading a line never runs or expands anything.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A console window's geometry and title, "CON:left/top/width/height/title",
// then options such as "/WAIT".
struct ConsoleGeometry {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::string title;
    bool wait = false;   // stay open until closed, whatever the tool's ending
};

enum class TargetKind { NONE, CONSOLE, NIL, NAMED_FILE };

struct Redirection {
    TargetKind kind = TargetKind::NONE;
    bool append = false;     // ">>"
    std::string file;        // TargetKind::NAMED_FILE: the name as written
    ConsoleGeometry console;     // TargetKind::CONSOLE
};

struct CommandLine {
    std::vector<std::string> words;   // the command, then its arguments
    Redirection input;
    Redirection output;
    std::string error;   // why the line runs nothing; empty when it can run
};

CommandLine parse_command_line(std::string_view line);

// "CON:..." without its "CON:" prefix into `geometry`; returns the reason it
// is not a console window description, or an empty text.
std::string parse_console_geometry(std::string_view fields, ConsoleGeometry& geometry);
