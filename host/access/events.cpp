#include "host/access/events.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "host/access/message_io.h"
#include "host/access/text_reading.h"
#include "host/console/console_window.h"
#include "host/intuisup/gadget_kinds.h"
#include "host/intuisup/records.h"
#include "host/intuisup/text_widget.h"
#include "host/intuisup/widgets.h"

namespace {

constexpr const char* OBJECT_EVENTS = "org.a11y.atspi.Event.Object";
constexpr const char* WINDOW_EVENTS = "org.a11y.atspi.Event.Window";
constexpr const char* FOCUS_EVENTS = "org.a11y.atspi.Event.Focus";

// A console's text is told at most this often: a flood of output is one
// event per interval with what it added, not one per cell. The output is
// read in FLTK's event handling, which comes back before each wait at
// least as often.
constexpr auto OUTPUT_INTERVAL = std::chrono::milliseconds(100);
// What one text event carries of a console's new text at most: its end,
// the lines a screen reader speaks.
constexpr std::size_t OUTPUT_EVENT_CHARS = 4096;

// The states whose changes are told, with the names tools know them by.
constexpr std::pair<State, const char*> TOLD_STATES[] = {
    {STATE_ACTIVE, "active"},       {STATE_BUSY, "busy"},         {STATE_CHECKED, "checked"},
    {STATE_EDITABLE, "editable"},   {STATE_ENABLED, "enabled"},   {STATE_FOCUSABLE, "focusable"},
    {STATE_FOCUSED, "focused"},     {STATE_SELECTED, "selected"}, {STATE_SENSITIVE, "sensitive"},
    {STATE_SHOWING, "showing"},     {STATE_VISIBLE, "visible"},
};

struct EventValue {
    enum { NUMBER, TEXT, OBJECT } kind = NUMBER;
    std::string text;
    Node object;
};

EventValue text_value(std::string text)
{
    return {EventValue::TEXT, std::move(text), {}};
}

EventValue object_value(const Node& node)
{
    return {EventValue::OBJECT, "", node};
}

void send_event(Bridge& bridge, const Node& node, const char* interface, const char* member, const char* detail,
                std::int32_t one, std::int32_t two, const EventValue& value = {})
{
    DBusMessage* signal = dbus().dbus_message_new_signal(node_path(node).c_str(), interface, member);
    if (signal == nullptr) {
        return;
    }
    DBusMessageIter args;
    dbus().dbus_message_iter_init_append(signal, &args);
    put_string(args, detail);
    put_int(args, one);
    put_int(args, two);
    switch (value.kind) {
    case EventValue::NUMBER: put_variant_int(args, 0); break;
    case EventValue::TEXT: put_variant_string(args, value.text); break;
    case EventValue::OBJECT: put_variant_reference(args, bridge.name, node_path(value.object)); break;
    }
    put_empty_properties(args);
    dbus().dbus_connection_send(bridge.bus, signal, nullptr);
    dbus().dbus_message_unref(signal);
}

void send_states(Bridge& bridge, const Node& node, States before, States now)
{
    for (const auto& [state, name] : TOLD_STATES) {
        const bool was = (before & state_bit(state)) != 0;
        const bool is = (now & state_bit(state)) != 0;
        if (was != is) {
            send_event(bridge, node, OBJECT_EVENTS, "StateChanged", name, is ? 1 : 0, 0);
        }
    }
    if ((now & ~before & state_bit(STATE_FOCUSED)) != 0) {
        send_event(bridge, node, FOCUS_EVENTS, "Focus", "", 0, 0);
    }
    if ((node.kind == NodeKind::FRAME || node.kind == NodeKind::CONSOLE) &&
        ((before ^ now) & state_bit(STATE_ACTIVE)) != 0) {
        const bool active = (now & state_bit(STATE_ACTIVE)) != 0;
        const EventValue title = text_value(node_name(bridge.world, node));
        send_event(bridge, node, WINDOW_EVENTS, active ? "Activate" : "Deactivate", "", 0, 0, title);
    }
}

// The text's change as what was deleted and what was inserted in its place;
// of an insertion, only its last OUTPUT_EVENT_CHARS characters are told when `cut`.
void send_text_change(Bridge& bridge, const Node& node, const std::u32string& before, const std::u32string& now,
                      bool cut)
{
    std::size_t same = 0;
    const std::size_t shorter = std::min(before.size(), now.size());
    while (same < shorter && before[same] == now[same]) {
        ++same;
    }
    std::size_t tail = 0;
    while (tail < shorter - same && before[before.size() - 1 - tail] == now[now.size() - 1 - tail]) {
        ++tail;
    }
    const std::size_t deleted = before.size() - same - tail;
    std::size_t inserted_from = same;
    const std::size_t inserted_end = now.size() - tail;
    if (deleted > 0) {
        const EventValue text = text_value(encode_text(before, same, same + deleted));
        send_event(bridge, node, OBJECT_EVENTS, "TextChanged", "delete", static_cast<std::int32_t>(same),
                   static_cast<std::int32_t>(deleted), text);
    }
    if (cut && inserted_end - inserted_from > OUTPUT_EVENT_CHARS) {
        inserted_from = inserted_end - OUTPUT_EVENT_CHARS;
    }
    if (inserted_end > inserted_from) {
        const EventValue text = text_value(encode_text(now, inserted_from, inserted_end));
        send_event(bridge, node, OBJECT_EVENTS, "TextChanged", "insert", static_cast<std::int32_t>(inserted_from),
                   static_cast<std::int32_t>(inserted_end - inserted_from), text);
    }
}

GadgetSeen look_at(const AccessWorld& world, std::size_t row)
{
    const Node node{NodeKind::GADGET, row};
    GadgetSeen seen;
    seen.states = node_states(world, node);
    const Gadget* gadget = node_gadget(world, node);
    if (gadget == nullptr) {
        return seen;
    }
    if (const ChoiceWidget* choice = choice_of(*gadget)) {
        seen.chosen = choice->chosen();
    }
    if (const Fl_Input* input = field_of(*gadget)) {
        seen.text = decode_text(input->value());
        seen.caret = static_cast<std::int32_t>(
            decode_text(std::string(input->value(), static_cast<std::size_t>(input->position()))).size());
    }
    return seen;
}

void send_gadget_changes(Bridge& bridge, std::size_t row, const GadgetSeen& before, const GadgetSeen& now)
{
    const Node node{NodeKind::GADGET, row};
    if (before.chosen != now.chosen) {
        send_event(bridge, {NodeKind::ENTRY, row, before.chosen}, OBJECT_EVENTS, "StateChanged", "selected", 0, 0);
        send_event(bridge, {NodeKind::ENTRY, row, now.chosen}, OBJECT_EVENTS, "StateChanged", "selected", 1, 0);
        send_event(bridge, node, OBJECT_EVENTS, "SelectionChanged", "", 0, 0);
    }
    if (before.text != now.text) {
        send_text_change(bridge, node, before.text, now.text, false);
    }
    if (before.caret != now.caret && (now.states & state_bit(STATE_FOCUSED)) != 0) {
        send_event(bridge, node, OBJECT_EVENTS, "TextCaretMoved", "", now.caret, 0);
    }
    send_states(bridge, node, before.states, now.states);
}

ConsoleSeen* seen_console(Bridge& bridge, std::uint32_t number)
{
    for (ConsoleSeen& seen : bridge.seen.consoles) {
        if (seen.number == number) {
            return &seen;
        }
    }
    return nullptr;
}

void console_text_now(const AccessWorld& world, std::uint32_t number, std::u32string& text, std::int32_t& caret)
{
    const ConsoleWindow* console = node_console(world, {NodeKind::TERMINAL, 0, 0, number});
    if (console == nullptr) {
        return;
    }
    text = decode_text(console_text(*console));
    const TerminalScreen& screen = console->screen;
    const TextSpan before_cursor{0, 0, terminal_cursor_row(screen), terminal_cursor_column(screen)};
    caret = static_cast<std::int32_t>(
        std::min(decode_text(terminal_text(screen, before_cursor)).size(), text.size()));
}

void send_console_text(Bridge& bridge)
{
    bridge.output_due = false;
    for (ConsoleSeen& seen : bridge.seen.consoles) {
        if (!seen.output_due) {
            continue;
        }
        seen.output_due = false;
        std::u32string text;
        std::int32_t caret = 0;
        console_text_now(bridge.world, seen.number, text, caret);
        const Node terminal{NodeKind::TERMINAL, 0, 0, seen.number};
        send_text_change(bridge, terminal, seen.text, text, true);
        if (caret != seen.caret) {
            send_event(bridge, terminal, OBJECT_EVENTS, "TextCaretMoved", "", caret, 0);
        }
        seen.text = std::move(text);
        seen.caret = caret;
    }
    dbus().dbus_connection_flush(bridge.bus);
}

}  // namespace

