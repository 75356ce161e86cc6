// The measurements of one bench run, gathered round by round, and the
// report printed from them.
#pragma once

#include <string>
#include <vector>

#include "bench/spawn.h"
#include "bench/watch.h"

// One measured subject: every round that reached its end adds a sample;
// the others are counted, with the latest reason kept for the report.
struct Series {
    std::string name;
    std::vector<double> ms;           // the main time: window drawn, run to its end
    std::vector<double> shown_ms;     // window subjects: start to the first Expose
    std::vector<double> mapped_ms;    // window subjects: start to MapNotify
    std::vector<double> close_ms;     // window subjects: close request to end
    std::vector<double> consoles_ms;  // all-tests run: the consoles' creation to first Expose, summed
    std::vector<double> consoles;     // all-tests run: consoles shown
    std::vector<double> rss_mib;
    int failures = 0;
    std::string failure;
};

inline Series named(const char* name)
{
    Series series;
    series.name = name;
    return series;
}

struct Results {
    int rounds = 0;
    std::string display;
    Series program = named("KestrilonGUI");
    Series floor = named("floor: Xlib");
    Series xft_floor = named("floor: Xlib+Xft");
    Series peer = named("peer: Tk (wish)");
    Series version = named("KestrilonGUI ?");
    Series truth = named("/bin/true");
    Series all_tests = named("KestrilonGUI, all tests");
    Series bare = named("15 bare cycles");
    Series floor_consoles = named("15 Xlib console windows");
};

void add_window_run(Series& series, const WindowRun& run);
void add_all_tests_run(Series& series, const AllTestsRun& run);
// `ms` of measure_floor_consoles, negative when a window was not shown.
void add_floor_consoles_run(Series& series, double ms);
// `ms` of a process run to its end; `ok` false when it could not be started.
void add_plain_run(Series& series, bool ok, double ms, const Ended& ended);

void print_report(const Results& results);
