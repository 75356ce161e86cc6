#include <FL/Fl.H>

#include <algorithm>

#include "host/access/access_notify.h"
#include "host/access/answers.h"
#include "host/access/bridge_state.h"
#include "host/access/bus_discovery.h"
#include "host/access/events.h"
#include "host/access/message_io.h"
#include "host/access/status_watch.h"
#include "host/report.h"

// The bridge lives in the program's one thread: the buses' sockets are
// watched by FLTK's event handling, as the windows' events are, and what
// changed is told before FLTK waits again.

namespace {

Bridge the_bridge;

// How long the registry may take to take the program in.
constexpr int EMBED_MS = 3000;

void disconnect_accessibility(Bridge& bridge);
void connect_accessibility(Bridge& bridge, const std::string& address);

void say(const std::string& text)
{
    report("accessibility: " + text);
}

// Reads what has come and handles it; a connection that went away is dropped.
void pump(DBusConnection* connection)
{
    dbus().dbus_connection_read_write(connection, 0);
    while (dbus().dbus_connection_dispatch(connection) == DBUS_DISPATCH_DATA_REMAINS) {
    }
    dbus().dbus_connection_flush(connection);
}

bool connected(DBusConnection* connection)
{
    return connection != nullptr && dbus().dbus_connection_get_is_connected(connection) != FALSE;
}

int fd_of(DBusConnection* connection)
{
    int fd = -1;
    dbus().dbus_connection_get_unix_fd(connection, &fd);
    return fd;
}

void on_bus_readable(FL_SOCKET, void* data)
{
    Bridge& bridge = *static_cast<Bridge*>(data);
    pump(bridge.bus);
    if (!connected(bridge.bus)) {
        say("the accessibility bus went away");
        disconnect_accessibility(bridge);
        return;
    }
    send_changes(bridge);
    dbus().dbus_connection_flush(bridge.bus);
}

// Before FLTK waits: what changed is told, and what libdbus read ahead is handled.
void before_wait(void* data)
{
    Bridge& bridge = *static_cast<Bridge*>(data);
    if (bridge.bus == nullptr) {
        return;
    }
    while (dbus().dbus_connection_dispatch(bridge.bus) == DBUS_DISPATCH_DATA_REMAINS) {
    }
    send_changes(bridge);
    dbus().dbus_connection_flush(bridge.bus);
}

DBusHandlerResult on_bus_message(DBusConnection*, DBusMessage* message, void* data)
{
    return answer_call(*static_cast<Bridge*>(data), message) ? DBUS_HANDLER_RESULT_HANDLED
                                                             : DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

void connect_when_enabled(Bridge& bridge)
{
    std::string why;
    std::string address = root_window_bus_address();
    if (address.empty()) {
        address = ask_bus_address(bridge.status, why);
    }
    if (address.empty()) {
        say("the accessibility bus cannot be found: " + why);
    } else if (load_dbus_library()) {
        connect_accessibility(bridge, address);
    }
}

// A bus published on the root window, without a session bus that speaks
// of accessibility, is taken for a sign that a tool may be on.
void connect_to_published(Bridge& bridge)
{
    const std::string published = root_window_bus_address();
    if (!published.empty() && load_dbus_library()) {
        connect_accessibility(bridge, published);
    }
}

// The session bus says whether an assistive tool is on, and when it is
// turned on or off.
void on_status_readable(FL_SOCKET socket, void* data)
{
    Bridge& bridge = *static_cast<Bridge*>(data);
    const bool answered = bridge.status.get_serial == 0;
    bool enabled = false;
    switch (read_status(bridge.status, enabled)) {
    case StatusNews::CHANGED:
        if (enabled && bridge.bus == nullptr) {
            connect_when_enabled(bridge);
        } else if (!enabled && bridge.bus != nullptr) {
            disconnect_accessibility(bridge);
        }
        break;
    case StatusNews::GONE:
        Fl::remove_fd(socket);
        if (!answered && bridge.bus == nullptr) {
            connect_to_published(bridge);
        }
        break;
    case StatusNews::NOTHING:
        break;
    }
}

// The registry takes the program's object in among the desktop's
// applications; its answer is the desktop, the object's parent.
bool embed(Bridge& bridge, std::string& why)
{
    DBusMessage* call = dbus().dbus_message_new_method_call("org.a11y.atspi.Registry", ROOT_PATH,
                                                            "org.a11y.atspi.Socket", "Embed");
    DBusMessageIter args;
    dbus().dbus_message_iter_init_append(call, &args);
    put_reference(args, bridge.name, ROOT_PATH);
    DBusError error;
    dbus().dbus_error_init(&error);
    DBusMessage* reply = dbus().dbus_connection_send_with_reply_and_block(bridge.bus, call, EMBED_MS, &error);
    dbus().dbus_message_unref(call);
    if (reply == nullptr) {
        why = error.message != nullptr ? error.message : "no reason given";
        dbus().dbus_error_free(&error);
        return false;
    }
    DBusMessageIter iter;
    if (dbus().dbus_message_iter_init(reply, &iter) != FALSE &&
        dbus().dbus_message_iter_get_arg_type(&iter) == DBUS_TYPE_STRUCT) {
        DBusMessageIter parts;
        dbus().dbus_message_iter_recurse(&iter, &parts);
        const char* name = nullptr;
        const char* path = nullptr;
        dbus().dbus_message_iter_get_basic(&parts, &name);
        dbus().dbus_message_iter_next(&parts);
        dbus().dbus_message_iter_get_basic(&parts, &path);
        bridge.desktop_name = name != nullptr ? name : bridge.desktop_name;
        bridge.desktop_path = path != nullptr ? path : bridge.desktop_path;
    }
    dbus().dbus_message_unref(reply);
    return true;
}

void connect_accessibility(Bridge& bridge, const std::string& address)
{
    std::string why;
    bridge.bus = open_bus(address, why);
    if (bridge.bus == nullptr) {
        say("the accessibility bus at " + address + " cannot be reached: " + why);
        return;
    }
    const char* name = dbus().dbus_bus_get_unique_name(bridge.bus);
    bridge.name = name != nullptr ? name : "";
    dbus().dbus_connection_add_filter(bridge.bus, on_bus_message, &bridge, nullptr);
    note_everything(bridge);
    if (!embed(bridge, why)) {
        say("the accessibility registry did not take the program in: " + why);
        disconnect_accessibility(bridge);
        return;
    }
    Fl::add_fd(fd_of(bridge.bus), FL_READ, on_bus_readable, &bridge);
    Fl::add_check(before_wait, &bridge);
    // What came while the registry answered.
    before_wait(&bridge);
}

void disconnect_accessibility(Bridge& bridge)
{
    stop_text_events(bridge);
    Fl::remove_check(before_wait, &bridge);
    Fl::remove_fd(fd_of(bridge.bus));
    close_bus(bridge.bus);
    bridge.bus = nullptr;
}

// With a session bus, its org.a11y.Status says whether a tool is on; its
// answer comes to on_status_readable, and nothing waits for it.
void look_for_tool(Bridge& bridge)
{
    const std::string session = session_bus_address();
    std::string why;
    if (!session.empty() && open_status_watch(bridge.status, session, why)) {
        Fl::add_fd(bridge.status.socket, FL_READ, on_status_readable, &bridge);
        return;
    }
    connect_to_published(bridge);
}

}  // namespace

Bridge& bridge()
{
    return the_bridge;
}

void access_window_shown(HostWindow& window)
{
    Bridge& bridge = the_bridge;
    bridge.world.main = &window;
    if (!bridge.looked) {
        bridge.looked = true;
        look_for_tool(bridge);
        return;
    }
    if (bridge.bus != nullptr) {
        send_frame_added(bridge, {NodeKind::FRAME});
    }
}

void access_window_closing(HostWindow& window)
{
    Bridge& bridge = the_bridge;
    if (bridge.world.main != &window) {
        return;
    }
    bridge.world.main = nullptr;
    // Its gadgets may have left it already; the frame was the first child.
    if (bridge.bus != nullptr && bridge.seen.frame_present) {
        send_frame_removed(bridge, {NodeKind::FRAME}, 0);
    }
}

void access_console_opened(ConsoleWindow& console)
{
    Bridge& bridge = the_bridge;
    // Kept from when a tool may be turned on, so that it finds the consoles already open.
    if (bridge.bus == nullptr && bridge.status.socket < 0) {
        return;
    }
    const std::uint32_t number = bridge.next_console++;
    bridge.world.consoles.push_back({number, &console});
    if (bridge.bus != nullptr) {
        send_frame_added(bridge, {NodeKind::CONSOLE, 0, 0, number});
    }
}

void access_console_output(ConsoleWindow& console)
{
    Bridge& bridge = the_bridge;
    for (const ConsoleSlot& slot : bridge.world.consoles) {
        if (slot.console == &console) {
            note_console_output(bridge, slot.number);
        }
    }
}

void access_console_closing(ConsoleWindow& console)
{
    Bridge& bridge = the_bridge;
    auto& consoles = bridge.world.consoles;
    const auto found = std::find_if(consoles.begin(), consoles.end(),
                                    [&](const ConsoleSlot& slot) { return slot.console == &console; });
    if (found == consoles.end()) {
        return;
    }
    const Node frame{NodeKind::CONSOLE, 0, 0, found->number};
    const int index = index_in_parent(bridge.world, frame);
    consoles.erase(found);
    if (bridge.bus != nullptr) {
        send_frame_removed(bridge, frame, index);
    }
}
