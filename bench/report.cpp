/*
 * Collects the outcome of each round and prints the medians and ratios at the end. The add
 * functions put a good run's figures into the vectors of its Series and only count a failed one,
 * so failures never distort the medians. print_report then goes through the window, version and
 * all-tests sections, each of which prints one row for each subject followed by the ratios between
 * them. The vectors keep every sample, and summaries are worked out only while printing.
 */
#include "bench/report.h"

#include <cstdio>

#include "bench/stats.h"

namespace {

// Linux gives ru_maxrss in KiB.
constexpr double KIB_PER_MIB = 1024;

// Targets the program is held to; printed beside the ratios, never enforced.
constexpr double WINDOW_TARGET = 3.2;       // drawn, times the raw Xlib floor
constexpr double XFT_WINDOW_TARGET = 1.0;   // drawn, times the Xlib+Xft floor
constexpr double RSS_TARGET_MIB = 7;
constexpr double VERSION_TARGET = 1.2;      // times /bin/true
constexpr double ALL_TESTS_TARGET = 1.8;    // times the bare cycles plus 15 Xlib console windows

// Keeps about three significant digits: 7.346 prints as 7.35, 42.31 as 42.3 and 250.4 as 250. The
// format is chosen before rounding, so 9.999 comes out as 10.00.
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, value < 10 ? "%.2f" : value < 100 ? "%.1f" : "%.0f", value);
    return text;
}

// Median with the range behind it, such as "12.3 (9.80-105)". Each of the three numbers picks its
// own decimals. A dash stands for a series without samples.
std::string cell(const std::vector<double>& values)
{
    const Summary s = summarize(values);
    if (s.count == 0) {
        return "-";
    }
    return number(s.median) + " (" + number(s.min) + "-" + number(s.max) + ")";
}

