// Reading the font configuration, the costliest part of the first text, on a
// thread of its own while the display is opened and the window built.
#pragma once

#include <pthread.h>

struct FontSetup {
    pthread_t thread{};
    bool running = false;   // a thread was started and not yet joined
    bool fonts = false;     // the configuration offers a font; known once finished
};

// Starts the set-up on a thread; where no thread can be had (a process or
// memory limit), does it here and now instead.
void start_font_setup(FontSetup& setup);
// Returns once the set-up is done. Harmless to call again.
void finish_font_setup(FontSetup& setup);
