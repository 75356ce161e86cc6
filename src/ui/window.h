// The window's life: opening the toolkit, window and gadgets, the event loop,
// and closing everything again.
#pragma once

#include "launch/options.h"
#include "ui/ui_handles.h"

// Returns the exit status: 0 after a close or a launch, 1 when the window cannot be opened.
int run_gui();
// True when all four handles were obtained; false at the first that was not.
bool open_ui();
// Releases the handles that are present, in reverse order of opening, and
// sets each back to null.
void close_ui();
// Runs until the window is closed or a launch has finished.
void run_event_loop(OptionState& options);
