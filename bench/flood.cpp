// The console's floods: 20 MB of output in lines of 100, 1,000 and 4,000
// characters through the runner into a console window (in a private Xvfb),
// against a plain loop that reads the same output from a pseudo-terminal.
// Medians of interleaved rounds; the figures go to bench/README.md.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/dos/child_process.h"
#include "host/dos/command_runner.h"
#include "host/dos/terminal.h"
#include "tests/support/xvfb.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each line length divides this evenly, so a flood ends on a whole line: 200,000 lines of 100
// characters, 20,000 of 1,000 or 5,000 of 4,000.
constexpr long FLOOD_BYTES = 20000000;
constexpr int ROUNDS = 5;   // unless the first argument gives another number
constexpr int LINE_LENGTHS[] = {100, 1000, 4000};

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A scanner that writes FLOOD_BYTES in lines of `length` characters, line feed included.
void write_scanner(const std::string& folder, int length)
{
    const std::string path = folder + "/Kestrilon";
    std::ofstream script(path);
    // printf pads a zero to length - 1 digits and yes adds the line feed, so 100 gives 99 zeros
    // and a line feed. head cuts the endless output at FLOOD_BYTES.
    script << "#!/bin/sh\nexec yes \"$(printf '%0" << length - 1 << "d' 0)\" | head -c " << FLOOD_BYTES << "\n";
    script.close();
    chmod(path.c_str(), 0755);
}

double through_console(Runner& runner)
{
    const Clock::time_point start = Clock::now();
    run_command_line(runner, "Kestrilon -1 >CON:0/0/640/250/KestrilonGUI");
    return seconds_since(start);
}

// What the console would be at best: read the terminal until it ends.
double plain_reader(const std::string& scanner)
{
    Terminal terminal;
    if (!open_terminal(terminal).empty()) {
        return -1;
    }
    const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const Clock::time_point start = Clock::now();
    const StartedChild child = start_child(scanner, {"Kestrilon"}, {input, terminal.slave, terminal.slave, terminal.slave});
    // The child holds its own copies by now. With this one left open the terminal would still have
    // a writer after the child's end, and the read loop below would wait forever.
    close(terminal.slave);
    close(input);
    const int flags = fcntl(terminal.master, F_GETFL);
    // Reads have to block here: on a non-blocking master an empty moment gives -1, which the loop
    // would take for the end of the output.
    fcntl(terminal.master, F_SETFL, flags & ~O_NONBLOCK);
    char chunk[64 * 1024];
    // The bytes are thrown away. On Linux the master's read fails with EIO once the last slave
    // descriptor is closed, so an error is the normal end here.
    while (read(terminal.master, chunk, sizeof chunk) > 0) {
    }
    // Reaping comes after the draining, since a child whose terminal is full blocks in its write
    // and would never end.
    waitpid(child.pid, nullptr, 0);
    const double taken = seconds_since(start);
    close(terminal.master);
    return taken;
}

// Takes a copy, so the sort leaves the caller's rounds in order. The list must not be empty; of an
// even number it picks the upper middle, the third of four.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

long peak_rss_kb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // Matches only at the start of a line. stol skips the blanks after the six characters of
        // the label and stops before the unit.
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is no number, and max lifts that to one round, so the medians
    // have a value to take.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : ROUNDS;
    XvfbServer server;
    if (!server.start()) {
        std::fputs("kestrilon_bench_flood: Xvfb could not be started\n", stderr);
        return 1;
    }
    char pattern[] = "/tmp/kestrilon-flood-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        return 1;
    }
    const std::string folder = pattern;
    // The new folder goes first so that the bare name Kestrilon in the command line finds the
    // script written there.
    setenv("PATH", (folder + ":/usr/bin:/bin").c_str(), 1);
    Runner runner;
    std::vector<double> console[std::size(LINE_LENGTHS)];
    std::vector<double> plain[std::size(LINE_LENGTHS)];
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < std::size(LINE_LENGTHS); ++i) {
            write_scanner(folder, LINE_LENGTHS[i]);
            console[i].push_back(through_console(runner));
            plain[i].push_back(plain_reader(folder + "/Kestrilon"));
            std::fprintf(stderr, "round %d, lines of %d: console %.3f s, plain %.3f s\n", round + 1, LINE_LENGTHS[i],
                         console[i].back(), plain[i].back());
        }
    }
    std::printf("20 MB of output, medians of %d interleaved rounds\n", rounds);
    std::printf("%-12s %12s %12s %10s\n", "line length", "console s", "plain pty s", "ratio");
    for (std::size_t i = 0; i < std::size(LINE_LENGTHS); ++i) {
        const double c = median(console[i]);
        const double p = median(plain[i]);
        std::printf("%-12d %12.3f %12.3f %9.2fx\n", LINE_LENGTHS[i], c, p, c / p);
    }
    // Indexes 2 and 1 are the 4,000 and 1,000 of LINE_LENGTHS. Both floods have the same number of
    // bytes, so a figure near 1.00x means line length costs nothing extra.
    std::printf("4,000 against 1,000 characters through the console: %.2fx\n", median(console[2]) / median(console[1]));
    std::printf("peak RSS of the whole run: %.1f MiB\n", static_cast<double>(peak_rss_kb()) / 1024);
    release_runner(runner);
    // rmdir removes only an empty folder, so the script has to go first.
    std::remove((folder + "/Kestrilon").c_str());
    rmdir(folder.c_str());
    return 0;
}
