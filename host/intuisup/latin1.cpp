/*
 * Filters a text one character at a time down to what a field may hold, carrying the cursor along
 * in the same pass.
 */
#include "host/intuisup/latin1.h"

bool is_text_field_character(char32_t c)
{
    return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF);
}

FieldText keep_field_text(const std::string& text, std::size_t cursor, std::size_t limit)
{
    FieldText kept{{}, 0};
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t c = next_utf8_character(text, i);
        if (count < limit && c != UTF8_NO_CHARACTER && is_text_field_character(c)) {
            append_utf8(kept.text, c);
            ++count;
        }
        // Left-out characters before the cursor pull it back: "a€b" with the cursor at byte 4
        // becomes "ab" with it at 1.
        if (start < cursor) {
            kept.cursor = kept.text.size();
        }
    }
    return kept;
}
