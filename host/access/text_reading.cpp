/*
 * Cuts a text held as code points into the pieces a reader asks for, and gives them back as UTF-8
 * with their start and end offsets. piece_by_boundary turns its boundary type into a granularity
 * and goes through piece_at, which picks the character, word or line at the offset. Nothing is
 * kept between calls.
 */
#include "host/access/text_reading.h"

#include "host/text/utf8.h"

namespace {

enum Granularity : std::uint32_t { CHARACTER = 0, WORD = 1, LINE = 3 };

bool is_space(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r';
}

std::int32_t clamp(std::int32_t offset, std::size_t size)
{
    // Tested before the cast below, which would turn -1 into a huge size and so into the text's
    // end.
    if (offset < 0) {
        return 0;
    }
    return static_cast<std::size_t>(offset) > size ? static_cast<std::int32_t>(size) : offset;
}

// The word at `at`: a run of characters other than blanks with the blanks
// after it, as AT-SPI2's word start boundary reads.
TextPiece word_at(const std::u32string& chars, std::size_t at)
{
    std::size_t start = at;
    // From a blank, go back over the whole run of blanks first, so that the next loop finds the
    // word before it: in "ab  cd" offset 3 goes to 2, then to 0, and the piece is 0 to 4.
    if (is_space(chars[start])) {
        while (start > 0 && is_space(chars[start - 1])) {
            --start;
        }
    }
    while (start > 0 && !is_space(chars[start - 1])) {
        --start;
    }
    std::size_t end = start;
    while (end < chars.size() && !is_space(chars[end])) {
        ++end;
    }
    while (end < chars.size() && is_space(chars[end]) && chars[end] != U'\n') {
        ++end;
    }
    return {encode_text(chars, start, end), static_cast<std::int32_t>(start), static_cast<std::int32_t>(end)};
}

// The line at `at` with its line feed.
TextPiece line_at(const std::u32string& chars, std::size_t at)
{
    std::size_t start = at;
    while (start > 0 && chars[start - 1] != U'\n') {
        --start;
    }
    std::size_t end = at;
    while (end < chars.size() && chars[end] != U'\n') {
        ++end;
    }
    if (end < chars.size()) {
        ++end;
    }
    return {encode_text(chars, start, end), static_cast<std::int32_t>(start), static_cast<std::int32_t>(end)};
}

}  // namespace

std::u32string decode_text(const std::string& utf8)
{
    std::u32string chars;
    chars.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = next_utf8_character(utf8, at);
        chars.push_back(c == UTF8_NO_CHARACTER ? U'\uFFFD' : c);
    }
    return chars;
}

std::string encode_text(const std::u32string& chars, std::size_t from, std::size_t to)
{
    std::string text;
    for (std::size_t at = from; at < to && at < chars.size(); ++at) {
        append_utf8(text, chars[at]);
    }
    return text;
}

std::string text_between(const std::u32string& chars, std::int32_t start, std::int32_t end)
{
    const std::int32_t from = clamp(start, chars.size());
    const std::int32_t to = end < 0 ? static_cast<std::int32_t>(chars.size()) : clamp(end, chars.size());
    return from < to ? encode_text(chars, static_cast<std::size_t>(from), static_cast<std::size_t>(to)) : "";
}

TextPiece piece_at(const std::u32string& chars, std::int32_t offset, std::uint32_t granularity)
{
    // Every offset into an empty text ends here too; word_at and line_at read chars[at] and rely
    // on it being inside.
    if (offset < 0 || static_cast<std::size_t>(offset) >= chars.size()) {
        const std::int32_t end = static_cast<std::int32_t>(chars.size());
        return {"", offset < 0 ? 0 : end, offset < 0 ? 0 : end};
    }
    const auto at = static_cast<std::size_t>(offset);
    switch (granularity) {
    case CHARACTER: return {encode_text(chars, at, at + 1), offset, offset + 1};
    case WORD: return word_at(chars, at);
    default: return line_at(chars, at);
    }
}

TextPiece piece_by_boundary(const std::u32string& chars, std::int32_t offset, std::uint32_t boundary, int step)
{
    const std::uint32_t granularity = boundary == 0 ? CHARACTER : boundary <= 2 ? WORD : LINE;
    const TextPiece here = piece_at(chars, offset, granularity);
    // The piece before is the one that holds the character just before this start: in "ab cd" the
    // word at offset 4 is 3 to 5, so offset 2 is asked, which gives "ab ", 0 to 3.
    if (step < 0) {
        return here.start > 0 ? piece_at(chars, here.start - 1, granularity) : TextPiece{"", 0, 0};
    }
    if (step > 0) {
        return piece_at(chars, here.end, granularity);
    }
    return here;
}
