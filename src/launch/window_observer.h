// The one way the launch logic reaches the window: an observer record that
// the window registers when it starts. Its two calls are the window's gadget
// rules, the last step of select_category, and its display of the state a
// launch pass runs with.
#pragma once

#include "launch/option_state.h"

struct WindowObserver {
    // Called as the last step of select_category, with the category it was given.
    void (*category_selected)(const OptionState& options, Category category) = nullptr;
    // Called by the composition once it has made its own changes of a pass.
    void (*launch_shown)(const OptionState& options) = nullptr;
};

// Replaces the observer; a call left null is not made. {} registers none.
void set_window_observer(const WindowObserver& observer);

void notify_category_selected(const OptionState& options, Category category);
void notify_launch_shown(const OptionState& options);
