// How a tool that is asked to stop is ended, and whatever it leaves behind:
// SIGINT (the platform's break), SIGTERM if it has not ended two seconds
// later, SIGKILL after two more; each followed by SIGCONT, as a stopped
// process holds its signals until it is continued.
#pragma once

#include <signal.h>

#include <chrono>
#include <cstddef>
#include <iterator>

constexpr int BREAK_SEQUENCE[] = {SIGINT, SIGTERM, SIGKILL};
constexpr std::size_t BREAK_STEPS = std::size(BREAK_SEQUENCE);
constexpr std::chrono::milliseconds BREAK_STEP_DELAY{2000};
