// The accessible objects the bridge shows: the program, its main window
// (a frame) with each gadget, the captions beside the lists and text fields
// and each list's entries, and every console (a frame) with its terminal.
// Each is named by its object path, and everything about it is read from the
// toolkit's gadget records and the console's screen when it is asked for:
// the bridge keeps no copy that could go stale.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/access/roles.h"

struct ConsoleWindow;
struct Gadget;
struct HostWindow;

enum class NodeKind { ROOT, FRAME, GADGET, CAPTION, ENTRY, CONSOLE, TERMINAL };

struct Node {
    NodeKind kind = NodeKind::ROOT;
    std::size_t gadget = 0;        // GADGET, CAPTION, ENTRY: the gadget's row
    std::size_t entry = 0;         // ENTRY: its place in the list
    std::uint32_t console = 0;     // CONSOLE, TERMINAL: the console's number
    bool operator==(const Node&) const = default;
};

struct ConsoleSlot {
    std::uint32_t number;          // in the order the consoles opened, never used again
    ConsoleWindow* console;
};

// What there is to show: the main window while its gadgets are in it, and the open consoles.
struct AccessWorld {
    HostWindow* main = nullptr;
    std::vector<ConsoleSlot> consoles;
};

// The state bits of AT-SPI2 that the objects use.
enum State : unsigned {
    STATE_ACTIVE = 1,
    STATE_BUSY = 3,
    STATE_CHECKED = 4,
    STATE_EDITABLE = 7,
    STATE_ENABLED = 8,
    STATE_FOCUSABLE = 11,
    STATE_FOCUSED = 12,
    STATE_MULTI_LINE = 17,
    STATE_RESIZABLE = 21,
    STATE_SELECTABLE = 22,
    STATE_SELECTED = 23,
    STATE_SENSITIVE = 24,
    STATE_SHOWING = 25,
    STATE_SINGLE_LINE = 26,
    STATE_VISIBLE = 30,
    STATE_SELECTABLE_TEXT = 38,
    STATE_CHECKABLE = 41,
};

using States = std::uint64_t;
constexpr States state_bit(State state)
{
    return States{1} << state;
}

// The path of the program's own object, where the registry looks for it.
constexpr const char* ROOT_PATH = "/org/a11y/atspi/accessible/root";

std::string node_path(const Node& node);
// The object at `path` if it is there now.
bool find_node(const AccessWorld& world, const char* path, Node& node);

std::vector<Node> node_children(const AccessWorld& world, const Node& node);
// The root's parent is the desktop, not one of ours: false for it.
bool node_parent(const Node& node, Node& parent);
int index_in_parent(const AccessWorld& world, const Node& node);

std::uint32_t node_role(const AccessWorld& world, const Node& node);
const char* role_name(std::uint32_t role);
std::string node_name(const AccessWorld& world, const Node& node);
std::string node_description(const AccessWorld& world, const Node& node);
States node_states(const AccessWorld& world, const Node& node);
// The AT-SPI2 interfaces the object answers, Accessible first.
std::vector<const char*> node_interfaces(const AccessWorld& world, const Node& node);
// A caption is the label for its gadget, and the gadget labelled by it.
struct Relation {
    std::uint32_t type;            // 1 label for, 2 labelled by
    Node target;
};
std::vector<Relation> node_relations(const AccessWorld& world, const Node& node);

struct Extents {
    int x = 0, y = 0, w = 0, h = 0;
};
// Where the object is, in device pixels: on the screen (coord_type 0), in its
// window (1) or in its parent (2).
Extents node_extents(const AccessWorld& world, const Node& node, std::uint32_t coord_type);

// The gadget a GADGET, CAPTION or ENTRY node stands for; null when it is gone.
Gadget* node_gadget(const AccessWorld& world, const Node& node);
ConsoleWindow* node_console(const AccessWorld& world, const Node& node);
