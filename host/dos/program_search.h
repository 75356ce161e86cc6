// Finds a command by its bare name in the absolute folders on PATH (the
// system's default path when PATH is not set); a name holding "/" is a path.
#pragma once

#include <string>

struct ProgramLookup {
    std::string path;     // empty when the command cannot be run
    std::string reason;   // why not, when `path` is empty
};

ProgramLookup find_program(const std::string& name);

// 0 when `path` is a regular file that may be run, else the errno that says why not.
int run_error(const std::string& path);
