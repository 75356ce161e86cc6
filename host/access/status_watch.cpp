#include "host/access/status_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// The session bus answers at once; the launcher starting the accessibility
// bus for GetAddress takes longer.
constexpr int ANSWER_MS = 3000;

constexpr const char* STATUS_MATCH =
    "type='signal',sender='org.a11y.Bus',path='/org/a11y/bus',"
    "interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',arg0='org.a11y.Status'";

enum MessageType : std::uint8_t { METHOD_CALL = 1, METHOD_RETURN = 2, ERROR = 3, SIGNAL = 4 };
enum HeaderField : std::uint8_t { PATH = 1, INTERFACE = 2, MEMBER = 3, REPLY_SERIAL = 5, DESTINATION = 6,
                                  SIGNATURE = 8 };

// Writing a message, little-endian, each value aligned from the message's start.
struct Writer {
    std::string bytes;
    void pad(std::size_t to)
    {
        while (bytes.size() % to != 0) {
            bytes.push_back('\0');
        }
    }
    void byte(std::uint8_t value) { bytes.push_back(static_cast<char>(value)); }
    void u32(std::uint32_t value)
    {
        pad(4);
        for (int shift = 0; shift < 32; shift += 8) {
            byte(static_cast<std::uint8_t>(value >> shift));
        }
    }
    void string(const std::string& text)
    {
        u32(static_cast<std::uint32_t>(text.size()));
        bytes += text;
        byte(0);
    }
    void signature(const std::string& text)
    {
        byte(static_cast<std::uint8_t>(text.size()));
        bytes += text;
        byte(0);
    }
    void field(HeaderField code, char type, const std::string& value)
    {
        pad(8);
        byte(code);
        signature(std::string(1, type));
        type == 'g' ? signature(value) : string(value);
    }
};

std::string method_call(unsigned serial, const char* destination, const char* path, const char* interface,
                        const char* member, const std::string& body_signature, const std::string& body)
{
    Writer message;
    for (const std::uint8_t start : {std::uint8_t{'l'}, std::uint8_t{METHOD_CALL}, std::uint8_t{0}, std::uint8_t{1}}) {
        message.byte(start);
    }
    message.u32(static_cast<std::uint32_t>(body.size()));
    message.u32(serial);
    message.u32(0);   // the fields' length, set below
    const std::size_t fields = message.bytes.size();
    message.field(PATH, 'o', path);
    message.field(INTERFACE, 's', interface);
    message.field(MEMBER, 's', member);
    message.field(DESTINATION, 's', destination);
    if (!body_signature.empty()) {
        message.field(SIGNATURE, 'g', body_signature);
    }
    const std::size_t length = message.bytes.size() - fields;
    for (std::size_t i = 0; i < 4; ++i) {
        message.bytes[12 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    }
    message.pad(8);
    return message.bytes + body;
}

// Reading a message that may come in either byte order, its values
// aligned from the start of the message (at `base` in `bytes`).
struct Reader {
    const std::string& bytes;
    std::size_t base;
    std::size_t at;
    std::size_t end;
    bool big;
    bool ok = true;

    void align(std::size_t to)
    {
        at = base + (at - base + to - 1) / to * to;
        ok = ok && at <= end;
    }
    std::uint32_t u32()
    {
        align(4);
        if (!ok || at + 4 > end) {
            ok = false;
            return 0;
        }
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const auto b = static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
            value |= static_cast<std::uint32_t>(b) << (big ? 8 * (3 - i) : 8 * i);
        }
        at += 4;
        return value;
    }
    std::string text(std::size_t length)
    {
        if (!ok || at + length + 1 > end) {
            ok = false;
            return "";
        }
        std::string value = bytes.substr(at, length);
        at += length + 1;
        return value;
    }
    std::string string() { return text(u32()); }
    std::string signature()
    {
        if (!ok || at >= end) {
            ok = false;
            return "";
        }
        return text(static_cast<std::uint8_t>(bytes[at++]));
    }
};

struct Message {
    std::uint8_t type = 0;
    std::uint32_t reply_serial = 0;
    std::string interface;
    std::string member;
    std::string signature;
    std::size_t start = 0;         // where the message, its body and its end are in the watch's input
    std::size_t body = 0;
    std::size_t end = 0;
    bool big = false;
};

