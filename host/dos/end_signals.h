// Every signal that would end the program (SIGTERM, SIGHUP, also the
// launching terminal closing, SIGQUIT, SIGUSR1, SIGPIPE, SIGALRM, the
// real-time ones...) while a tool runs: the tool is in a session of its own
// and would not see them, so they are caught for as long as it runs, the
// tool gets the break sequence, and then the program ends by the same
// signal. While no tool runs they keep their dispositions and end the
// program as they always do.
#pragma once

#include <signal.h>

#include <atomic>

constexpr int HIGHEST_SIGNAL = 64;

// The dispositions the signals had before they were caught.
struct EndSignals {
    struct sigaction earlier[HIGHEST_SIGNAL + 1] = {};
    bool changed[HIGHEST_SIGNAL + 1] = {};
    bool held = false;
};

// Catches the signals; false, with the failure said on standard
// error, when they cannot be caught (they then end the program at once).
bool catch_end_signals(EndSignals& signals);
// Gives them back their earlier dispositions.
void release_end_signals(EndSignals& signals);

// The signal caught since catch_end_signals, or 0.
int end_signal_caught();
// Where it is kept, for a nested event loop that must end when one is caught.
const std::atomic<int>* end_signal_flag();

// Ends the program by `signal`, at its default disposition, so that the
// program's parent sees what ended it.
[[noreturn]] void end_by_signal(int signal);
