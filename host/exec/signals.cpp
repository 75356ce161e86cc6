#include "host/exec/signals.h"

#include <atomic>
#include <csignal>

#include "platform/exec.h"

namespace {

// Set by the handler, taken by set_signal. Outside the base record, as a
// handler has no way to reach it; lock-free, so that the handler may touch
// it whichever thread the signal interrupts.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void on_interrupt(int)
{
    interrupted.store(true);
}

}  // namespace

bool install_break_handler()
{
    // Started with it ignored (a script's background job), as SIGQUIT,
    // SIGHUP and SIGTERM are: Ctrl-C is not the program's to take then.
    struct sigaction before = {};
    if (sigaction(SIGINT, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) {
        return true;
    }
    struct sigaction action = {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGINT, &action, nullptr) == 0;
}

std::uint32_t set_signal(std::uint32_t new_signals, std::uint32_t mask)
{
    std::uint32_t& signals = exec_state().signals;
    if (interrupted.exchange(false)) {
        signals |= SIGBREAKF_CTRL_C;
    }
    const std::uint32_t old = signals;
    signals = (signals & ~mask) | (new_signals & mask);
    return old;
}

bool break_pending()
{
    return (set_signal(0, 0) & SIGBREAKF_CTRL_C) != 0;
}
