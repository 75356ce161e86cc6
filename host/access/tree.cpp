/*
 * Presents the main window with its gadgets, and the console windows, as a tree of accessible
 * objects, worked out from AccessWorld and the FLTK widgets at each call. A Node names an object
 * by its kind and numbers: find_node makes one from an object path, node_path turns it back, and
 * node_children and node_parent walk between them. Questions about a node look its gadget or
 * console up again through node_gadget and node_console, since either may have gone since the node
 * was made. No state is kept here.
 */
#include "host/access/tree.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>

#include <cstdio>
#include <cstring>

#include "host/console/console_view.h"
#include "host/console/console_window.h"
#include "host/intuisup/gadget_kinds.h"
#include "host/intuisup/records.h"
#include "host/intuisup/text_widget.h"
#include "host/intuisup/widgets.h"

namespace {

constexpr const char* FRAME_PATH = "/org/kestrilon/window";
constexpr const char* CONSOLE_PATH = "/org/kestrilon/console";

// Null both when there is no main window and when it shows no list; the tree then has no frame,
// and the gadget lookups find nothing.
GadgetList* shown_list(const AccessWorld& world)
{
    return world.main != nullptr ? world.main->shown : nullptr;
}

// Consoles are found by their number, not by their place in the list, so a console keeps its path
// when another one before it goes.
const ConsoleSlot* slot_of(const AccessWorld& world, std::uint32_t number)
{
    for (const ConsoleSlot& slot : world.consoles) {
        if (slot.number == number) {
            return &slot;
        }
    }
    return nullptr;
}

// Takes null, so that node_gadget's result can be passed straight in; a gadget that is gone and
// one that is no choice both give null.
const ChoiceWidget* choice_of(const Gadget* gadget)
{
    return gadget != nullptr ? choice_of(*gadget) : nullptr;
}

bool is_field(const Gadget* gadget)
{
    return gadget != nullptr && field_of(*gadget) != nullptr;
}

// The number that follows `prefix` at the start of `text`, and where it ends.
bool read_number(const char*& text, const char* prefix, unsigned long& number)
{
    const std::size_t length = std::strlen(prefix);
    // The digit is checked here because strtoul would also take blanks and a sign. On failure
    // `text` stays where it was, which lets parse_window_path try a second prefix on the same
    // text.
    if (std::strncmp(text, prefix, length) != 0 || text[length] < '0' || text[length] > '9') {
        return false;
    }
    char* end = nullptr;
    number = std::strtoul(text + length, &end, 10);
    text = end;
    return true;
}

// Reads what follows the frame's path: nothing is the frame itself, "/caption1" the caption of row
// 1, "/gadget2/entry1" the second entry of row 2. Rows and entries count from 0 and must exist
// now. `node` may have been written even when this returns false, so it counts only after true.
bool parse_window_path(const AccessWorld& world, const char* rest, Node& node)
{
    GadgetList* list = shown_list(world);
    if (list == nullptr) {
        return false;
    }
    if (*rest == '\0') {
        node = {NodeKind::FRAME};
        return true;
    }
    unsigned long row = 0;
    const bool caption = read_number(rest, "/caption", row);
    if (!caption && !read_number(rest, "/gadget", row)) {
        return false;
    }
    if (row >= list->gadgets.size()) {
        return false;
    }
    const Gadget& gadget = *list->gadgets[row];
    if (caption) {
        node = {NodeKind::CAPTION, row};
        // A gadget without a caption has no caption object, so its path is refused; node_states
        // relies on this when it reads the caption's widget.
        return *rest == '\0' && gadget.caption != nullptr;
    }
    if (*rest == '\0') {
        node = {NodeKind::GADGET, row};
        return true;
    }
    unsigned long entry = 0;
    const ChoiceWidget* choice = choice_of(&gadget);
    if (!read_number(rest, "/entry", entry) || *rest != '\0' || choice == nullptr || entry >= choice->count()) {
        return false;
    }
    node = {NodeKind::ENTRY, row, entry};
    return true;
}

// Gadgets, captions and entries lie in the main window, so every kind but the two console ones
// gets that window, the root included.
Fl_Window* window_of(const AccessWorld& world, const Node& node)
{
    if (node.kind == NodeKind::CONSOLE || node.kind == NodeKind::TERMINAL) {
        const ConsoleWindow* console = node_console(world, node);
        return console != nullptr ? console->window : nullptr;
    }
    return world.main != nullptr ? world.main->widget : nullptr;
}

// A window counts as active while the keyboard focus is on it or on a widget inside it; with no
// focus in the program none is active.
bool window_active(const Fl_Window* window)
{
    const Fl_Widget* focus = Fl::focus();
    return window != nullptr && focus != nullptr && (focus == window || focus->top_window() == window);
}

// FLTK gives a widget's position relative to the window that holds it, not to its group, so no
// offsets of groups are added.
Extents widget_extents(const Fl_Widget* widget)
{
    return widget != nullptr ? Extents{widget->x(), widget->y(), widget->w(), widget->h()} : Extents{};
}

// Where the object is in its window.
Extents window_extents(const AccessWorld& world, const Node& node)
{
    switch (node.kind) {
    case NodeKind::ROOT: return {};
    case NodeKind::FRAME:
    case NodeKind::CONSOLE: {
        const Fl_Window* window = window_of(world, node);
        return window != nullptr ? Extents{0, 0, window->w(), window->h()} : Extents{};
    }
    case NodeKind::GADGET: {
        const Gadget* gadget = node_gadget(world, node);
        return widget_extents(gadget != nullptr ? gadget->widget : nullptr);
    }
    case NodeKind::CAPTION: {
        const Gadget* gadget = node_gadget(world, node);
        return widget_extents(gadget != nullptr ? gadget->caption : nullptr);
    }
    case NodeKind::ENTRY: {
        const ChoiceWidget* choice = choice_of(node_gadget(world, node));
        if (choice == nullptr) {
            return {};
        }
        // An entry has no widget of its own, so its height is the distance to the next row's top:
        // tops of 82 and 98 make it 16 high. For the last entry this asks row_top for the row
        // after it, which row_top must therefore answer.
        const int top = choice->row_top(node.entry);
        return {choice->x(), top, choice->w(), choice->row_top(node.entry + 1) - top};
    }
    case NodeKind::TERMINAL: {
        const ConsoleWindow* console = node_console(world, node);
        return widget_extents(console != nullptr ? console->view : nullptr);
    }
    }
    return {};
}

}  // namespace

