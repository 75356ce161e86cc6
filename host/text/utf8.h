// The one UTF-8 decoder and ISO-8859-1 encoder of the host: the program's
// texts are ISO-8859-1, the host's (file names, argument vectors, FLTK's
// texts, a terminal's output) UTF-8. The decoder is strict: overlong forms,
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

// `character` (at most U+10FFFF, no surrogate) as UTF-8.
void append_utf8(std::string& text, char32_t character);

// Every ISO-8859-1 byte is one character.
std::string latin1_to_utf8(std::string_view latin1);
