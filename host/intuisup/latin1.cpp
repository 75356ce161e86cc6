#include "host/intuisup/latin1.h"

namespace {

constexpr char32_t INVALID = 0xFFFFFFFF;

// Decodes the character at `text[i]` and advances `i` past it; a malformed
// sequence yields INVALID and skips one byte.
char32_t next_character(const std::string& text, std::size_t& i)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
    } else {
        ++i;
        return INVALID;
    }
    if (i + length > text.size()) {
        ++i;
        return INVALID;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return INVALID;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return c;
}

void append_latin1(std::string& out, unsigned char c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string latin1_to_utf8(const char* text)
{
    std::string out;
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        append_latin1(out, static_cast<unsigned char>(*p));
    }
    return out;
}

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
            append_latin1(kept.text, static_cast<unsigned char>(c));
            ++count;
        }
        if (start < cursor) {
            kept.cursor = kept.text.size();
        }
    }
    return kept;
}
