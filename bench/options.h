// The benchmark's command line: how many rounds, which display, and which
// programs to measure (by default the ones this build made).
#pragma once

#include <string>

struct BenchOptions {
    int rounds = 60;
    bool own_display = true;  // false: measure on $DISPLAY instead of a private Xvfb
    std::string program;      // the KestrilonGUI binary under test
    std::string floor;
    std::string xft_floor;
    std::string launcher;
    std::string noop_scanner;
    std::string wish;
    std::string peer_script;
};

// Fills `options` from the defaults and the arguments; false (after a
// message on stderr) when the arguments are wrong or help was asked for.
bool parse_options(int argc, char** argv, BenchOptions& options);
