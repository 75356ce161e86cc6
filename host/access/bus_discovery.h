// Finding the accessibility bus as desktops publish it: the session bus's
// org.a11y.Bus (its Status.IsEnabled says whether an assistive tool is on,
// GetAddress where the bus is), and the AT_SPI_BUS property on the X root
// window that the bus's launcher sets.
#pragma once

#include <string>

#include "host/access/dbus_library.h"

// The session bus's address from the environment; empty when there is none.
std::string session_bus_address();
// The AT_SPI_BUS property of the display's root window; empty when it has none.
std::string root_window_bus_address();

// A private connection to the bus at `address`, registered on it; null with
// the reason in `why` when it cannot be had.
DBusConnection* open_bus(const std::string& address, std::string& why);
void close_bus(DBusConnection* connection);

// org.a11y.Status.IsEnabled; false when the session bus has no org.a11y.Bus
// (no launcher installed), which `why` then says.
bool ask_enabled(DBusConnection* session, bool& enabled, std::string& why);
// org.a11y.Bus.GetAddress, which starts the accessibility bus when it is not running.
std::string ask_bus_address(DBusConnection* session, std::string& why);

// The rule that brings org.a11y.Status's changes on the session bus.
constexpr const char* STATUS_MATCH =
    "type='signal',sender='org.a11y.Bus',path='/org/a11y/bus',"
    "interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',arg0='org.a11y.Status'";