// The reverse of find_node, so a change to one form of path must be made in both: gadget 2 and
// entry 1 make "/org/kestrilon/window/gadget2/entry1", console 3's text
// "/org/kestrilon/console3/terminal". It does not check that the object exists.
std::string node_path(const Node& node)
{
    switch (node.kind) {
    case NodeKind::ROOT: return ROOT_PATH;
    case NodeKind::FRAME: return FRAME_PATH;
    case NodeKind::GADGET: return std::string(FRAME_PATH) + "/gadget" + std::to_string(node.gadget);
    case NodeKind::CAPTION: return std::string(FRAME_PATH) + "/caption" + std::to_string(node.gadget);
    case NodeKind::ENTRY:
        return std::string(FRAME_PATH) + "/gadget" + std::to_string(node.gadget) + "/entry" +
               std::to_string(node.entry);
    case NodeKind::CONSOLE: return CONSOLE_PATH + std::to_string(node.console);
    case NodeKind::TERMINAL: return CONSOLE_PATH + std::to_string(node.console) + "/terminal";
    }
    return ROOT_PATH;
}

bool find_node(const AccessWorld& world, const char* path, Node& node)
{
    if (path == nullptr) {
        return false;
    }
    if (std::strcmp(path, ROOT_PATH) == 0) {
        node = {NodeKind::ROOT};
        return true;
    }
    const std::size_t frame_length = std::strlen(FRAME_PATH);
    // The character after the prefix must end the path or start a new part, or a longer name that
    // merely begins like the frame's would be read as inside it.
    if (std::strncmp(path, FRAME_PATH, frame_length) == 0 &&
        (path[frame_length] == '\0' || path[frame_length] == '/')) {
        return parse_window_path(world, path + frame_length, node);
    }
    const char* rest = path;
    unsigned long number = 0;
    if (!read_number(rest, CONSOLE_PATH, number) || slot_of(world, static_cast<std::uint32_t>(number)) == nullptr) {
        return false;
    }
    // `node` is filled before the rest of the path is checked; with anything but "/terminal" or
    // nothing after the number the result is false and `node` must not be used.
    node = {NodeKind::CONSOLE, 0, 0, static_cast<std::uint32_t>(number)};
    if (std::strcmp(rest, "/terminal") == 0) {
        node.kind = NodeKind::TERMINAL;
        return true;
    }
    return *rest == '\0';
}

