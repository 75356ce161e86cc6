/*
 * Looks up where the session and accessibility buses are, and opens and closes private connections
 * to a bus. Both lookups give an empty string when nothing is published, and neither needs
 * libdbus. open_bus and close_bus call through dbus(), so the library must be loaded first.
 */
#include "host/access/bus_discovery.h"

#include <FL/x.H>
#include <X11/Xatom.h>

#include <cstdlib>

#include "host/access/message_io.h"

namespace {

std::string error_text(const DBusError& error)
{
    return std::string(error.message != nullptr ? error.message : "no reason given");
}

}  // namespace

std::string session_bus_address()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address != nullptr ? address : "";
}

std::string root_window_bus_address()
{
    // True means the atom is only looked up, so None tells that no client has ever named it.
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
    // The length counts 32-bit units, so 1024 reads at most 4096 bytes.
    if (XGetWindowProperty(fl_display, RootWindow(fl_display, fl_screen), property, 0, 1024, False, XA_STRING,
                           &type, &format, &count, &left, &data) == Success &&
        type == XA_STRING && format == 8 && data != nullptr) {
        address.assign(reinterpret_cast<const char*>(data), count);
    }
    // Xlib may hand back a buffer even when the type didn't match.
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
        // Copied out first, as dbus_error_free releases the message.
        why = error_text(error);
        dbus().dbus_error_free(&error);
    }
    return connection;
}

void close_bus(DBusConnection* connection)
{
    // libdbus requires a private connection to be closed before its last reference goes.
    dbus().dbus_connection_close(connection);
    dbus().dbus_connection_unref(connection);
}