// The header of the message at the input's start, once it is all there.
bool whole_message(const std::string& input, Message& message)
{
    if (input.size() < 16) {
        return false;
    }
    message.big = input[0] == 'B';
    Reader header{input, 0, 4, input.size(), message.big};
    const std::uint32_t body_length = header.u32();
    header.u32();
    const std::uint32_t fields_length = header.u32();
    const std::size_t fields_end = 16 + static_cast<std::size_t>(fields_length);
    message.body = (fields_end + 7) / 8 * 8;
    message.end = message.body + body_length;
    if (input.size() < message.end) {
        return false;
    }
    message.type = static_cast<std::uint8_t>(input[1]);
    Reader fields{input, 0, 16, fields_end, message.big};
    while (fields.ok && fields.at < fields_end) {
        fields.align(8);
        if (!fields.ok || fields.at >= fields_end) {
            break;
        }
        const auto code = static_cast<std::uint8_t>(input[fields.at++]);
        const std::string type = fields.signature();
        if (type == "u") {
            const std::uint32_t value = fields.u32();
            message.reply_serial = code == REPLY_SERIAL ? value : message.reply_serial;
        } else if (type == "s" || type == "o") {
            const std::string value = fields.string();
            message.interface = code == INTERFACE ? value : message.interface;
            message.member = code == MEMBER ? value : message.member;
        } else if (type == "g") {
            const std::string value = fields.signature();
            message.signature = code == SIGNATURE ? value : message.signature;
        } else {
            break;   // no other field type is defined
        }
    }
    return true;
}

bool send_all(int socket, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads what is there, waiting up to `wait_ms` for something; false when the socket is closed.
bool read_some(StatusWatch& watch, int wait_ms)
{
    pollfd ready{watch.socket, POLLIN, 0};
    if (poll(&ready, 1, wait_ms) <= 0) {
        return true;
    }
    char chunk[4096];
    const ssize_t n = recv(watch.socket, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n > 0) {
        watch.input.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
}

unsigned call(StatusWatch& watch, const char* destination, const char* path, const char* interface,
              const char* member, const std::string& signature, const std::string& body)
{
    const unsigned serial = ++watch.serial;
    return send_all(watch.socket, method_call(serial, destination, path, interface, member, signature, body)) ? serial
                                                                                                              : 0;
}

// Waits for the reply to `serial`, leaving other messages for later;
// false on an error reply, a closed socket or no answer in time.
bool wait_reply(StatusWatch& watch, unsigned serial, Message& reply, std::string& why)
{
    for (int waited = 0; waited < ANSWER_MS; waited += 10) {
        std::size_t at = 0;
        Message message;
        while (whole_message(watch.input.substr(at), message)) {
            if ((message.type == METHOD_RETURN || message.type == ERROR) && message.reply_serial == serial) {
                reply = message;
                reply.start = at;
                reply.body += at;
                reply.end += at;
                why = message.type == ERROR ? "org.a11y.Bus answered with an error" : "";
                return message.type == METHOD_RETURN;
            }
            at += message.end;
        }
        if (!read_some(watch, 10)) {
            why = "the session bus closed the connection";
            return false;
        }
    }
    why = "org.a11y.Bus did not answer";
    return false;
}

// Drops the input up to the end of `message`.
void consume(StatusWatch& watch, const Message& message)
{
    watch.input.erase(0, message.end);
}

// Drops `message` alone, keeping what came before it for later.
void drop(StatusWatch& watch, const Message& message)
{
    watch.input.erase(message.start, message.end - message.start);
}

// A Properties.Get reply: the boolean in its variant.
bool variant_bool(const StatusWatch& watch, const Message& reply, bool& value)
{
    Reader body{watch.input, reply.start, reply.body, reply.end, reply.big};
    const bool is_bool = reply.signature == "v" && body.signature() == "b";
    value = body.u32() != 0;
    return is_bool && body.ok;
}

// IsEnabled among a PropertiesChanged signal's changed properties.
bool changed_enabled(const StatusWatch& watch, const Message& message, bool& enabled)
{
    if (message.type != SIGNAL || message.member != "PropertiesChanged" ||
        message.interface != "org.freedesktop.DBus.Properties" || message.signature != "sa{sv}as") {
        return false;
    }
    Reader body{watch.input, message.start, message.body, message.end, message.big};
    if (body.string() != "org.a11y.Status") {
        return false;
    }
    const std::uint32_t entries_length = body.u32();
    body.align(8);
    const std::size_t entries_end = body.at + entries_length;
    while (body.ok && body.at < entries_end) {
        body.align(8);
        const std::string name = body.string();
        // org.a11y.Status's properties are all booleans.
        if (body.signature() != "b") {
            return false;
        }
        const bool value = body.u32() != 0;
        if (body.ok && name == "IsEnabled") {
            enabled = value;
            return true;
        }
    }
    return false;
}

int hex_digit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// An address's value with its %XX escapes undone; false for a broken escape.
bool unescape(const std::string& value, std::string& text)
{
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            text.push_back(value[i]);
            continue;
        }
        if (i + 2 >= value.size() || hex_digit(value[i + 1]) < 0 || hex_digit(value[i + 2]) < 0) {
            return false;
        }
        text.push_back(static_cast<char>(hex_digit(value[i + 1]) * 16 + hex_digit(value[i + 2])));
        i += 2;
    }
    return true;
}

}  // namespace

