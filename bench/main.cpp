// kestrilon_bench: how fast the program's window is there and what it
// weighs, against a raw Xlib floor, an Xlib+Xft floor and a Tk peer; the version report against
// /bin/true; an all-tests run against bare spawn-and-wait cycles. One run,
// one X server, the subjects interleaved round by round so that drift on the
// machine falls on all of them alike.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>

// The X server helper brings gtest, whose names Xlib's macros (None, Bool)
// would break: it comes before the watcher's Xlib.
#include "tests/support/xvfb.h"

#include "bench/options.h"
#include "bench/report.h"
#include "bench/spawn.h"
#include "bench/watch.h"
#include "ui/layout.h"

namespace {

constexpr int BARE_CYCLES = 15;  // the lines of an all-tests run

// A temporary folder holding the no-op scanner under the name the program
// looks for on PATH.
std::string make_scanner_folder(const std::string& noop_scanner)
{
    char pattern[] = "/tmp/kestrilon-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        return "";
    }
    const std::string folder = pattern;
    if (symlink(noop_scanner.c_str(), (folder + "/Kestrilon").c_str()) != 0) {
        rmdir(folder.c_str());
        return "";
    }
    return folder;
}

void remove_scanner_folder(const std::string& folder)
{
    unlink((folder + "/Kestrilon").c_str());
    rmdir(folder.c_str());
}

void measure_bare_cycles(Launcher& launcher, const std::string& scanner, const Strings& env, Series& series)
{
    Measure measure;
    const bool ok = run_cycles(launcher, {scanner}, env, BARE_CYCLES, measure);
    add_plain_run(series, ok, measure.ms, measure.ended);
}

void measure_version(Launcher& launcher, const std::string& program, const Strings& env, Series& version,
                     Series& truth, int round)
{
    for (int i = 0; i < 2; ++i) {
        const bool program_turn = (round + i) % 2 == 0;
        Measure measure;
        const bool ok =
            run_cycles(launcher, program_turn ? Strings{program, "?"} : Strings{"/bin/true"}, env, 1, measure);
        add_plain_run(program_turn ? version : truth, ok, measure.ms, measure.ended);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    BenchOptions options;
    if (!parse_options(argc, argv, options)) {
        return 2;
    }
    XvfbServer server;
    Results results;
    results.rounds = options.rounds;
    if (options.own_display) {
        if (!server.start()) {
            std::fputs("kestrilon_bench: Xvfb could not be started\n", stderr);
            return 1;
        }
        results.display = server.display() + " (a private Xvfb)";
    } else {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            std::fputs("kestrilon_bench: --display given but DISPLAY is not set\n", stderr);
            return 1;
        }
        results.display = display;
    }
    Launcher launcher;
    if (!start_launcher(options.launcher, launcher)) {
        std::fputs("kestrilon_bench: the launcher could not be started\n", stderr);
        return 1;
    }
    Watcher watcher;
    std::string reason;
    if (!open_watcher(std::getenv("DISPLAY"), watcher, reason)) {
        std::fprintf(stderr, "kestrilon_bench: %s\n", reason.c_str());
        return 1;
    }
    // The floor's console windows come from a client of their own, open for
    // the whole run as the program's connection is when its lines start.
    Display* floor_client = XOpenDisplay(std::getenv("DISPLAY"));
    if (floor_client == nullptr) {
        std::fputs("kestrilon_bench: cannot open a second connection to the display\n", stderr);
        return 1;
    }
    const std::string folder = make_scanner_folder(options.noop_scanner);
    if (folder.empty()) {
        std::fputs("kestrilon_bench: cannot set up the stand-in scanner\n", stderr);
        return 1;
    }
    const Strings env = environment_with_path();
    const Strings scanner_env = environment_with_path(folder);
    const GadgetDef& start_all = gadget_table[GADGET_START_ALL];
    const int click_x = start_all.left + start_all.width / 2;
    const int click_y = start_all.top + start_all.height / 2;

    struct WindowSubject {
        Series& series;
        Strings argv;
    };
    WindowSubject subjects[] = {
        {results.program, {options.program}},
        {results.floor, {options.floor}},
        {results.xft_floor, {options.xft_floor}},
        {results.peer, {options.wish, options.peer_script}},
    };
    for (int round = 0; round < options.rounds; ++round) {
        std::fprintf(stderr, "\rround %d of %d", round + 1, options.rounds);
        constexpr int count = static_cast<int>(std::size(subjects));
        for (int i = 0; i < count; ++i) {
            WindowSubject& subject = subjects[(round + i) % count];
            add_window_run(subject.series, measure_window(watcher, launcher, subject.argv, env));
        }
        measure_version(launcher, options.program, env, results.version, results.truth, round);
        const bool program_first = round % 2 == 0;
        if (!program_first) {
            measure_bare_cycles(launcher, folder + "/Kestrilon", scanner_env, results.bare);
            add_floor_consoles_run(results.floor_consoles,
                                   measure_floor_consoles(watcher, floor_client, BARE_CYCLES));
        }
        add_all_tests_run(results.all_tests,
                          measure_all_tests(watcher, launcher, {options.program}, scanner_env, click_x, click_y));
        if (program_first) {
            measure_bare_cycles(launcher, folder + "/Kestrilon", scanner_env, results.bare);
            add_floor_consoles_run(results.floor_consoles,
                                   measure_floor_consoles(watcher, floor_client, BARE_CYCLES));
        }
    }
    std::fputs("\n", stderr);
    remove_scanner_folder(folder);
    XCloseDisplay(floor_client);
    close_watcher(watcher);
    stop_launcher(launcher);
    print_report(results);
    return 0;
}
