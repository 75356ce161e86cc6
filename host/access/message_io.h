// Writing and reading D-Bus message arguments for the bridge: basic values,
// object references "(so)", and containers, through the loaded libdbus.
#pragma once

#include <cstdint>
#include <string>

#include "host/access/dbus_library.h"

// Appending. A string that is not valid UTF-8 goes as an empty one: libdbus
// refuses the message otherwise.
void put_string(DBusMessageIter& into, const std::string& text);
void put_int(DBusMessageIter& into, std::int32_t value);
void put_uint(DBusMessageIter& into, std::uint32_t value);
void put_bool(DBusMessageIter& into, bool value);
void put_double(DBusMessageIter& into, double value);
// An accessible object: the bus name of its program and its object path.
void put_reference(DBusMessageIter& into, const std::string& bus_name, const std::string& path);
void open_container(DBusMessageIter& into, int type, const char* signature, DBusMessageIter& inner);
void close_container(DBusMessageIter& into, DBusMessageIter& inner);
// A variant holding one value.
void put_variant_string(DBusMessageIter& into, const std::string& text);
void put_variant_int(DBusMessageIter& into, std::int32_t value);
void put_variant_reference(DBusMessageIter& into, const std::string& bus_name, const std::string& path);
// An empty a{sv}, the properties that every event carries.
void put_empty_properties(DBusMessageIter& into);

// Reading a method call's arguments in order; each is false when the next
// argument is missing or of another type.
struct ArgReader {
    explicit ArgReader(DBusMessage* message);
    bool int32(std::int32_t& value);
    bool uint32(std::uint32_t& value);
    bool string(std::string& value);

    DBusMessageIter iter;
    bool has_args;
};

// The boolean inside a variant (or a variant of a variant); false for another type.
bool read_variant_bool(DBusMessageIter& iter, bool& value);
