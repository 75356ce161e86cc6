// Starting and reaping the measured processes: a monotonic clock, a child
// with a pidfd to wait on beside the X connection, and its peak RSS.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

using Strings = std::vector<std::string>;

// Milliseconds on the monotonic clock.
double now_ms();

// This process's environment, with `folder` put in front of PATH when given.
Strings environment_with_path(const std::string& folder = "");

struct Child {
    pid_t pid = -1;
    int pidfd = -1;         // readable once the child has ended
    double started_ms = 0;  // just before the spawn
};

struct Ended {
    int status = -1;        // exit status, or 128 + signal
    long peak_rss_kib = 0;  // ru_maxrss of the child (and the children it waited for)
};

// Starts `argv` (argv[0] a path) with standard streams on /dev/null.
bool spawn_child(const Strings& argv, const Strings& env, Child& child);
// Waits for the child's end and reaps it.
Ended reap_child(Child& child);
// Ends a child that overran its time.
Ended kill_child(Child& child);

struct Measure {
    double ms = 0;  // process start to reaped
    Ended ended;
};

// Spawns and waits; false when the spawn failed.
bool run_to_exit(const Strings& argv, const Strings& env, Measure& measure);
