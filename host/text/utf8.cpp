/*
 * Decodes and encodes UTF-8 one character at a time and builds the ISO-8859-1 conversions on those
 * two steps. Towards ISO-8859-1, next_utf8_character walks the text and leaves the validity check
 * to utf8_sequence; the other way, each byte goes through append_utf8. No state is kept between
 * calls, so the position in the text belongs to the caller.
 */
#include "host/text/utf8.h"

// `at` must lie inside `bytes`; `character` is written only when the result is above 0.
int utf8_sequence(std::string_view bytes, std::size_t at, char32_t& character)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80) {
        character = lead;
        return 1;
    }
    // The second byte's range shuts out what the lead byte alone cannot:
    // overlong forms after E0 and F0, surrogates after ED, beyond U+10FFFF
    // after F4. C0, C1 and F5 onwards lead nothing valid.
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for length 2, 3 or 4. For C3
    // BC that is 3, and the loop makes it 3 * 64 + 0x3C = 0xFC.
    char32_t value = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        // Tested byte by byte, so a wrong byte before the end is malformed, not incomplete: E0 80
        // gives 0, E0 A0 gives UTF8_INCOMPLETE.
        if (at + static_cast<std::size_t>(k) >= bytes.size()) {
            return UTF8_INCOMPLETE;
        }
        const auto next = static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) {
            return 0;
        }
        value = (value << 6) | (next & 0x3F);
    }
    character = value;
    return length;
}

void append_utf8(std::string& text, char32_t character)
{
    if (character < 0x80) {
        text += static_cast<char>(character);
    } else if (character < 0x800) {
        text += static_cast<char>(0xC0 | (character >> 6));
        text += static_cast<char>(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        text += static_cast<char>(0xE0 | (character >> 12));
        text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (character >> 18));
        text += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (character & 0x3F));
    }
}

std::string latin1_to_utf8(std::string_view latin1)
{
    std::string utf8;
    utf8.reserve(latin1.size());
    for (const char c : latin1) {
        // Without the cast, a signed char such as FC would widen to a huge code point.
        append_utf8(utf8, static_cast<unsigned char>(c));
    }
    return utf8;
}

char32_t next_utf8_character(std::string_view text, std::size_t& at)
{
    char32_t character = 0;
    const int length = utf8_sequence(text, at, character);
    if (length <= 0) {
        ++at;
        return UTF8_NO_CHARACTER;
    }
    at += static_cast<std::size_t>(length);
    return character;
}

std::size_t utf8_cut(std::string_view text, std::size_t width)
{
    if (text.size() <= width) {
        return text.size();
    }
    std::size_t cut = width;
    // text[cut] is the first byte left out; while it is a continuation byte, the cut splits a
    // sequence. For 66 C3 BC 72 and width 2 it moves from 2 to 1.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return cut;
}

void utf8_to_latin1(std::string_view text, char* buffer, std::size_t size)
{
    std::size_t used = 0;
    for (std::size_t i = 0; i < text.size() && used + 1 < size;) {
        const char32_t c = next_utf8_character(text, i);
        if (c != UTF8_NO_CHARACTER && c <= 0xFF && c != 0) {
            buffer[used++] = static_cast<char>(c);
        }
    }
    buffer[used] = '\0';
}
