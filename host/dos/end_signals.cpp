#include "host/dos/end_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

constexpr int END_SIGNALS[] = {SIGTERM, SIGHUP, SIGQUIT};

std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free);

struct sigaction earlier[std::size(END_SIGNALS)];
bool held = false;

extern "C" void on_end_signal(int signal)
{
    caught.store(signal);
}

}  // namespace

bool catch_end_signals()
{
    caught.store(0);
    struct sigaction action = {};
    action.sa_handler = on_end_signal;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(END_SIGNALS); ++i) {
        // One the program was started to ignore (nohup) stays ignored.
        const bool ignored = sigaction(END_SIGNALS[i], nullptr, &earlier[i]) == 0 && earlier[i].sa_handler == SIG_IGN;
        if (!ignored && sigaction(END_SIGNALS[i], &action, &earlier[i]) != 0) {
            std::fprintf(stderr, "KestrilonGUI: cannot catch signal %d while the tool runs (%s)\n", END_SIGNALS[i],
                         std::strerror(errno));
            for (std::size_t k = 0; k < i; ++k) {
                sigaction(END_SIGNALS[k], &earlier[k], nullptr);
            }
            return false;
        }
    }
    held = true;
    return true;
}

void release_end_signals()
{
    if (!held) {
        return;
    }
    for (std::size_t i = 0; i < std::size(END_SIGNALS); ++i) {
        sigaction(END_SIGNALS[i], &earlier[i], nullptr);
    }
    held = false;
}

int end_signal_caught()
{
    return caught.load();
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
