// The Text interface's reading over a text field's or a console's text:
// offsets count characters (code points), as AT-SPI2's do, not bytes.
#pragma once

#include <cstdint>
#include <string>


// A text as characters, and where its caret is among them.
struct TextChars {
    std::u32string chars;
    std::int32_t caret = 0;
};

std::u32string decode_text(const std::string& utf8);
std::string encode_text(const std::u32string& chars, std::size_t from, std::size_t to);
// The characters from `start` to `end` (exclusive; -1 or past the end: to
// the end), as UTF-8.
std::string text_between(const std::u32string& chars, std::int32_t start, std::int32_t end);

struct TextPiece {
    std::string text;
    std::int32_t start = 0;
    std::int32_t end = 0;
};

// What lies at `offset` at a GetStringAtOffset granularity: 0 a character,
// 1 a word, 2 a sentence, 3 a line, 4 a paragraph (sentences and paragraphs
// are read as lines: a console's text has no other marks of them).
TextPiece piece_at(const std::u32string& chars, std::int32_t offset, std::uint32_t granularity);
// GetTextAtOffset and its neighbours take boundary types: 0 a character,
// 1 and 2 a word, 3 and 4 a sentence, 5 and 6 a line. `step` -1 is the
// piece before the one at `offset`, 1 the one after.
TextPiece piece_by_boundary(const std::u32string& chars, std::int32_t offset, std::uint32_t boundary, int step);
