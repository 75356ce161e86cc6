// What a text field takes from a paste or a drop. A field keeps what
// ISO-8859-1 can hold and no control character (so never a NUL): a plain
// field takes the first such characters that fit at its cursor, with a beep
// and a line on standard error for what is left out; the file/dir field
// takes a dropped folder or file whole as its text, or nothing.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <string>

struct Gadget;
struct SelectionBytes;

// Every character of a field fits in four bytes of UTF-8: what a field can
// take is in the first 4 * limit bytes of a selection or a drop whatever
// their encoding, so that is all that is kept of one, however large it is.
std::size_t field_text_cap(const Gadget& gadget);

// What is kept of a drop on the file/dir field: a path it can hold, as a
// file: address, each character percent-encoded UTF-8 (%C3%A9), behind
// "file://" and a host name.
std::size_t path_cap(const Gadget& gadget);

// Puts a paste's text into the field at its cursor (see insert_field_text);
// a paste that brings nothing the field takes says why on standard error.
void take_pasted_text(Gadget& gadget, const SelectionBytes& read);

// Says on standard error why nothing came of a paste from `selection`
// (PRIMARY or CLIPBOARD), as "the clipboard " + `why`.
void say_nothing_pasted(Atom selection, const char* why);

// Likewise for a drop on a plain field; true when the field took some of it.
bool take_dropped_text(Gadget& gadget, const SelectionBytes& read);

// The text of a drop on the file/dir field: cut short, only the lines that
// came whole, so that a path is never taken from the part of one. False,
// said with a beep, when the source stopped answering.
bool dropped_path_text(const SelectionBytes& read, std::string& text);

// The UTF-8 path from the dropped UTF-8 `text`: the first entry of a file
// manager's text/uri-list, or the first line of plain text, with a file:
// URI made a local path. False when there is none, or it names another
// host, or the field (ISO-8859-1, `limit` characters) cannot hold it whole.
bool dropped_path(const std::string& text, std::size_t limit, std::string& path);