bool bus_socket_address(const std::string& addresses, sockaddr_un& where, socklen_t& length)
{
    std::size_t start = 0;
    while (start < addresses.size()) {
        const std::size_t stop = std::min(addresses.find(';', start), addresses.size());
        const std::string entry = addresses.substr(start, stop - start);
        start = stop + 1;
        if (entry.rfind("unix:", 0) != 0) {
            continue;
        }
        for (const char* key : {"path=", "abstract="}) {
            const std::size_t at = entry.find(key);
            if (at == std::string::npos || (entry[at - 1] != ':' && entry[at - 1] != ',')) {
                continue;
            }
            const std::size_t value_start = at + std::strlen(key);
            const std::size_t value_end = std::min(entry.find(',', at), entry.size());
            std::string value;
            const bool abstract = key[0] == 'a';
            if (!unescape(entry.substr(value_start, value_end - value_start), value) || value.empty() ||
                value.size() + 1 > sizeof where.sun_path) {
                return false;
            }
            where = {};
            where.sun_family = AF_UNIX;
            std::memcpy(where.sun_path + (abstract ? 1 : 0), value.data(), value.size());
            length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + value.size() + (abstract ? 1 : 0));
            return true;
        }
    }
    return false;
}

namespace {

std::string hex(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        out.push_back(digits[static_cast<unsigned char>(c) >> 4]);
        out.push_back(digits[static_cast<unsigned char>(c) & 15]);
    }
    return out;
}

// The bus's answer to the authentication, the line before its messages:
// false when it refused.
bool take_auth_answer(StatusWatch& watch, bool& refused)
{
    const std::size_t line_end = watch.input.find("\r\n");
    if (line_end == std::string::npos) {
        return false;
    }
    refused = watch.input.rfind("OK ", 0) != 0;
    watch.input.erase(0, line_end + 2);
    watch.authenticated = !refused;
    return true;
}

}  // namespace

// EXTERNAL authentication (the bus knows the user from the socket), BEGIN
// and the first messages go at once, without waiting for the answers, as
// the protocol allows: opening the watch never waits for the bus.
bool open_status_watch(StatusWatch& watch, const std::string& address, std::string& why)
{
    sockaddr_un where{};
    socklen_t length = 0;
    if (!bus_socket_address(address, where, length)) {
        why = "the session bus's address " + address + " is no unix socket";
        return false;
    }
    watch.socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (watch.socket < 0 || connect(watch.socket, reinterpret_cast<const sockaddr*>(&where), length) != 0 ||
        !send_all(watch.socket, std::string(1, '\0') + "AUTH EXTERNAL " + hex(std::to_string(getuid())) +
                                    "\r\nBEGIN\r\n")) {
        why = std::string("the session bus cannot be reached: ") + std::strerror(errno);
        close_status_watch(watch);
        return false;
    }
    Writer match;
    match.string(STATUS_MATCH);
    Writer query;
    query.string("org.a11y.Status");
    query.string("IsEnabled");
    call(watch, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello", "", "");
    call(watch, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "AddMatch", "s",
         match.bytes);
    watch.get_serial = call(watch, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get", "ss",
                            query.bytes);
    if (watch.get_serial == 0) {
        why = std::string("the session bus cannot be reached: ") + std::strerror(errno);
        close_status_watch(watch);
        return false;
    }
    return true;
}

void close_status_watch(StatusWatch& watch)
{
    if (watch.socket >= 0) {
        close(watch.socket);
    }
    watch = StatusWatch{};
}

StatusNews read_status(StatusWatch& watch, bool& enabled)
{
    bool refused = false;
    if (!read_some(watch, 0) || (!watch.authenticated && take_auth_answer(watch, refused) && refused)) {
        close_status_watch(watch);
        return StatusNews::GONE;
    }
    StatusNews news = StatusNews::NOTHING;
    Message message;
    while (watch.authenticated && whole_message(watch.input, message)) {
        if (message.reply_serial == watch.get_serial && watch.get_serial != 0 &&
            (message.type == METHOD_RETURN || message.type == ERROR)) {
            // An error: no org.a11y.Bus, so no assistive tool can be on.
            watch.get_serial = 0;
            if (message.type == ERROR || !variant_bool(watch, message, enabled)) {
                close_status_watch(watch);
                return StatusNews::GONE;
            }
            news = StatusNews::CHANGED;
        } else if (changed_enabled(watch, message, enabled)) {
            news = StatusNews::CHANGED;
        }
        consume(watch, message);
    }
    return news;
}

std::string ask_bus_address(StatusWatch& watch, std::string& why)
{
    watch.address_serial = call(watch, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", "", "");
    Message reply;
    if (watch.address_serial == 0 || !wait_reply(watch, watch.address_serial, reply, why)) {
        return "";
    }
    Reader body{watch.input, reply.start, reply.body, reply.end, reply.big};
    const std::string address = reply.signature == "s" ? body.string() : "";
    drop(watch, reply);
    why = address.empty() ? "org.a11y.Bus gave no address" : "";
    return address;
}