// The order here is the order of the indexes that index_in_parent gives. Entries, captions and
// terminals are leaves and have no children.
std::vector<Node> node_children(const AccessWorld& world, const Node& node)
{
    std::vector<Node> children;
    switch (node.kind) {
    case NodeKind::ROOT:
        if (shown_list(world) != nullptr) {
            children.push_back({NodeKind::FRAME});
        }
        for (const ConsoleSlot& slot : world.consoles) {
            children.push_back({NodeKind::CONSOLE, 0, 0, slot.number});
        }
        break;
    case NodeKind::FRAME:
        if (GadgetList* list = shown_list(world)) {
            // Each caption just before the gadget it names, as it is read.
            for (std::size_t row = 0; row < list->gadgets.size(); ++row) {
                // Captions take up places of their own, so a row is not an index: with two gadgets
                // of which only the second has a caption, the children are gadget 0, caption 1,
                // gadget 1, and gadget 1 has index 2.
                if (list->gadgets[row]->caption != nullptr) {
                    children.push_back({NodeKind::CAPTION, row});
                }
                children.push_back({NodeKind::GADGET, row});
            }
        }
        break;
    case NodeKind::GADGET:
        if (const ChoiceWidget* choice = choice_of(node_gadget(world, node))) {
            for (std::size_t entry = 0; entry < choice->count(); ++entry) {
                children.push_back({NodeKind::ENTRY, node.gadget, entry});
            }
        }
        break;
    case NodeKind::CONSOLE:
        children.push_back({NodeKind::TERMINAL, 0, 0, node.console});
        break;
    default:
        break;
    }
    return children;
}

// Worked out from the node alone, so it answers for an object that is gone too. The root has no
// parent: it gives false and leaves `parent` as it was.
bool node_parent(const Node& node, Node& parent)
{
    switch (node.kind) {
    case NodeKind::ROOT: return false;
    case NodeKind::FRAME:
    case NodeKind::CONSOLE: parent = {NodeKind::ROOT}; return true;
    case NodeKind::GADGET:
    case NodeKind::CAPTION: parent = {NodeKind::FRAME}; return true;
    case NodeKind::ENTRY: parent = {NodeKind::GADGET, node.gadget}; return true;
    case NodeKind::TERMINAL: parent = {NodeKind::CONSOLE, 0, 0, node.console}; return true;
    }
    return false;
}

// Found by listing the parent's children again, so that it agrees with node_children; -1 for the
// root and for a node no longer among them.
int index_in_parent(const AccessWorld& world, const Node& node)
{
    Node parent;
    if (!node_parent(node, parent)) {
        return -1;
    }
    const std::vector<Node> siblings = node_children(world, parent);
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i] == node) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::uint32_t node_role(const AccessWorld& world, const Node& node)
{
    switch (node.kind) {
    case NodeKind::ROOT: return ROLE_APPLICATION;
    case NodeKind::FRAME:
    case NodeKind::CONSOLE: return ROLE_FRAME;
    case NodeKind::CAPTION: return ROLE_LABEL;
    case NodeKind::ENTRY: return ROLE_LIST_ITEM;
    case NodeKind::TERMINAL: return ROLE_TERMINAL;
    case NodeKind::GADGET: break;
    }
    // What a gadget is comes from its kind's ops; a row that no longer exists reads as a label.
    const Gadget* gadget = node_gadget(world, node);
    return gadget != nullptr ? gadget->ops->role : ROLE_LABEL;
}

const char* role_name(std::uint32_t role)
{
    switch (role) {
    case ROLE_CHECK_BOX: return "check box";
    case ROLE_FRAME: return "frame";
    case ROLE_LABEL: return "label";
    case ROLE_LIST: return "list";
    case ROLE_LIST_ITEM: return "list item";
    case ROLE_PUSH_BUTTON: return "push button";
    case ROLE_TERMINAL: return "terminal";
    case ROLE_APPLICATION: return "application";
    case ROLE_ENTRY: return "entry";
    default: return "unknown";
    }
}