void note_everything(Bridge& bridge)
{
    const AccessWorld& world = bridge.world;
    Seen& seen = bridge.seen;
    seen.frame_present = world.main != nullptr && world.main->shown != nullptr;
    seen.frame = seen.frame_present ? node_states(world, {NodeKind::FRAME}) : 0;
    seen.gadgets.clear();
    if (seen.frame_present) {
        for (std::size_t row = 0; row < world.main->shown->gadgets.size(); ++row) {
            seen.gadgets.push_back(look_at(world, row));
        }
    }
    seen.consoles.clear();
    for (const ConsoleSlot& slot : world.consoles) {
        ConsoleSeen console;
        console.number = slot.number;
        console.frame = node_states(world, {NodeKind::CONSOLE, 0, 0, slot.number});
        console.terminal = node_states(world, {NodeKind::TERMINAL, 0, 0, slot.number});
        console_text_now(world, slot.number, console.text, console.caret);
        seen.consoles.push_back(std::move(console));
    }
}

void send_changes(Bridge& bridge)
{
    if (bridge.output_due && std::chrono::steady_clock::now() >= bridge.output_at) {
        send_console_text(bridge);
    }
    const AccessWorld& world = bridge.world;
    Seen& seen = bridge.seen;
    if (seen.frame_present && world.main != nullptr && world.main->shown != nullptr &&
        seen.gadgets.size() == world.main->shown->gadgets.size()) {
        const States frame = node_states(world, {NodeKind::FRAME});
        // Focus leaves one gadget before it reaches the next.
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t row = 0; row < seen.gadgets.size(); ++row) {
                GadgetSeen now = look_at(world, row);
                const bool gains_focus = (now.states & ~seen.gadgets[row].states & state_bit(STATE_FOCUSED)) != 0;
                if (gains_focus == (pass == 1)) {
                    send_gadget_changes(bridge, row, seen.gadgets[row], now);
                    seen.gadgets[row] = std::move(now);
                }
            }
        }
        send_states(bridge, {NodeKind::FRAME}, seen.frame, frame);
        seen.frame = frame;
    }
    for (ConsoleSeen& console : seen.consoles) {
        const States frame = node_states(world, {NodeKind::CONSOLE, 0, 0, console.number});
        const States terminal = node_states(world, {NodeKind::TERMINAL, 0, 0, console.number});
        send_states(bridge, {NodeKind::CONSOLE, 0, 0, console.number}, console.frame, frame);
        send_states(bridge, {NodeKind::TERMINAL, 0, 0, console.number}, console.terminal, terminal);
        console.frame = frame;
        console.terminal = terminal;
    }
}

