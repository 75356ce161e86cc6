#include "host/access/bus_discovery.h"

#include <FL/x.H>
#include <X11/Xatom.h>

#include <cstdlib>

#include "host/access/message_io.h"

namespace {

constexpr const char* BUS_NAME = "org.a11y.Bus";
constexpr const char* BUS_PATH = "/org/a11y/bus";
// The session bus and the launcher answer at once; the launcher starting the
// accessibility bus takes longer.
constexpr int ANSWER_MS = 3000;

std::string error_text(const DBusError& error)
{
    return std::string(error.message != nullptr ? error.message : "no reason given");
}

// The reply to a call on org.a11y.Bus, or null with the reason.
DBusMessage* call_bus(DBusConnection* session, DBusMessage* call, std::string& why)
{
    DBusError error;
    dbus().dbus_error_init(&error);
    DBusMessage* reply = dbus().dbus_connection_send_with_reply_and_block(session, call, ANSWER_MS, &error);
    dbus().dbus_message_unref(call);
    if (reply == nullptr) {
        why = error_text(error);
        dbus().dbus_error_free(&error);
    }
    return reply;
}

}  // namespace

std::string session_bus_address()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address != nullptr ? address : "";
}

std::string root_window_bus_address()
{
    const Atom property = XInternAtom(fl_display, "AT_SPI_BUS", True);
    if (property == None) {
        return "";
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::string address;
    if (XGetWindowProperty(fl_display, RootWindow(fl_display, fl_screen), property, 0, 1024, False, XA_STRING,
                           &type, &format, &count, &left, &data) == Success &&
        type == XA_STRING && format == 8 && data != nullptr) {
        address.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return address;
}

DBusConnection* open_bus(const std::string& address, std::string& why)
{
    DBusError error;
    dbus().dbus_error_init(&error);
    DBusConnection* connection = dbus().dbus_connection_open_private(address.c_str(), &error);
    if (connection != nullptr && dbus().dbus_bus_register(connection, &error) == FALSE) {
        close_bus(connection);
        connection = nullptr;
    }
    if (connection == nullptr) {
        why = error_text(error);
        dbus().dbus_error_free(&error);
    }
    return connection;
}

void close_bus(DBusConnection* connection)
{
    dbus().dbus_connection_close(connection);
    dbus().dbus_connection_unref(connection);
}

bool ask_enabled(DBusConnection* session, bool& enabled, std::string& why)
{
    DBusMessage* call = dbus().dbus_message_new_method_call(BUS_NAME, BUS_PATH, "org.freedesktop.DBus.Properties",
                                                            "Get");
    DBusMessageIter args;
    dbus().dbus_message_iter_init_append(call, &args);
    put_string(args, "org.a11y.Status");
    put_string(args, "IsEnabled");
    DBusMessage* reply = call_bus(session, call, why);
    if (reply == nullptr) {
        return false;
    }
    DBusMessageIter iter;
    const bool read = dbus().dbus_message_iter_init(reply, &iter) != FALSE && read_variant_bool(iter, enabled);
    dbus().dbus_message_unref(reply);
    if (!read) {
        why = "org.a11y.Status.IsEnabled is not a boolean";
    }
    return read;
}

std::string ask_bus_address(DBusConnection* session, std::string& why)
{
    DBusMessage* reply =
        call_bus(session, dbus().dbus_message_new_method_call(BUS_NAME, BUS_PATH, BUS_NAME, "GetAddress"), why);
    if (reply == nullptr) {
        return "";
    }
    std::string address;
    ArgReader reader(reply);
    if (!reader.string(address) || address.empty()) {
        why = "org.a11y.Bus gave no address";
    }
    dbus().dbus_message_unref(reply);
    return address;
}