// Like cell, but for whole things: 15 consoles would otherwise read as 15.0.
std::string count_cell(const std::vector<double>& values)
{
    const Summary s = summarize(values);
    if (s.count == 0) {
        return "-";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.0f (%.0f-%.0f)", s.median, s.min, s.max);
    return text;
}

double median(const std::vector<double>& values)
{
    return summarize(values).median;
}

// Both sides have to be above zero, which avoids a division by zero and lets a caller pass 0 as
// the base to ask for "n/a". 30 against 12 gives "2.50x".
std::string ratio(double value, double base)
{
    return value > 0 && base > 0 ? number(value / base) + "x" : "n/a";
}

// Counts every failure but keeps only the latest reason, so the report shows one text for the
// whole series. A negative status adds nothing to it.
void note_failure(Series& series, const std::string& reason, const Ended& ended)
{
    ++series.failures;
    series.failure = reason;
    if (ended.status >= 0) {
        series.failure += " (exit status " + std::to_string(ended.status) + ")";
    }
}

void add_rss(Series& series, const Ended& ended)
{
    series.rss_mib.push_back(static_cast<double>(ended.peak_rss_kib) / KIB_PER_MIB);
}

// There is no default case, so a compiler that warns about unhandled enumerators can point out an
// Outcome added later without a text. SHOWN has none because callers ask only after a failure.
std::string failure_reason(Outcome outcome)
{
    switch (outcome) {
    case Outcome::SHOWN:
        return "";
    case Outcome::NOT_STARTED:
        return "could not be started";
    case Outcome::NOT_OPENED:
        return "window did not open";
    case Outcome::TIMED_OUT:
        return "window not shown within 10 s; killed";
    case Outcome::NOT_CLOSED:
        return "still running 10 s after the close request; killed";
    case Outcome::RUN_TIMED_OUT:
        return "all-tests run not ended within 120 s; killed";
    }
    return "";
}

// Whether every round failed; then the reason stands in for the numbers.
bool print_failures(const Series& series, int rounds)
{
    if (series.failures == 0) {
        return false;
    }
    // Printed for a partial failure too: with 3 failures in 60 rounds this line appears, false is
    // returned, and the caller still prints the row from the other 57.
    std::printf("  %-24s %s in %d of %d rounds\n", series.name.c_str(), series.failure.c_str(), series.failures,
                rounds);
    return series.failures == rounds;
}

void print_window(const Results& r)
{
    std::printf("Window: process start to the main window's MapNotify (mapped), first Expose (exposed)\n"
                "and the end of its first drawing (drawn: the last DAMAGE before 100 ms of quiet); the\n"
                "close request (WM_DELETE_WINDOW) to the process's end; peak RSS (ru_maxrss)\n");
    // The column widths here have to match those of the rows below, or the headings drift off
    // their figures.
    std::printf("  %-24s %-20s %-20s %-20s %-20s %s\n", "ms: median (min-max)", "drawn", "exposed", "mapped",
                "close to end", "peak RSS MiB");
    for (const Series* s : {&r.program, &r.floor, &r.xft_floor, &r.peer}) {
        if (print_failures(*s, r.rounds)) {
            continue;
        }
        // The order follows the headings, not the field names: ms holds the drawn time and
        // shown_ms the exposed time.
        std::printf("  %-24s %-20s %-20s %-20s %-20s %s\n", s->name.c_str(), cell(s->ms).c_str(),
                    cell(s->shown_ms).c_str(), cell(s->mapped_ms).c_str(), cell(s->close_ms).c_str(),
                    cell(s->rss_mib).c_str());
    }
    // Taken once, as it serves both the ratios to the three other subjects and the absolute limit
    // in MiB.
    const double program_rss = median(r.program.rss_mib);
    // The program is the dividend, so above 1x means slower or heavier than the floor. A ratio
    // over its target is printed like any other.
    std::printf("  KestrilonGUI / floor: drawn %s (target <= %.1fx), exposed %s, peak RSS %s;"
                " peak RSS %s MiB (target <= %.0f MiB)\n",
                ratio(median(r.program.ms), median(r.floor.ms)).c_str(), WINDOW_TARGET,
                ratio(median(r.program.shown_ms), median(r.floor.shown_ms)).c_str(),
                ratio(program_rss, median(r.floor.rss_mib)).c_str(),
                program_rss > 0 ? number(program_rss).c_str() : "n/a", RSS_TARGET_MIB);
    std::printf("  KestrilonGUI / Xlib+Xft floor: drawn %s (target <= %.1fx), exposed %s, peak RSS %s\n",
                ratio(median(r.program.ms), median(r.xft_floor.ms)).c_str(), XFT_WINDOW_TARGET,
                ratio(median(r.program.shown_ms), median(r.xft_floor.shown_ms)).c_str(),
                ratio(program_rss, median(r.xft_floor.rss_mib)).c_str());
    std::printf("  KestrilonGUI / peer:  drawn %s, exposed %s, peak RSS %s\n",
                ratio(median(r.program.ms), median(r.peer.ms)).c_str(),
                ratio(median(r.program.shown_ms), median(r.peer.shown_ms)).c_str(),
                ratio(program_rss, median(r.peer.rss_mib)).c_str());
    // Shows where the peer stands on the floor's scale, so the program's own distance from the
    // floor can be read against it.
    std::printf("  peer / floor:         drawn %s, exposed %s, peak RSS %s\n",
                ratio(median(r.peer.ms), median(r.floor.ms)).c_str(),
                ratio(median(r.peer.shown_ms), median(r.floor.shown_ms)).c_str(),
                ratio(median(r.peer.rss_mib), median(r.floor.rss_mib)).c_str());
}

void print_version(const Results& r)
{
    std::printf("\nVersion report: process start to end\n");
    std::printf("  %-24s %-22s %s\n", "ms: median (min-max)", "run", "peak RSS MiB");
    for (const Series* s : {&r.version, &r.truth}) {
        // A subject that failed in every round gets only its failure line; the ratio below then
        // has an empty side.
        if (!print_failures(*s, r.rounds)) {
            std::printf("  %-24s %-22s %s\n", s->name.c_str(), cell(s->ms).c_str(), cell(s->rss_mib).c_str());
        }
    }
    std::printf("  KestrilonGUI ? / true: %s   (target: <= %.1fx)\n",
                ratio(median(r.version.ms), median(r.truth.ms)).c_str(), VERSION_TARGET);
}

void print_all_tests(const Results& r)
{
    std::printf("\nAll-tests run: the click on \"Start all tests\" to the program's end, 15 lines of a\n"
                "no-op scanner; against its baseline: 15 bare spawn-and-wait cycles of the same scanner\n"
                "plus 15 raw Xlib 640x250 windows on an open connection, each mapped, drawn with one line\n"
                "of text and closed. The consoles' showing: each console window's creation to its first\n"
                "Expose, summed over the run (those exposed before they closed)\n");
    std::printf("  %-24s %-22s %-22s %-22s %s\n", "ms: median (min-max)", "run", "consoles shown",
                "their showing ms", "peak RSS MiB");
    // The three series fill different columns: bare cycles have no console figures, and the
    // floor's windows have neither those nor a peak RSS, so their cells show a dash.
    for (const Series* s : {&r.all_tests, &r.bare, &r.floor_consoles}) {
        if (print_failures(*s, r.rounds)) {
            continue;
        }
        std::printf("  %-24s %-22s %-22s %-22s %s\n", s->name.c_str(), cell(s->ms).c_str(),
                    count_cell(s->consoles).c_str(),
                    cell(s->consoles_ms).c_str(), cell(s->rss_mib).c_str());
    }
    const double run = median(r.all_tests.ms);
    const double bare = median(r.bare.ms);
    const double windows = median(r.floor_consoles.ms);
    // Without a time for the windows the base becomes 0 and the second ratio reads "n/a", rather
    // than being set against the bare cycles alone. With a run of 90 ms, 20 ms of bare cycles and
    // 40 ms of windows, the line gives 4.50x and 1.50x.
    std::printf("  all tests / bare cycles: %s; / (bare cycles + 15 Xlib console windows): %s   (target: <= %.1fx)\n",
                ratio(run, bare).c_str(), ratio(run, windows > 0 ? bare + windows : 0).c_str(), ALL_TESTS_TARGET);
}

}  // namespace