void send_frame_added(Bridge& bridge, const Node& frame)
{
    const int index = index_in_parent(bridge.world, frame);
    const EventValue child = object_value(frame);
    send_event(bridge, {NodeKind::ROOT}, OBJECT_EVENTS, "ChildrenChanged", "add", index, 0, child);
    const EventValue title = text_value(node_name(bridge.world, frame));
    send_event(bridge, frame, WINDOW_EVENTS, "Create", "", 0, 0, title);
    if (frame.kind == NodeKind::FRAME) {
        note_everything(bridge);
        return;
    }
    // A console's text so far is told as it is inserted, so that a new
    // console (the failure summary among them) is read as it opens.
    // Its activation and focus are told with the next changes.
    ConsoleSeen seen;
    seen.number = frame.console;
    seen.frame = node_states(bridge.world, frame) & ~state_bit(STATE_ACTIVE);
    seen.terminal = node_states(bridge.world, {NodeKind::TERMINAL, 0, 0, frame.console}) & ~state_bit(STATE_FOCUSED);
    bridge.seen.consoles.push_back(seen);
    note_console_output(bridge, frame.console);
}

void send_frame_removed(Bridge& bridge, const Node& frame, int index)
{
    const EventValue child = object_value(frame);
    const EventValue title = text_value("");
    send_event(bridge, frame, WINDOW_EVENTS, "Destroy", "", 0, 0, title);
    send_event(bridge, {NodeKind::ROOT}, OBJECT_EVENTS, "ChildrenChanged", "remove", index, 0, child);
    if (frame.kind == NodeKind::FRAME) {
        bridge.seen.frame_present = false;
        bridge.seen.gadgets.clear();
    } else {
        auto& consoles = bridge.seen.consoles;
        consoles.erase(std::remove_if(consoles.begin(), consoles.end(),
                                      [&](const ConsoleSeen& seen) { return seen.number == frame.console; }),
                       consoles.end());
    }
    dbus().dbus_connection_flush(bridge.bus);
}

void note_console_output(Bridge& bridge, std::uint32_t number)
{
    ConsoleSeen* seen = seen_console(bridge, number);
    if (seen == nullptr || bridge.bus == nullptr) {
        return;
    }
    seen->output_due = true;
    if (!bridge.output_due) {
        bridge.output_due = true;
        bridge.output_at = std::chrono::steady_clock::now() + OUTPUT_INTERVAL;
    }

}

void stop_text_events(Bridge& bridge)
{
    bridge.output_due = false;
}
