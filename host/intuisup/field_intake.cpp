#include "host/intuisup/field_intake.h"

#include <FL/Fl_Input.H>
#include <FL/fl_ask.H>
#include <X11/Xatom.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "host/fltk/drop_reader.h"
#include "host/fltk/selection_reader.h"
#include "host/intuisup/latin1.h"
#include "host/intuisup/records.h"
#include "host/report.h"

namespace {

std::size_t character_count(const std::string& text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        next_utf8_character(text, i);
    }
    return count;
}

// What of `text` the field cannot take, said as a refused key is felt:
// characters it may not hold, and what went past its limit.
void say_left_out(const char* what, std::size_t refused, bool past_limit, std::size_t limit)
{
    if (refused == 0 && !past_limit) {
        return;
    }
    std::string parts;
    if (refused > 0) {
        parts = std::to_string(refused) + (refused == 1 ? " character" : " characters")
                + " a text field cannot hold (outside ISO-8859-1, such as \u20AC, or a control character)";
    }
    if (past_limit) {
        parts += std::string(parts.empty() ? "" : " and ") + "what went past the field's limit of "
                 + std::to_string(limit) + " characters";
    }
    report(std::string(what) + " in part: left out " + parts);
    fl_beep();
}

// Inserts the first characters of the UTF-8 `text` that fit into the field
// `gadget` at its cursor; false, with nothing changed, when `text` holds no
// character a text field can take. What is left out (characters a field
// cannot hold, what goes past its limit, or all past the text's end when it
// was `cut` on its way) is said on standard error as `what` ("pasted",
// "dropped") in part, with a beep.
bool insert_field_text(Gadget& gadget, const std::string& text, const char* what, bool cut)
{
    auto* input = static_cast<Fl_Input*>(gadget.widget);
    const std::string shown = input->value();
    const auto from = static_cast<std::size_t>(std::min(input->position(), input->mark()));
    const auto to = static_cast<std::size_t>(std::max(input->position(), input->mark()));
    const std::size_t replaced = character_count(shown.substr(from, to - from));
    const std::size_t held = character_count(shown) - replaced;
    const std::size_t room = gadget.limit > held ? gadget.limit - held : 0;
    const FieldText takeable = keep_field_text(text, 0, static_cast<std::size_t>(-1));
    const FieldText kept = keep_field_text(takeable.text, 0, room);
    if (takeable.text.empty()) {
        return false;
    }
    const std::size_t refused = character_count(text) - character_count(takeable.text);
    say_left_out(what, refused, cut || kept.text.size() < takeable.text.size(), gadget.limit);
    if (kept.text.empty()) {
        return true;   // the field is full: said above
    }
    // The field's callback keeps the result within the limit and marks it edited.
    input->replace(input->position(), input->mark(), kept.text.c_str(), static_cast<int>(kept.text.size()));
    return true;
}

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

std::size_t field_text_cap(const Gadget& gadget)
{
    return 4 * gadget.limit;
}

std::size_t path_cap(const Gadget& gadget)
{
    return 6 * gadget.limit + 300;
}

void take_pasted_text(Gadget& gadget, const SelectionBytes& read)
{
    if (!gadget.widget->active_r()) {
        report("nothing pasted: the field is disabled");
        return;
    }
    if (!insert_field_text(gadget, selection_text(read), "pasted", read.cut)) {
        say_nothing_pasted(read.selection, "holds no character a text field can take");
    }
}

void say_nothing_pasted(Atom selection, const char* why)
{
    report(std::string("nothing pasted: ") + (selection == XA_PRIMARY ? "the selection " : "the clipboard ") + why);
}

bool take_dropped_text(Gadget& gadget, const SelectionBytes& read)
{
    if (read.status == SelectionStatus::TIMED_OUT) {
        say_nothing_dropped("its source stopped answering");
        return false;
    }
    if (!gadget.widget->active_r()) {
        say_nothing_dropped("the field is disabled");
        return false;
    }
    const std::string text = read.status == SelectionStatus::READ ? selection_text(read) : std::string();
    if (text.empty()) {
        say_nothing_dropped("the drop holds no text");
        return false;
    }
    if (!insert_field_text(gadget, text, "dropped", read.cut)) {
        say_nothing_dropped("the drop holds no character a text field can take");
        return false;
    }
    return true;
}

bool dropped_path_text(const SelectionBytes& read, std::string& text)
{
    if (read.status == SelectionStatus::TIMED_OUT) {
        say_nothing_dropped("its source stopped answering");
        fl_beep();
        return false;
    }
    text = read.status == SelectionStatus::READ ? selection_text(read) : std::string();
    if (read.cut) {
        const std::size_t line_end = text.rfind('\n');
        text.erase(line_end == std::string::npos ? 0 : line_end + 1);
    }
    return true;
}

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
