// How stand-in tools record the argument vectors they were started with:
// each run appends its argument count and then each argument, all
// NUL-terminated, to a record file.
#pragma once

#include <string>
#include <vector>

using Args = std::vector<std::string>;

// The shell command that appends a script's "$#" and "$@" to `record`.
std::string record_argv_command(const std::string& record);

// Every argument vector in `record`, in the order of the runs.
std::vector<Args> read_recorded_argv(const std::string& record);
