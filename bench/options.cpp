/*
 * Turns the command line into a filled BenchOptions. The paths first get defaults set at build
 * time, then the arguments are read from left to right and overwrite them, so the last of a
 * repeated option wins. The first argument that is unknown, lacks its value or has a bad count
 * prints the usage text and ends the parse with false, which main turns into exit status 2.
 */
#include "bench/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char USAGE[] =
    "usage: kestrilon_bench [--rounds N] [--display] [--program PATH]\n"
    "                       [--floor PATH] [--xft-floor PATH] [--wish PATH] [--peer-script PATH]\n"
    "Measures in one X server, in interleaved rounds: the program's window against\n"
    "a raw Xlib floor and a Tk peer, 'PROGRAM ?' against /bin/true, and an all-tests\n"
    "run (15 lines, a no-op scanner) against 15 bare spawn-and-wait cycles.\n"
    "  --rounds N         rounds of each measurement (default 60)\n"
    "  --display          use $DISPLAY (no window manager on it) instead of a private Xvfb\n"
    "  --program PATH     the KestrilonGUI to measure (default: this build's)\n"
    "  --floor PATH, --xft-floor PATH, --wish PATH, --peer-script PATH\n"
    "                     the floor programs (Xlib; Xlib with fontconfig and Xft),\n"
    "                     the Tk shell and the peer's script\n";

bool parse_count(const char* text, int& count)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // The whole text has to be a number from 1 to 100000: "" stops at its start, "12x" stops at
    // the x, and a value too large for long comes back as LONG_MAX and fails the upper limit.
    // `count` keeps its old value on failure.
    if (end == text || *end != '\0' || value < 1 || value > 100000) {
        return false;
    }
    count = static_cast<int>(value);
    return true;
}

}  // namespace

bool parse_options(int argc, char** argv, BenchOptions& options)
{
    // rounds and own_display are not set here; their defaults are the initializers in
    // BenchOptions.
    options.program = BENCH_PROGRAM;
    options.floor = BENCH_FLOOR;
    options.xft_floor = BENCH_XFT_FLOOR;
    options.launcher = BENCH_LAUNCHER;
    options.noop_scanner = BENCH_NOOP;
    options.wish = BENCH_WISH;
    options.peer_script = BENCH_PEER_SCRIPT;
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        // Tested before a value is looked for, because this option takes none and may stand last.
        if (std::strcmp(name, "--display") == 0) {
            options.own_display = false;
            continue;
        }
        // For the last argument there is no value, so every comparison below is skipped and the
        // final else rejects it.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool valid = value != nullptr;
        if (valid && std::strcmp(name, "--rounds") == 0) {
            valid = parse_count(value, options.rounds);
        } else if (valid && std::strcmp(name, "--program") == 0) {
            options.program = value;
        } else if (valid && std::strcmp(name, "--floor") == 0) {
            options.floor = value;
        } else if (valid && std::strcmp(name, "--xft-floor") == 0) {
            options.xft_floor = value;
        } else if (valid && std::strcmp(name, "--wish") == 0) {
            options.wish = value;
        } else if (valid && std::strcmp(name, "--peer-script") == 0) {
            options.peer_script = value;
        } else {
            valid = false;
        }
        if (!valid) {
            std::fputs(USAGE, stderr);
            return false;
        }
        // Steps over the value just used: in "--rounds 5 --display" the next pass starts at
        // --display.
        ++i;
    }
    return true;
}
