#include "host/intuisup/dropped_path.h"

#include <FL/filename.H>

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
    std::string decoded(rest);
    fl_decode_uri(decoded.data());
    path = decoded.c_str();   // up to the end the decoding left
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
