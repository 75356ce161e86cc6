// libdbus-1, the accessibility bridge's D-Bus, loaded only when an
// assistive tool may be listening: a program started with no session bus
// and no accessibility bus never loads it. Each call goes through the table
// that loading fills, as the console's terminal library does.
#pragma once

#include <dbus/dbus.h>

#define DBUS_CALLS(CALL)                                                                                  \
    CALL(dbus_error_init) CALL(dbus_error_free) CALL(dbus_connection_open_private) \
    CALL(dbus_bus_register) CALL(dbus_bus_get_unique_name) CALL(dbus_bus_add_match)                       \
    CALL(dbus_connection_close) CALL(dbus_connection_unref) CALL(dbus_connection_get_unix_fd)             \
    CALL(dbus_connection_read_write) CALL(dbus_connection_dispatch) CALL(dbus_connection_flush)           \
    CALL(dbus_connection_get_is_connected)                      \
    CALL(dbus_connection_send) CALL(dbus_connection_send_with_reply_and_block)                            \
    CALL(dbus_connection_add_filter) CALL(dbus_message_new_method_call) CALL(dbus_message_new_method_return) \
    CALL(dbus_message_new_error) CALL(dbus_message_new_signal) CALL(dbus_message_unref)                   \
    CALL(dbus_message_get_type) CALL(dbus_message_get_path) CALL(dbus_message_get_interface)              \
    CALL(dbus_message_get_member) CALL(dbus_message_get_no_reply) CALL(dbus_message_is_signal)            \
    CALL(dbus_message_iter_init) CALL(dbus_message_iter_init_append) CALL(dbus_message_iter_append_basic) \
    CALL(dbus_message_iter_open_container) CALL(dbus_message_iter_close_container)                        \
    CALL(dbus_message_iter_get_arg_type) CALL(dbus_message_iter_get_basic) CALL(dbus_message_iter_next)   \
    CALL(dbus_message_iter_recurse) CALL(dbus_validate_utf8)

struct DbusCalls {
#define DBUS_CALL_FIELD(name) decltype(&::name) name = nullptr;
    DBUS_CALLS(DBUS_CALL_FIELD)
#undef DBUS_CALL_FIELD
};

// The library file the table is loaded from.
#define DBUS_LIBRARY_FILE "libdbus-1.so.3"

// Loads the library once; false, with the library's name and the loader's
// reason on standard error, when it is missing or lacks a call.
bool load_dbus_library();
// The calls, once load_dbus_library has succeeded.
const DbusCalls& dbus();
