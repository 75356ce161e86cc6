// Finding the accessibility bus as desktops publish it: the AT_SPI_BUS
// property on the X root window that the bus's launcher sets (the session
// bus's org.a11y.Bus is status_watch.h's), and connecting to a bus.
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
