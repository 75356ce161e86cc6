// Waiting for a condition instead of for a fixed time: the test goes on as
// soon as what it waits for has happened, and a slow machine only makes it
// wait longer.
#pragma once

#include <chrono>
#include <thread>

// Polls `condition` every `step` until it holds or `limit` has passed;
// returns whether it held.
template <typename Condition>
bool wait_until(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(5),
                std::chrono::milliseconds step = std::chrono::milliseconds(10))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return condition();
        }
        std::this_thread::sleep_for(step);
    }
    return true;
}
