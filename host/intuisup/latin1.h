// What a text field holds: the program's texts are ISO-8859-1, FLTK's
// UTF-8, so a field keeps what ISO-8859-1 can hold within the field's limit.
// The conversions both ways are host/text's.
#pragma once

#include <cstddef>
#include <string>

#include "host/text/utf8.h"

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
