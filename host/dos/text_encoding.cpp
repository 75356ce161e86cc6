/*
 * Converts byte by byte, as each ISO-8859-1 value is also its Unicode code point.
 */
#include "host/dos/text_encoding.h"

std::string latin1_to_utf8(std::string_view latin1)
{
    std::string utf8;
    utf8.reserve(latin1.size());
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            // 0xE9 gives 0xC3 (top two bits), then 0xA9 (low six).
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}