// A frame, a console and the console's terminal all take their window's title, and a caption
// shares its gadget's label. What is gone or has no title gives an empty name.
std::string node_name(const AccessWorld& world, const Node& node)
{
    switch (node.kind) {
    case NodeKind::ROOT: return "KestrilonGUI";
    case NodeKind::FRAME:
    case NodeKind::CONSOLE:
    case NodeKind::TERMINAL: {
        const Fl_Window* window = window_of(world, node);
        return window != nullptr && window->label() != nullptr ? window->label() : "";
    }
    case NodeKind::ENTRY: {
        const ChoiceWidget* choice = choice_of(node_gadget(world, node));
        // node_gadget checks only the row, so the entry's number must still be below count(), as
        // it is in nodes from find_node and node_children.
        return choice != nullptr ? choice->entry(node.entry).text : "";
    }
    case NodeKind::GADGET:
    case NodeKind::CAPTION: {
        const Gadget* gadget = node_gadget(world, node);
        return gadget != nullptr ? gadget->label.text : "";
    }
    }
    return "";
}

// A list's and a field's labels ("compare with", "list", "Suffix") say
// little of what they take: the description says it.
std::string node_description(const AccessWorld& world, const Node& node)
{
    if (node.kind != NodeKind::GADGET) {
        return "";
    }
    const Gadget* gadget = node_gadget(world, node);
    if (const ChoiceWidget* choice = choice_of(gadget)) {
        // Two entries "Yes" and "No" give "One of 2: Yes, No".
        std::string text = "One of " + std::to_string(choice->count()) + ":";
        for (std::size_t entry = 0; entry < choice->count(); ++entry) {
            text += (entry == 0 ? " " : ", ") + choice->entry(entry).text;
        }
        return text;
    }
    if (is_field(gadget)) {
        return "Text of up to " + std::to_string(gadget->limit) + " characters";
    }
    return "";
}

// The states as one set of bits, read from the widgets at the moment of the call. The root and
// gadgets that are gone have none.
States node_states(const AccessWorld& world, const Node& node)
{
    const States shown = state_bit(STATE_VISIBLE) | state_bit(STATE_SHOWING);
    const States usable = state_bit(STATE_ENABLED) | state_bit(STATE_SENSITIVE);
    Fl_Window* window = window_of(world, node);
    switch (node.kind) {
    case NodeKind::ROOT: return 0;
    case NodeKind::FRAME:
    case NodeKind::CONSOLE: {
        States states = usable | (window != nullptr && window->shown() ? shown : 0);
        states |= window_active(window) ? state_bit(STATE_ACTIVE) : 0;
        states |= node.kind == NodeKind::CONSOLE ? state_bit(STATE_RESIZABLE) : 0;
        states |= node.kind == NodeKind::FRAME && world.main != nullptr && world.main->busy ? state_bit(STATE_BUSY) : 0;
        return states;
    }
    case NodeKind::TERMINAL: {
        const ConsoleWindow* console = node_console(world, node);
        States states = usable | shown | state_bit(STATE_FOCUSABLE) | state_bit(STATE_MULTI_LINE) |
                        state_bit(STATE_SELECTABLE_TEXT);
        states |= console != nullptr && Fl::focus() == console->view ? state_bit(STATE_FOCUSED) : 0;
        return states;
    }
    default: break;
    }
    const Gadget* gadget = node_gadget(world, node);
    if (gadget == nullptr) {
        return 0;
    }
    // An entry is judged by its gadget's widget. active_r and visible_r also take in the groups
    // and the window around the widget, so one in a hidden or inactive group does not report
    // itself as showing or usable.
    const Fl_Widget* widget = node.kind == NodeKind::CAPTION ? gadget->caption : gadget->widget;
    States states = (widget->active_r() ? usable : 0) | (widget->visible_r() ? shown : 0);
    if (node.kind == NodeKind::ENTRY) {
        const ChoiceWidget* choice = choice_of(gadget);
        return states | state_bit(STATE_SELECTABLE) | (choice->chosen() == node.entry ? state_bit(STATE_SELECTED) : 0);
    }
    if (node.kind == NodeKind::CAPTION) {
        return states;
    }
    // Captions and entries have returned by now; only a gadget itself can hold the focus, and it
    // is focusable only while active.
    states |= widget->active_r() ? state_bit(STATE_FOCUSABLE) : 0;
    states |= Fl::focus() == widget ? state_bit(STATE_FOCUSED) : 0;
    if (const CheckboxWidget* box = checkbox_of(*gadget)) {
        states |= state_bit(STATE_CHECKABLE);
        states |= box->value() != 0 ? state_bit(STATE_CHECKED) : 0;
    }
    if (is_field(gadget)) {
        states |= state_bit(STATE_SINGLE_LINE) | state_bit(STATE_SELECTABLE_TEXT);
        states |= widget->active_r() ? state_bit(STATE_EDITABLE) : 0;
    }
    return states;
}

