#include "bench/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char USAGE[] =
    "usage: kestrilon-bench [--rounds N] [--launch-rounds N] [--program PATH]\n"
    "                       [--floor PATH] [--wish PATH] [--peer-script PATH]\n"
    "Measures, in one private Xvfb and in interleaved rounds, the window of the\n"
    "program against a raw Xlib floor and a Tk peer, 'PROGRAM ?' against /bin/true,\n"
    "and an all-tests run against 15 bare cycles of a no-op scanner.\n"
    "  --rounds N         window and version rounds (default 60)\n"
    "  --launch-rounds N  all-tests rounds (default 10)\n"
    "  --program PATH     the KestrilonGUI to measure (default: this build's)\n";

bool parse_count(const char* text, int& count)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > 100000) {
        return false;
    }
    count = static_cast<int>(value);
    return true;
}

}  // namespace

bool parse_options(int argc, char** argv, BenchOptions& options)
{
    options.program = BENCH_PROGRAM;
    options.floor = BENCH_FLOOR;
    options.noop_scanner = BENCH_NOOP;
    options.wish = BENCH_WISH;
    options.peer_script = BENCH_PEER_SCRIPT;
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool valid = value != nullptr;
        if (valid && std::strcmp(name, "--rounds") == 0) {
            valid = parse_count(value, options.rounds);
        } else if (valid && std::strcmp(name, "--launch-rounds") == 0) {
            valid = parse_count(value, options.launch_rounds);
        } else if (valid && std::strcmp(name, "--program") == 0) {
            options.program = value;
        } else if (valid && std::strcmp(name, "--floor") == 0) {
            options.floor = value;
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
        ++i;
    }
    return true;
}
