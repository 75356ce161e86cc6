#include "host/intuisup/latin1.h"

namespace {

constexpr char32_t INVALID = 0xFFFFFFFF;

// Decodes the character at `text[i]` and advances `i` past it; a malformed
// or cut-off sequence yields INVALID and skips one byte.
char32_t next_character(const std::string& text, std::size_t& i)
{
    char32_t c = 0;
    const int length = utf8_sequence(text, i, c);
    if (length <= 0) {
        ++i;
        return INVALID;
    }
    i += static_cast<std::size_t>(length);
    return c;
}

}  // namespace

void utf8_to_latin1(const std::string& text, char* buffer, std::size_t size)
{
    std::size_t used = 0;
    for (std::size_t i = 0; i < text.size() && used + 1 < size;) {
        const char32_t c = next_character(text, i);
        if (c != INVALID && c <= 0xFF && c != 0) {
            buffer[used++] = static_cast<char>(c);
        }
    }
    buffer[used] = '\0';
}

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
        const char32_t c = next_character(text, i);
        if (count < limit && c != INVALID && is_text_field_character(c)) {
            append_utf8(kept.text, c);
            ++count;
        }
        if (start < cursor) {
            kept.cursor = kept.text.size();
        }
    }
    return kept;
}
