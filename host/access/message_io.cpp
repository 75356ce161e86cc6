#include "host/access/message_io.h"

void put_string(DBusMessageIter& into, const std::string& text)
{
    const bool valid = dbus().dbus_validate_utf8(text.c_str(), nullptr) && text.find('\0') == std::string::npos;
    const char* value = valid ? text.c_str() : "";
    dbus().dbus_message_iter_append_basic(&into, DBUS_TYPE_STRING, &value);
}

void put_int(DBusMessageIter& into, std::int32_t value)
{
    dbus_int32_t v = value;
    dbus().dbus_message_iter_append_basic(&into, DBUS_TYPE_INT32, &v);
}

void put_uint(DBusMessageIter& into, std::uint32_t value)
{
    dbus_uint32_t v = value;
    dbus().dbus_message_iter_append_basic(&into, DBUS_TYPE_UINT32, &v);
}

void put_bool(DBusMessageIter& into, bool value)
{
    dbus_bool_t v = value ? TRUE : FALSE;
    dbus().dbus_message_iter_append_basic(&into, DBUS_TYPE_BOOLEAN, &v);
}

void put_double(DBusMessageIter& into, double value)
{
    dbus().dbus_message_iter_append_basic(&into, DBUS_TYPE_DOUBLE, &value);
}

void open_container(DBusMessageIter& into, int type, const char* signature, DBusMessageIter& inner)
{
    dbus().dbus_message_iter_open_container(&into, type, signature, &inner);
}

void close_container(DBusMessageIter& into, DBusMessageIter& inner)
{
    dbus().dbus_message_iter_close_container(&into, &inner);
}

void put_reference(DBusMessageIter& into, const std::string& bus_name, const std::string& path)
{
    DBusMessageIter inner;
    open_container(into, DBUS_TYPE_STRUCT, nullptr, inner);
    put_string(inner, bus_name);
    const char* value = path.c_str();
    dbus().dbus_message_iter_append_basic(&inner, DBUS_TYPE_OBJECT_PATH, &value);
    close_container(into, inner);
}

void put_variant_string(DBusMessageIter& into, const std::string& text)
{
    DBusMessageIter inner;
    open_container(into, DBUS_TYPE_VARIANT, "s", inner);
    put_string(inner, text);
    close_container(into, inner);
}

void put_variant_int(DBusMessageIter& into, std::int32_t value)
{
    DBusMessageIter inner;
    open_container(into, DBUS_TYPE_VARIANT, "i", inner);
    put_int(inner, value);
    close_container(into, inner);
}

void put_variant_reference(DBusMessageIter& into, const std::string& bus_name, const std::string& path)
{
    DBusMessageIter inner;
    open_container(into, DBUS_TYPE_VARIANT, "(so)", inner);
    put_reference(inner, bus_name, path);
    close_container(into, inner);
}

void put_empty_properties(DBusMessageIter& into)
{
    DBusMessageIter inner;
    open_container(into, DBUS_TYPE_ARRAY, "{sv}", inner);
    close_container(into, inner);
}

ArgReader::ArgReader(DBusMessage* message)
{
    has_args = dbus().dbus_message_iter_init(message, &iter) != FALSE;
}

namespace {

bool take_basic(ArgReader& reader, int type, void* value)
{
    if (!reader.has_args || dbus().dbus_message_iter_get_arg_type(&reader.iter) != type) {
        return false;
    }
    dbus().dbus_message_iter_get_basic(&reader.iter, value);
    reader.has_args = dbus().dbus_message_iter_next(&reader.iter) != FALSE;
    return true;
}

}  // namespace

bool ArgReader::int32(std::int32_t& value)
{
    dbus_int32_t v = 0;
    if (!take_basic(*this, DBUS_TYPE_INT32, &v)) {
        return false;
    }
    value = v;
    return true;
}

bool ArgReader::uint32(std::uint32_t& value)
{
    dbus_uint32_t v = 0;
    if (!take_basic(*this, DBUS_TYPE_UINT32, &v)) {
        return false;
    }
    value = v;
    return true;
}

bool ArgReader::string(std::string& value)
{
    const char* v = nullptr;
    if (!take_basic(*this, DBUS_TYPE_STRING, &v)) {
        return false;
    }
    value = v;
    return true;
}

bool read_variant_bool(DBusMessageIter& iter, bool& value)
{
    DBusMessageIter inner = iter;
    while (dbus().dbus_message_iter_get_arg_type(&inner) == DBUS_TYPE_VARIANT) {
        DBusMessageIter deeper;
        dbus().dbus_message_iter_recurse(&inner, &deeper);
        inner = deeper;
    }
    if (dbus().dbus_message_iter_get_arg_type(&inner) != DBUS_TYPE_BOOLEAN) {
        return false;
    }
    dbus_bool_t v = FALSE;
    dbus().dbus_message_iter_get_basic(&inner, &v);
    value = v != FALSE;
    return true;
}
