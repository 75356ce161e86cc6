// The watcher: the bench's own X connection, acting as the display's window
// manager. Each top-level window's map request comes to it, so it can select
// Expose on the window and track drawing into it (DAMAGE) before it is
// shown; selecting after a CreateNotify races the client, which may map
// within microseconds and take the first Expose with it. It maps the window,
// notes MapNotify, the first Expose and the end of the first drawing, sends
// the close request and clicks via XTest. The measured programs need no
// option or setting of their own for it.
#pragma once

#include <X11/Xlib.h>

#include <set>
#include <string>

#include "bench/spawn.h"

struct Watcher {
    Display* display = nullptr;
    Window root = 0;
    Atom wm_protocols = 0;
    Atom wm_delete_window = 0;
    int damage_event_base = 0;
    // Top-level windows created since the watcher opened and not yet
    // destroyed: a new measurement starts once the last one is gone.
    std::set<Window> live;
};

// Opens the display and takes the window manager's part on it; false with a
// reason when the display cannot be opened, lacks XTest or DAMAGE, or has a
// window manager already.
bool open_watcher(const std::string& display_name, Watcher& watcher, std::string& reason);
void close_watcher(Watcher& watcher);

enum class Outcome {
    SHOWN,          // measured to the end
    NOT_STARTED,    // the spawn failed
    NOT_OPENED,     // ended before its window was shown
    TIMED_OUT,      // neither shown nor ended in time; killed
    NOT_CLOSED,     // still running long after the close request; killed
    RUN_TIMED_OUT,  // the all-tests run did not end in time; killed
};

// One start of a windowed program: times from the spawn, in milliseconds.
struct WindowRun {
    Outcome outcome = Outcome::NOT_STARTED;
    double mapped_ms = 0;   // start to the main window's MapNotify
    double shown_ms = 0;    // start to its first Expose
    double drawn_ms = 0;    // start to the last drawing into it before it went quiet
    double close_ms = 0;    // the close request to the process's end
    Ended ended;
};

// Starts `argv`, waits for its first top-level window to be shown and drawn,
// asks it to close and waits for the end.
WindowRun measure_window(Watcher& watcher, Launcher& launcher, const Strings& argv, const Strings& env);

// One all-tests run: the program started, its window shown, a click on the
// all-tests button at (x, y) inside the window, the run to the program's end.
struct AllTestsRun {
    Outcome outcome = Outcome::NOT_STARTED;
    double run_ms = 0;        // the click to the program's end
    int consoles = 0;         // windows shown after the main one
    double consoles_ms = 0;   // summed over them: creation to first Expose
    Ended ended;
};

AllTestsRun measure_all_tests(Watcher& watcher, Launcher& launcher, const Strings& argv, const Strings& env, int x,
                              int y);

// The all-tests run's floor beyond its bare cycles: `count` raw Xlib windows
// of a console's size, one after another on the already open connection
// `client`, each mapped, drawn with one line of text once exposed, and
// closed. Milliseconds for all of them, or -1 when one was not shown.
double measure_floor_consoles(Watcher& watcher, Display* client, int count);
