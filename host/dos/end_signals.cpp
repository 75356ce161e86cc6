#include "host/dos/end_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <iterator>

#include "host/report.h"

namespace {

// The signals whose default is to end the process and that another process
// sends (the faults a process raises on itself, SIGSEGV and its kind, are
// left out: a handler that returns would fault again). The real-time
// signals, numbered from the C library's SIGRTMIN, are added at run time.
constexpr int FIXED_END_SIGNALS[] = {
    SIGHUP, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGVTALRM, SIGPROF,
    SIGXCPU, SIGXFSZ, SIGIO, SIGPWR, SIGSTKFLT,
};

// The signal caught, set by the handler. Outside dos.library's base record,
// as a handler has no way to reach it; lock-free, so that the handler may
// touch it whichever thread the signal interrupts.
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void on_end_signal(int signal)
{
    caught.store(signal);
}

// Gives `signal` back its earlier disposition, if it was changed.
void restore(EndSignals& signals, int signal)
{
    if (signals.changed[signal]) {
        sigaction(signal, &signals.earlier[signal], nullptr);
        signals.changed[signal] = false;
    }
}

// Catches `signal` unless the program was started to ignore it (nohup);
// false when it cannot be caught.
bool catch_one(EndSignals& signals, int signal, const struct sigaction& action)
{
    struct sigaction before = {};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) {
        return true;
    }
    if (sigaction(signal, &action, &signals.earlier[signal]) != 0) {
        report(with_reason("cannot catch signal " + std::to_string(signal) + " while the tool runs"));
        return false;
    }
    signals.changed[signal] = true;
    return true;
}

}  // namespace

bool catch_end_signals(EndSignals& signals)
{
    caught.store(0);
    struct sigaction action = {};
    action.sa_handler = on_end_signal;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool all = true;
    for (const int signal : FIXED_END_SIGNALS) {
        all = all && catch_one(signals, signal, action);
    }
    for (int signal = SIGRTMIN; all && signal <= SIGRTMAX && signal <= HIGHEST_SIGNAL; ++signal) {
        all = catch_one(signals, signal, action);
    }
    signals.held = true;
    if (!all) {
        release_end_signals(signals);
    }
    return all;
}

void release_end_signals(EndSignals& signals)
{
    if (!signals.held) {
        return;
    }
    for (int signal = 1; signal <= HIGHEST_SIGNAL; ++signal) {
        restore(signals, signal);
    }
    signals.held = false;
}

int end_signal_caught()
{
    return caught.load();
}

const std::atomic<int>* end_signal_flag()
{
    return &caught;
}

void end_by_signal(int signal)
{
    std::fflush(nullptr);
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    // Only reached if the signal could not end the program.
    _exit(128 + signal);
}
