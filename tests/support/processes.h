// Waiting for a program a test has started.
#pragma once

#include <sys/types.h>

#include <chrono>

// The exit status of `pid` (128 + the signal when it was killed), or -1 when it
// has not ended within `limit`. Once it is reaped, `pid` is set to -1.
int wait_for_exit(pid_t& pid, std::chrono::milliseconds limit);