// The figures of a run go in together or not at all, so the vectors of a window series stay
// equally long and one index means one run in each.
void add_window_run(Series& series, const WindowRun& run)
{
    if (run.outcome != Outcome::SHOWN) {
        note_failure(series, failure_reason(run.outcome), run.ended);
        return;
    }
    series.ms.push_back(run.drawn_ms);
    series.shown_ms.push_back(run.shown_ms);
    series.mapped_ms.push_back(run.mapped_ms);
    series.close_ms.push_back(run.close_ms);
    add_rss(series, run.ended);
}

void add_all_tests_run(Series& series, const AllTestsRun& run)
{
    if (run.outcome != Outcome::SHOWN) {
        note_failure(series, failure_reason(run.outcome), run.ended);
        return;
    }
    // A run can reach its end in time and still exit with an error. Its time would not stand for a
    // full run, so it counts as a failure.
    if (run.ended.status != 0) {
        note_failure(series, "all-tests run failed", run.ended);
        return;
    }
    series.ms.push_back(run.run_ms);
    series.consoles.push_back(run.consoles);
    series.consoles_ms.push_back(run.consoles_ms);
    add_rss(series, run.ended);
}

// A negative time is the sign of failure. The windows belong to a connection of the bench itself,
// so there is no process end to report, and an empty Ended is handed on.
void add_floor_consoles_run(Series& series, double ms)
{
    if (ms < 0) {
        note_failure(series, "a window was not shown", Ended{});
        return;
    }
    series.ms.push_back(ms);
}

// Serves the bare cycles, the version report and /bin/true. `ok` tells whether the run took place
// and the exit status whether it succeeded; the two get separate reasons, and only a run that
// passes both adds its time and peak RSS.
void add_plain_run(Series& series, bool ok, double ms, const Ended& ended)
{
    if (!ok) {
        note_failure(series, "could not be started", ended);
        return;
    }
    if (ended.status != 0) {
        note_failure(series, "failed", ended);
        return;
    }
    series.ms.push_back(ms);
    add_rss(series, ended);
}

void print_report(const Results& results)
{
    std::printf("kestrilon_bench: %d rounds, interleaved, on display %s\n\n", results.rounds,
                results.display.c_str());
    print_window(results);
    print_version(results);
    print_all_tests(results);
}
