// The host's records behind the toolkit's handles: one per screen context,
// window and gadget list, and one per gadget. The program sees only the
// window's port; everything else is the toolkit's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/exec/ports.h"
#include "host/intuisup/labels.h"
#include "ui/toolkit/toolkit.h"
#include "ui/toolkit/toolkit_records.h"

class Fl_Widget;
class Fl_Double_Window;
class CaptionWidget;
struct GadgetKindOps;
struct GadgetList;
struct ToolkitState;

// The program's handle for the opened display. The connection itself is
// FLTK's for the rest of the process, since other FLTK windows of the
// process (the console) share it.
struct ScreenContext {
    ToolkitState* state;
};

// Begins with the program's ToolkitWindow, whose port points at message_port.
struct HostWindow : ToolkitWindow {
    MsgPort message_port;
    Fl_Double_Window* widget = nullptr;
    GadgetList* shown = nullptr;      // the gadget list in the window, if any
    // The program has left WaitPort with a message and not come back: it is
    // acting on it, or running the command lines of a launch.
    bool busy = false;
    // Mapped with its first gadgets, so that its first frame is complete.
    bool presented = false;
};

struct Gadget {
    const GadgetKindOps* ops = nullptr;   // what its kind does (gadget_kinds.h)
    std::uint16_t id = 0;             // the row number: the code of its messages
    ShortcutLabel label;
    HostFont font{};
    GadgetList* list = nullptr;
    Fl_Widget* widget = nullptr;      // the button, checkbox, choice list or text input
    CaptionWidget* caption = nullptr; // the label of a choice list or text field
    // A text field: its ISO-8859-1 text, the program reads it through messages.
    std::unique_ptr<char[]> text;
    std::size_t limit = 0;            // characters, without the terminator
    bool edited = false;              // typed into since it last reported or was set
};

struct GadgetList {
    std::vector<std::unique_ptr<Gadget>> gadgets;   // by row number
    HostWindow* window = nullptr;                   // while shown
    const ToolkitState* state = nullptr;            // the toolkit's that built it
};
