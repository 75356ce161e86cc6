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
    std::string input;             // bytes read that make no whole message yet
    unsigned serial = 0;           // of the last message sent
    unsigned get_serial = 0;       // of the IsEnabled query
    unsigned address_serial = 0;   // of the GetAddress call
};

// Connects to the session bus at `address` and asks IsEnabled, waiting a
// short while for the answer. False, with the watch closed, when the bus
// cannot be reached or has no org.a11y.Bus (no launcher installed, so no
// tool can be on); `why` then says which.
bool open_status_watch(StatusWatch& watch, const std::string& address, bool& enabled, std::string& why);
void close_status_watch(StatusWatch& watch);

// What has come on the socket: true with `enabled` when IsEnabled changed.
// A closed socket closes the watch.
bool read_status_change(StatusWatch& watch, bool& enabled);

// org.a11y.Bus.GetAddress, which starts the accessibility bus when it is not
// running; empty, with `why`, when there is no answer.
std::string ask_bus_address(StatusWatch& watch, std::string& why);

// The socket of the first unix: entry (path= or abstract=, %-escapes undone)
// of a D-Bus address list such as "unix:path=/run/user/1000/bus"; false
// when it has none.
bool bus_socket_address(const std::string& addresses, sockaddr_un& where, socklen_t& length);
