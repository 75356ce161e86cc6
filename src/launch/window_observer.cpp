/*
 * Keeps a copy of one observer record and forwards each notification to it when that callback is
 * set, so launch code also runs with none registered.
 */
#include "launch/window_observer.h"

namespace {

WindowObserver window_observer;

}  // namespace

void set_window_observer(const WindowObserver& observer)
{
    window_observer = observer;
}

void notify_category_selected(const OptionState& options, Category category)
{
    if (window_observer.category_selected != nullptr) {
        window_observer.category_selected(options, category);
    }
}

void notify_launch_shown(const OptionState& options)
{
    if (window_observer.launch_shown != nullptr) {
        window_observer.launch_shown(options);
    }
}
