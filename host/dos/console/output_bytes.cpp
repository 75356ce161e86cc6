/*
 * Rewrites a tool's output bytes as UTF-8 text in two stages. The first decodes characters and
 * turns C1 controls into their two-byte escape form; the second copies the result without SOS, PM
 * and APC strings. The OutputDecoder holds what a batch leaves open, so one stream keeps one
 * decoder, and end_output has to follow the last batch to release what is held back. Text is
 * appended, so the caller's earlier content stays.
 */
#include "host/dos/console/output_bytes.h"

#include "host/text/utf8.h"

namespace {

constexpr char ESCAPE = '\x1B';

void append_character(std::string& text, char32_t character)
{
    // Gives the second stage a single form to look for: 0x9B becomes ESC [ and 0x98 becomes ESC X,
    // as 0x98 - 0x40 is 0x58.
    if (character >= 0x80 && character < 0xA0) {
        text += ESCAPE;
        text += static_cast<char>(character - 0x40);
    } else {
        append_utf8(text, character);
    }
}

void decode_characters(OutputDecoder& decoder, std::string_view bytes, std::string& text)
{
    // Backs the `bytes` view after the join, so it has to live until the function returns.
    std::string joined;
    if (!decoder.partial.empty()) {
        joined = decoder.partial;
        joined.append(bytes);
        decoder.partial.clear();
        bytes = joined;
    }
    text.reserve(text.size() + bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Plain ASCII goes on in one run.
        std::size_t run = at;
        while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80) {
            ++run;
        }
        text.append(bytes.substr(at, run - at));
        at = run;
        if (at == bytes.size()) {
            break;
        }
        char32_t character = 0;
        const int length = utf8_sequence(bytes, at, character);
        if (length == UTF8_INCOMPLETE) {
            // The sequence may be completed by the next batch, so its bytes are not yet read as
            // ISO-8859-1.
            decoder.partial = std::string(bytes.substr(at));
            return;
        }
        if (length > 0) {
            append_character(text, character);
            at += static_cast<std::size_t>(length);
        } else {
            append_character(text, static_cast<unsigned char>(bytes[at]));
            ++at;
        }
    }
}

bool starts_string(char after_escape)
{
    return after_escape == 'X' || after_escape == '^' || after_escape == '_';
}

// Leaves out SOS, PM and APC strings: from ESC X, ESC ^ or ESC _ to the
// string terminator ESC \ (CAN and SUB cancel one too).
void leave_out_strings(OutputDecoder& decoder, std::string_view decoded, std::string& text)
{
    std::size_t at = 0;
    // An empty batch leaves the held escape waiting, since there is no byte yet to tell what it
    // starts.
    if (decoder.escape && !decoded.empty()) {
        decoder.escape = false;
        if (decoder.in_string) {
            decoder.in_string = decoded[0] != '\\';
            at = decoded[0] == '\\' ? 1 : 0;
        } else if (starts_string(decoded[0])) {
            decoder.in_string = true;
            at = 1;
        } else {
            // The escape held back earlier starts no string, so it is written now, ahead of the
            // byte that follows it.
            text += ESCAPE;
        }
    }
    while (at < decoded.size()) {
        if (decoder.in_string) {
            const std::size_t end = decoded.find_first_of("\x1B\x18\x1A", at);
            if (end == std::string_view::npos) {
                // The rest belongs to the string and is dropped; in_string stays set, so the next
                // batch goes on dropping.
                return;
            }
            if (decoded[end] != ESCAPE) {
                decoder.in_string = false;
                at = end + 1;
            } else if (end + 1 == decoded.size()) {
                decoder.escape = true;
                return;
            } else {
                // ESC \ ends the string; another escape ends it and starts a sequence.
                decoder.in_string = false;
                at = decoded[end + 1] == '\\' ? end + 2 : end;
            }
            continue;
        }
        const std::size_t escape = decoded.find(ESCAPE, at);
        if (escape == std::string_view::npos) {
            text.append(decoded.substr(at));
            return;
        }
        text.append(decoded.substr(at, escape - at));
        if (escape + 1 == decoded.size()) {
            // Whether this escape starts a string depends on the next byte, so it is kept out of
            // the text until then.
            decoder.escape = true;
            return;
        }
        if (starts_string(decoded[escape + 1])) {
            decoder.in_string = true;
            at = escape + 2;
        } else {
            text.append(decoded.substr(escape, 2));
            at = escape + 2;
        }
    }
}

}  // namespace

void decode_output(OutputDecoder& decoder, std::string_view bytes, std::string& text)
{
    std::string decoded;
    // Strings are sought in decoded text because a raw 0x98 may be the middle of a character, as
    // in E2 98 83 (U+2603).
    decode_characters(decoder, bytes, decoded);
    leave_out_strings(decoder, decoded, text);
}

void end_output(OutputDecoder& decoder, std::string& text)
{
    std::string decoded;
    for (const char byte : decoder.partial) {
        append_character(decoded, static_cast<unsigned char>(byte));
    }
    decoder.partial.clear();
    // Runs before the check below, as the leftover bytes may settle a held escape or leave a new
    // one. An escape still held outside a string is then written as it is, while one inside an
    // unfinished string is dropped with it.
    leave_out_strings(decoder, decoded, text);
    if (decoder.escape && !decoder.in_string) {
        text += ESCAPE;
    }
    decoder.escape = false;
    decoder.in_string = false;
}
