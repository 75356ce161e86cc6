#include "host/intuisup/dropped_path.h"

#include <string_view>

#include "host/intuisup/latin1.h"

namespace {

// The first line that is neither empty nor, as in a URI list, a comment.
std::string first_entry(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && line[0] != '#') {
            return line;
        }
        start = end + 1;
    }
    return {};
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Each %XX made its byte, %00 too, so that the path is checked whole; a
// '%' not followed by two hex digits stays as it is.
std::string decode_escapes(std::string_view text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int high = text[i] == '%' && i + 2 < text.size() ? hex_value(text[i + 1]) : -1;
        const int low = high >= 0 ? hex_value(text[i + 2]) : -1;
        if (low >= 0) {
            decoded.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            decoded.push_back(text[i]);
        }
    }
    return decoded;
}

// file:/path, file:///path and file://localhost/path name local files;
// false for another host.
bool local_file(const std::string& uri, std::string& path)
{
    std::string_view rest(uri);
    rest.remove_prefix(5);   // "file:"
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        const std::string_view host = rest.substr(0, slash);
        if (slash == std::string_view::npos || (!host.empty() && host != "localhost")) {
            return false;
        }
        rest.remove_prefix(slash);
    }
    path = decode_escapes(rest);
    return true;
}

}  // namespace

bool dropped_path(const std::string& text, std::size_t limit, std::string& path)
{
    std::string entry = first_entry(text);
    if (entry.starts_with("file:") && !local_file(entry, entry)) {
        return false;
    }
    if (entry.empty()) {
        return false;
    }
    // Whole or not at all: the field keeps what it may hold, so anything cut shows.
    if (keep_field_text(entry, 0, limit).text != entry) {
        return false;
    }
    path = entry;
    return true;
}
