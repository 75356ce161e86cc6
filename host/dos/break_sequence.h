// How a tool that is asked to stop is ended, and whatever it leaves behind:
// SIGINT (the platform's break), SIGTERM if it has not ended a step later,
// SIGKILL after one more; each followed by SIGCONT, as a stopped process
// holds its signals until it is continued. A step is two seconds for the
// program; the tests shorten it.
#pragma once

#include <signal.h>

#include <chrono>
#include <cstddef>
#include <iterator>

constexpr int BREAK_SEQUENCE[] = {SIGINT, SIGTERM, SIGKILL};
constexpr std::size_t BREAK_STEPS = std::size(BREAK_SEQUENCE);
constexpr std::chrono::milliseconds BREAK_STEP_DELAY{2000};

using BreakClock = std::chrono::steady_clock;

// Where one break sequence stands.
struct BreakSequence {
    std::chrono::milliseconds step_delay = BREAK_STEP_DELAY;
    std::size_t begun = 0;      // steps begun so far
    BreakClock::time_point next_due{};
};

// Whether the next step is due: the first once a stop is `asked`, each later
// one a step after the one before, and after the last, the moment when even
// SIGKILL has had its step.
inline bool break_step_due(const BreakSequence& sequence, bool asked)
{
    return sequence.begun == 0 ? asked : BreakClock::now() >= sequence.next_due;
}

// Begins the next step and returns its signal; 0 once every step has begun.
inline int begin_break_step(BreakSequence& sequence)
{
    if (sequence.begun == BREAK_STEPS) {
        return 0;
    }
    sequence.next_due = BreakClock::now() + sequence.step_delay;
    return BREAK_SEQUENCE[sequence.begun++];
}

// The signal of the step in force; 0 before the first.
inline int current_break_signal(const BreakSequence& sequence)
{
    return sequence.begun == 0 ? 0 : BREAK_SEQUENCE[sequence.begun - 1];
}
