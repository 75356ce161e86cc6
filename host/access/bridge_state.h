// The bridge's state: its two connections, what it shows, and what it last
// told the bus of it, from which the events are found.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "host/access/dbus_library.h"
#include "host/access/status_watch.h"
#include "host/access/tree.h"

// What an object looked like when the bus last heard of it.
struct GadgetSeen {
    States states = 0;
    std::size_t chosen = 0;
    std::u32string text;
    std::int32_t caret = 0;
};

struct ConsoleSeen {
    std::uint32_t number = 0;
    States frame = 0;
    States terminal = 0;
    std::u32string text;
    std::int32_t caret = 0;
    bool output_due = false;       // its text grew since the last text event
};

struct Seen {
    bool frame_present = false;
    States frame = 0;
    std::vector<GadgetSeen> gadgets;
    std::vector<ConsoleSeen> consoles;
};

struct Bridge {
    bool looked = false;                 // the first window made the bridge look for a tool
    StatusWatch status;                  // the session bus, told when accessibility is turned on or off
    DBusConnection* bus = nullptr;       // the accessibility bus, while a tool is on
    std::string name;                    // the program's unique name there
    std::string desktop_name = "org.a11y.atspi.Registry";   // the registry's desktop, the root's parent
    std::string desktop_path = ROOT_PATH;
    std::int32_t application_id = 0;     // the registry's number for the program
    AccessWorld world;
    std::uint32_t next_console = 1;
    Seen seen;
    bool output_due = false;             // a console's text event is due at output_at
    std::chrono::steady_clock::time_point output_at{};
};

Bridge& bridge();
