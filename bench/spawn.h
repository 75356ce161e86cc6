// Starting and reaping the measured processes through the launcher (see
// launcher.cpp for why it exists): a monotonic clock, a child with a pidfd
// to wait on beside the X connection, its exit status and peak RSS.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

using Strings = std::vector<std::string>;

// Milliseconds on the monotonic clock (the launcher's clock too).
double now_ms();

// This process's environment, with `folder` put in front of PATH when given.
Strings environment_with_path(const std::string& folder = "");

struct Launcher {
    pid_t pid = -1;
    int requests = -1;  // to its standard input
    int replies = -1;   // from its standard output
};

bool start_launcher(const std::string& path, Launcher& launcher);
void stop_launcher(Launcher& launcher);

struct Child {
    pid_t pid = -1;
    int pidfd = -1;         // readable once the child has ended
    double started_ms = 0;  // just before the spawn
};

struct Ended {
    int status = -1;        // exit status, or 128 + signal; -1 unknown
    long peak_rss_kib = 0;  // the child's ru_maxrss
};

// Starts `argv` (argv[0] a path) with its standard streams on /dev/null.
bool spawn_child(Launcher& launcher, const Strings& argv, const Strings& env, Child& child);
// Waits for the child's end and reaps it.
Ended reap_child(Launcher& launcher, Child& child);
// Ends a child that overran its time.
Ended kill_child(Launcher& launcher, Child& child);

struct Measure {
    double ms = 0;  // the first start to the last end
    Ended ended;    // the last end; the largest peak RSS
};

// Starts `argv` and waits for it, `cycles` times in a row, all inside the
// launcher; false when a spawn or wait failed.
bool run_cycles(Launcher& launcher, const Strings& argv, const Strings& env, int cycles, Measure& measure);
