// Whether an assistive tool is on, asked of the session bus without
// libdbus: Debian's libdbus-1 brings libsystemd and its compression and
// crypto libraries with it, over a mebibyte of the program's memory, which
// a program whose user runs no assistive tool must not pay for. So the
// session bus's org.a11y.Status.IsEnabled, and the accessibility bus's
// address, are read over the bus's socket with the few messages this takes
// (the D-Bus wire protocol: EXTERNAL authentication, Hello, AddMatch, Get,
// GetAddress), and its changes watched; libdbus is loaded only once a tool
// is on. Only unix: socket addresses (path and abstract) are spoken.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <string>

struct StatusWatch {
    int socket = -1;
    bool authenticated = false;    // the bus took the authentication
    std::string input;             // bytes read that make no whole message yet
    unsigned serial = 0;           // of the last message sent
    unsigned get_serial = 0;       // of the IsEnabled query
    unsigned address_serial = 0;   // of the GetAddress call
};

// Connects to the session bus at `address` and asks IsEnabled; the answer
// comes to read_status. False, with `why`, when the bus cannot be reached.
bool open_status_watch(StatusWatch& watch, const std::string& address, std::string& why);
void close_status_watch(StatusWatch& watch);

enum class StatusNews {
    NOTHING,
    CHANGED,   // IsEnabled answered or changed: `enabled` says what it is
    GONE,      // the bus closed or refused the connection, or has no org.a11y.Bus: the watch is closed
};
// Reads what has come on the socket, when it is readable.
StatusNews read_status(StatusWatch& watch, bool& enabled);

// org.a11y.Bus.GetAddress, which starts the accessibility bus when it is not
// running; empty, with `why`, when there is no answer.
std::string ask_bus_address(StatusWatch& watch, std::string& why);

// The socket of the first unix: entry (path= or abstract=, %-escapes undone)
// of a D-Bus address list such as "unix:path=/run/user/1000/bus"; false
// when it has none.
bool bus_socket_address(const std::string& addresses, sockaddr_un& where, socklen_t& length);
