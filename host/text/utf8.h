// The host's one module of text conversions, UTF-8 decoding and encoding and
// both ways between UTF-8 and ISO-8859-1: the program's texts are ISO-8859-1,
// the host's (file names, argument vectors, FLTK's texts, a terminal's
// output) UTF-8. The decoder is strict: overlong forms,
// surrogates and code points above U+10FFFF are no characters, so that no
// byte sequence can pass for a character it does not spell (C0 AF is not "/").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What utf8_sequence returns when the bytes so far are valid but the
// sequence goes on past the end of the text.
constexpr int UTF8_INCOMPLETE = -1;

// The length of the valid UTF-8 sequence at `bytes[at]`, with its character
// in `character`; 0 when no valid sequence starts there.
int utf8_sequence(std::string_view bytes, std::size_t at, char32_t& character);

// What next_utf8_character returns for a byte that starts no valid sequence.
constexpr char32_t UTF8_NO_CHARACTER = 0xFFFFFFFF;

// The character at `text[at]`, with `at` moved past it; a malformed or
// cut-off sequence gives UTF8_NO_CHARACTER and moves one byte.
char32_t next_utf8_character(std::string_view text, std::size_t& at);

// The length of the longest start of `text` that holds at most `width`
// bytes and does not end inside a character's sequence.
std::size_t utf8_cut(std::string_view text, std::size_t width);

// `character` (at most U+10FFFF, no surrogate) as UTF-8.
void append_utf8(std::string& text, char32_t character);

// Every ISO-8859-1 byte is one character.
std::string latin1_to_utf8(std::string_view latin1);

// Writes the UTF-8 `text` as ISO-8859-1 into `buffer` of `size` bytes (at
// least 1), at most size - 1 characters and the terminator. Characters that
// ISO-8859-1 lacks, malformed sequences and zeros are left out.
void utf8_to_latin1(std::string_view text, char* buffer, std::size_t size);