// The interfaces depend on what the gadget is: a choice adds Selection, a field adds Text and
// EditableText. A terminal has Text without EditableText, and a caption nothing beyond Accessible
// and Component.
std::vector<const char*> node_interfaces(const AccessWorld& world, const Node& node)
{
    std::vector<const char*> names = {"org.a11y.atspi.Accessible"};
    if (node.kind == NodeKind::ROOT) {
        names.push_back("org.a11y.atspi.Application");
        return names;
    }
    names.push_back("org.a11y.atspi.Component");
    const Gadget* gadget = node_gadget(world, node);
    if (node.kind == NodeKind::ENTRY || (node.kind == NodeKind::GADGET && gadget != nullptr)) {
        names.push_back("org.a11y.atspi.Action");
    }
    if (node.kind == NodeKind::GADGET && choice_of(gadget) != nullptr) {
        names.push_back("org.a11y.atspi.Selection");
    }
    const bool field = node.kind == NodeKind::GADGET && is_field(gadget);
    if (node.kind == NodeKind::TERMINAL || field) {
        names.push_back("org.a11y.atspi.Text");
    }
    if (field) {
        names.push_back("org.a11y.atspi.EditableText");
    }
    return names;
}

// The two relations mirror each other: type 1 leads from a caption to its gadget, type 2 from the
// gadget back to its caption. An entry finds its gadget here as well but has no relation of its
// own.
std::vector<Relation> node_relations(const AccessWorld& world, const Node& node)
{
    const Gadget* gadget = node_gadget(world, node);
    if (gadget == nullptr || gadget->caption == nullptr) {
        return {};
    }
    if (node.kind == NodeKind::CAPTION) {
        return {{1, {NodeKind::GADGET, node.gadget}}};
    }
    if (node.kind == NodeKind::GADGET) {
        return {{2, {NodeKind::CAPTION, node.gadget}}};
    }
    return {};
}

Extents node_extents(const AccessWorld& world, const Node& node, std::uint32_t coord_type)
{
    Extents extents = window_extents(world, node);
    // Relative to the parent. Only an entry needs a change, since gadgets, captions and terminals
    // have a window as parent, whose own corner is 0, 0: an entry at 20, 82 in a gadget at 20, 50
    // becomes 0, 32.
    if (coord_type == 2) {
        Node parent;
        if (node.kind == NodeKind::ENTRY && node_parent(node, parent)) {
            const Extents around = window_extents(world, parent);
            extents.x -= around.x;
            extents.y -= around.y;
        }
        return extents;
    }
    Fl_Window* window = window_of(world, node);
    // Type 0 asks for places on the screen; any other type is answered within the window. A window
    // not yet shown has no X window to ask about, so it too gets its place within the window.
    if (coord_type != 0 || window == nullptr || !window->shown()) {
        return extents;
    }
    // The window's place on the screen, from the X server: under a window
    // manager the window lies inside its frame.
    int x = 0;
    int y = 0;
    ::Window child = 0;
    XTranslateCoordinates(fl_display, fl_xid(window), RootWindow(fl_display, fl_screen), 0, 0, &x, &y, &child);
    extents.x += x;
    extents.y += y;
    return extents;
}

// Null for a row outside the shown list and for kinds that have no gadget. The kind must be
// checked, since a console's node carries gadget 0 and would otherwise be taken for the first row.
// The list keeps ownership, so the pointer must not be held beyond it.
Gadget* node_gadget(const AccessWorld& world, const Node& node)
{
    GadgetList* list = shown_list(world);
    if (list == nullptr || node.gadget >= list->gadgets.size() ||
        (node.kind != NodeKind::GADGET && node.kind != NodeKind::CAPTION && node.kind != NodeKind::ENTRY)) {
        return nullptr;
    }
    return list->gadgets[node.gadget].get();
}

// Goes by the console's number alone and does not look at the kind, so ask it only about a console
// or its terminal. Null when no slot has that number.
ConsoleWindow* node_console(const AccessWorld& world, const Node& node)
{
    const ConsoleSlot* slot = slot_of(world, node.console);
    return slot != nullptr ? slot->console : nullptr;
}
