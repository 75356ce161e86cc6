// The program's texts are ISO-8859-1; FLTK's are UTF-8. These convert
// UTF-8 to the program's texts and keep a text field's contents to what
// ISO-8859-1 can hold within the field's limit; the other way is
// latin1_to_utf8.
#pragma once

#include <cstddef>
#include <string>

#include "host/text/utf8.h"

// Writes the UTF-8 `text` as ISO-8859-1 into `buffer` of `size` bytes (at
// least 1), at most size - 1 characters and the terminator. Characters that
// ISO-8859-1 lacks are left out.
void utf8_to_latin1(const std::string& text, char* buffer, std::size_t size);

// What a text field may hold: the printable ISO-8859-1 characters.
bool is_text_field_character(char32_t c);

struct FieldText {
    std::string text;        // UTF-8
    std::size_t cursor;      // byte offset in `text`
};

// `text` with every character a text field may not hold left out and cut
// after `limit` characters; `cursor` (a byte offset in `text`) moves with
// the characters before it.
FieldText keep_field_text(const std::string& text, std::size_t cursor, std::size_t limit);
