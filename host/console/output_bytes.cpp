#include "host/console/output_bytes.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "host/console/output_requests.h"
#include "host/console/terminal_calls.h"
#include "host/text/utf8.h"

// The workarounds below are for libvterm 0.1.4's faults: a change of the
// checked version fails to compile here until each is checked against it.
static_assert(std::string_view(TERMINAL_CHECKED_VERSION) == "0.1.4");

namespace {

constexpr char ESCAPE = '\x1B';
constexpr char CANCEL = '\x18';
constexpr char SUBSTITUTE = '\x1A';
constexpr unsigned char DELETE = 0x7F;

// libvterm 0.1.4 counts the combining marks that are wide (East Asian
// width W) into the width of the character they join, and writes past the
// row once that is wider than the screen (one mark on a two-column
// console, 40 in a row on an 80-column one). The kana sound marks go on as
// their spacing forms, the ideographic tone marks as the replacement
// character.
char32_t shown_as(char32_t character)
{
    if (character == 0x3099 || character == 0x309A) {
        return character + 2;   // U+309B, U+309C
    }
    if (character >= 0x302A && character <= 0x302F) {
        return 0xFFFD;
    }
    return character;
}

void append_character(std::string& text, char32_t character)
{
    character = shown_as(character);
    if (character >= 0x80 && character < 0xA0) {
        text += ESCAPE;
        text += static_cast<char>(character - 0x40);
    } else {
        append_utf8(text, character);
    }
}

void decode_characters(OutputDecoder& decoder, std::string_view bytes, std::string& text)
{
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

// The status requests libvterm 0.1.4 answers (DCS $ q, then the setting's
// final bytes). For any other it passes its length where it prints a string.
constexpr std::string_view STATUS_REQUEST = "$q";
constexpr std::string_view REPORTED_SETTINGS[] = {"m", "r", "s", " q", "\"q"};
// Longer than any request above: the rest of a string is not held.
constexpr std::size_t LONGEST_DEVICE_STRING = 8;
constexpr char BELL = '\x07';

// libvterm 0.1.4 keeps 16 parameters of a control sequence and writes past
// them when there are more: such a sequence is left out. A longer one than
// this is no sequence a program means either.
constexpr std::size_t MOST_SEPARATORS = 15;
constexpr std::size_t LONGEST_SEQUENCE = 128;
// A count past this is more than any screen holds.
constexpr long MOST_REPEATS = 65535;
// The UTF-8 lead byte of U+1000: from there on (the first wide characters
// are at U+1100) a character may take two cells, and repeats at most half
// a screen's cells.
constexpr unsigned char FIRST_POSSIBLY_WIDE_LEAD = 0xE1;

// libvterm 0.1.4 restores the cursor that ESC 7 saved (ESC 8) where it was
// saved, also when the screen has since become smaller than that, and
// writes outside the screen there. Every control sequence it acts on ends
// with the cursor moved onto the screen (within the margins in origin
// mode; so the restores by CSI ? 1048 l and 1049 l are safe), and setting
// the ANSI mode 0, which does not exist, does nothing else.
constexpr std::string_view KEEP_CURSOR_ON_SCREEN = "\x1B[0h";

bool is_control(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F;
}

constexpr char SHIFT_OUT = '\x0E';
constexpr char SHIFT_IN = '\x0F';

// SI and SO shift G0 and G1 into GL; the last one in `run` counts.
void note_shifts(OutputDecoder& decoder, std::string_view run)
{
    const void* in = memrchr(run.data(), SHIFT_IN, run.size());
    const void* out = memrchr(run.data(), SHIFT_OUT, run.size());
    if (in != nullptr || out != nullptr) {
        decoder.sets.shifted = std::less<const void*>{}(in, out) ? 1 : 0;
    }
}

// Text written: its last character, when it ends with one, is what a REP
// right after it repeats.
void write_text(OutputDecoder& decoder, std::string_view run, std::string& text)
{
    if (run.empty()) {
        return;
    }
    text.append(run);
    note_shifts(decoder, run);
    if (is_control(static_cast<unsigned char>(run.back()))) {
        decoder.last_graphic.clear();
        return;
    }
    std::size_t start = run.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(run[start]) & 0xC0) == 0x80) {
        --start;
    }
    decoder.last_graphic.assign(run.substr(start));
}

// A control inside a sequence acts at once; as any control, it comes
// between a character and a REP.
void write_control(OutputDecoder& decoder, char byte, std::string& text)
{
    text += byte;
    note_shifts(decoder, std::string_view(&byte, 1));
    decoder.last_graphic.clear();
    decoder.repeatable.clear();
}

// CSI n b: the character written right before it n times more.
bool write_repeat(OutputDecoder& decoder, char final_byte, std::string& text)
{
    // After intermediates too: libvterm reads ESC . [ as a control sequence.
    const std::size_t bracket = decoder.sequence.find('[');
    if (final_byte != 'b' || bracket == std::string::npos) {
        return false;
    }
    // A leader makes it another sequence; of the parameters the first counts.
    const std::size_t first = bracket + 1;
    if (first < decoder.sequence.size() && decoder.sequence[first] >= '<' && decoder.sequence[first] <= '?') {
        return false;
    }
    long count = 0;
    for (std::size_t i = first; i < decoder.sequence.size(); ++i) {
        const char digit = decoder.sequence[i];
        if (digit < '0' || digit > '9') {
            break;
        }
        count = std::min(count * 10 + (digit - '0'), MOST_REPEATS);
    }
    const bool narrow = decoder.repeatable.empty()
                        || static_cast<unsigned char>(decoder.repeatable[0]) < FIRST_POSSIBLY_WIDE_LEAD;
    const std::size_t most = std::min(decoder.screen_cells / (narrow ? 1 : 2), decoder.repeat_credit);
    const std::size_t repeats =
        decoder.repeatable.empty() ? 0 : std::min(static_cast<std::size_t>(std::max(count, 1L)), most);
    decoder.repeat_credit -= repeats;
    for (std::size_t i = 0; i < repeats; ++i) {
        text += decoder.repeatable;
    }
    decoder.repeatable.clear();
    return true;
}

// The end of a device control string: a status request goes on to libvterm,
// for a setting it does not report as an empty one; the rest mean nothing
// to it and are left out.
void end_device_string(OutputDecoder& decoder, std::string& text)
{
    const std::string_view held = decoder.sequence;
    if (held.starts_with(STATUS_REQUEST)) {
        const std::string_view setting = held.substr(STATUS_REQUEST.size());
        const bool reported = std::find(std::begin(REPORTED_SETTINGS), std::end(REPORTED_SETTINGS), setting)
                              != std::end(REPORTED_SETTINGS);
        text += "\x1BP";
        text += STATUS_REQUEST;
        if (reported) {
            text += setting;
        }
        text += "\x1B\\";
    }
    decoder.sequence.clear();
    decoder.state = SequenceState::NONE;
}

// One byte after ESC (and any intermediate bytes, held with it).
void after_escape(OutputDecoder& decoder, char byte, std::string& text)
{
    const auto value = static_cast<unsigned char>(byte);
    const bool plain_escape = decoder.sequence.size() == 1;
    if (byte == ESCAPE) {
        decoder.sequence = "\x1B";   // the first escape is cancelled by the second
        decoder.repeatable.clear();
    } else if (value == DELETE) {
        return;   // ignored inside a sequence, as libvterm and xterm ignore it
    } else if (byte == CANCEL || byte == SUBSTITUTE) {
        decoder.state = SequenceState::NONE;
    } else if (value < 0x20) {
        write_control(decoder, byte, text);   // and the sequence goes on
    } else if (value >= 0x80) {
        // No sequence goes on with a character beyond ASCII: the escape is dropped.
        text += byte;
        decoder.state = SequenceState::NONE;
    } else if (value < 0x30) {
        if (decoder.sequence.size() < LONGEST_SEQUENCE) {
            decoder.sequence += byte;
        }
    } else if (plain_escape && starts_string(byte)) {
        decoder.state = SequenceState::STRING;
    } else if (plain_escape && byte == 'P') {
        decoder.state = SequenceState::DEVICE_STRING;
        decoder.sequence.clear();
    } else if (plain_escape && byte == ']') {
        text += "\x1B]";
        decoder.state = SequenceState::OS_COMMAND;
        decoder.sequence.clear();
    } else if (byte == '[') {
        // libvterm takes a [ for a control sequence also after intermediates.
        decoder.state = SequenceState::CONTROL_SEQUENCE;
        decoder.sequence += '[';
        decoder.separators = 0;
    } else {
        // A full reset (RIS) turns the mouse reports off, as in xterm.
        if (plain_escape && byte == 'c') {
            decoder.mouse = {};
        }
        text += decoder.sequence;
        text += byte;
        if (plain_escape && byte == '8') {
            text += KEEP_CURSOR_ON_SCREEN;
        }
        after_escape_sequence(decoder, byte, text);
        decoder.state = SequenceState::NONE;
    }
}

// One byte of a control sequence, held until its final byte.
void in_control_sequence(OutputDecoder& decoder, char byte, std::string& text)
{
    const auto value = static_cast<unsigned char>(byte);
    if (value >= 0x20 && value < 0x40) {
        decoder.separators += byte == ';' || byte == ':' ? 1 : 0;
        if (decoder.sequence.size() < LONGEST_SEQUENCE) {
            decoder.sequence += byte;
        } else {
            decoder.separators = MOST_SEPARATORS + 1;
        }
    } else if (value >= 0x40 && value < 0x7F) {
        if (decoder.separators <= MOST_SEPARATORS && !write_repeat(decoder, byte, text)
            && !take_request(decoder, byte, text)) {
            note_mouse_modes(decoder.mouse, decoder.sequence, byte);
            text += decoder.sequence;
            text += byte;
            after_control_sequence(decoder, byte, text);
        }
        decoder.repeatable.clear();
        decoder.sequence.clear();
        decoder.state = SequenceState::NONE;
    } else if (byte == ESCAPE) {
        decoder.sequence = "\x1B";
        decoder.repeatable.clear();
        decoder.state = SequenceState::ESCAPE;
    } else if (byte == CANCEL || byte == SUBSTITUTE || value >= 0x80) {
        decoder.sequence.clear();
        decoder.state = SequenceState::NONE;
        if (value >= 0x80) {
            text += byte;
        }
    } else if (value < 0x20) {
        write_control(decoder, byte, text);
    }
}

// Another escape inside a string ends the string and starts a sequence.
void escape_after_string(OutputDecoder& decoder, char byte, std::string& text)
{
    decoder.state = SequenceState::ESCAPE;
    decoder.sequence = "\x1B";
    decoder.repeatable.clear();
    after_escape(decoder, byte, text);
}

// Bytes of a device control string from `at`: its start is held, as
// libvterm reads it it is ended by ST or BEL and cancelled by CAN or SUB.
// Returns where the bytes after it start, or the end of `decoded`.
std::size_t in_device_string(OutputDecoder& decoder, std::string_view decoded, std::size_t at, std::string& text)
{
    const std::size_t end = decoded.find_first_of("\x1B\x18\x1A\x07", at);
    const std::string_view part = decoded.substr(at, end == std::string_view::npos ? end : end - at);
    const std::size_t room = LONGEST_DEVICE_STRING - std::min(decoder.sequence.size(), LONGEST_DEVICE_STRING);
    decoder.sequence.append(part.substr(0, room));
    if (end == std::string_view::npos) {
        return decoded.size();
    }
    if (decoded[end] == ESCAPE) {
        decoder.state = SequenceState::DEVICE_STRING_ESCAPE;
    } else if (decoded[end] == BELL) {
        end_device_string(decoder, text);
    } else {
        decoder.sequence.clear();
        decoder.state = SequenceState::NONE;
    }
    return end + 1;
}

// Bytes of an operating system command from `at`: they go on to libvterm
// (which reads the titles, that the console does not take) and its start is
// held, for the colour queries. As libvterm reads it, it is ended by ST or
// BEL and cancelled by CAN or SUB. Returns where the bytes after it start.
std::size_t in_os_command(OutputDecoder& decoder, std::string_view decoded, std::size_t at, std::string& text)
{
    const std::size_t end = decoded.find_first_of("\x1B\x18\x1A\x07", at);
    const std::string_view part = decoded.substr(at, end == std::string_view::npos ? end : end - at);
    text.append(part);
    const std::size_t room = LONGEST_DEVICE_STRING - std::min(decoder.sequence.size(), LONGEST_DEVICE_STRING);
    decoder.sequence.append(part.substr(0, room));
    if (end == std::string_view::npos) {
        return decoded.size();
    }
    if (decoded[end] == ESCAPE) {
        decoder.state = SequenceState::OS_COMMAND_ESCAPE;
        return end + 1;
    }
    text += decoded[end];
    if (decoded[end] == BELL) {
        end_os_command(decoder, "\x07", text);
    }
    decoder.sequence.clear();
    decoder.state = SequenceState::NONE;
    return end + 1;
}

// An escape in an operating system command: ST ends it, another sequence
// ends it and starts.
void escape_in_os_command(OutputDecoder& decoder, char byte, std::string& text)
{
    if (byte == '\\') {
        text += "\x1B\\";
        end_os_command(decoder, "\x1B\\", text);
        decoder.sequence.clear();
        decoder.state = SequenceState::NONE;
    } else {
        escape_after_string(decoder, byte, text);
    }
}

// Leaves out SOS, PM and APC strings (from ESC X, ESC ^ or ESC _ to the
// string terminator ESC \; CAN and SUB cancel one) and control sequences
// that libvterm cannot hold.
void filter_sequences(OutputDecoder& decoder, std::string_view decoded, std::string& text)
{
    std::size_t at = 0;
    while (at < decoded.size()) {
        const std::size_t from = at;
        switch (decoder.state) {
        case SequenceState::NONE: {
            const std::size_t escape = decoded.find(ESCAPE, at);
            if (escape == std::string_view::npos) {
                write_text(decoder, decoded.substr(at), text);
                at = decoded.size();
                break;
            }
            write_text(decoder, decoded.substr(at, escape - at), text);
            decoder.state = SequenceState::ESCAPE;
            decoder.sequence = "\x1B";
            decoder.repeatable = std::move(decoder.last_graphic);
            decoder.last_graphic.clear();
            at = escape + 1;
            break;
        }
        case SequenceState::ESCAPE:
            after_escape(decoder, decoded[at++], text);
            break;
        case SequenceState::STRING: {
            const std::size_t end = decoded.find_first_of("\x1B\x18\x1A", at);
            if (end == std::string_view::npos) {
                at = decoded.size();
                break;
            }
            decoder.state = decoded[end] == ESCAPE ? SequenceState::STRING_ESCAPE : SequenceState::NONE;
            at = end + 1;
            break;
        }
        case SequenceState::STRING_ESCAPE:
            if (decoded[at] == '\\') {
                decoder.state = SequenceState::NONE;
                ++at;
            } else {
                escape_after_string(decoder, decoded[at++], text);
            }
            break;
        case SequenceState::CONTROL_SEQUENCE:
            in_control_sequence(decoder, decoded[at++], text);
            break;
        case SequenceState::DEVICE_STRING:
            at = in_device_string(decoder, decoded, at, text);
            break;
        case SequenceState::OS_COMMAND:
            at = in_os_command(decoder, decoded, at, text);
            break;
        case SequenceState::OS_COMMAND_ESCAPE:
            escape_in_os_command(decoder, decoded[at++], text);
            break;
        case SequenceState::DEVICE_STRING_ESCAPE:
            end_device_string(decoder, text);
            if (decoded[at] == '\\') {
                ++at;
            } else {
                escape_after_string(decoder, decoded[at++], text);
            }
            break;
        }
        // A repeat's credit comes from the bytes before it, however the reads part them.
        decoder.repeat_credit = std::min(decoder.screen_cells, decoder.repeat_credit + REPEAT_PER_BYTE * (at - from));
    }
}

}  // namespace

void set_output_screen(OutputDecoder& decoder, std::size_t cells)
{
    decoder.screen_cells = cells;
    decoder.repeat_credit = cells;
}

void decode_output(OutputDecoder& decoder, std::string_view bytes, std::string& text)
{
    std::string decoded;
    decode_characters(decoder, bytes, decoded);
    filter_sequences(decoder, decoded, text);
}

void end_output(OutputDecoder& decoder, std::string& text)
{
    std::string decoded;
    for (const char byte : decoder.partial) {
        append_character(decoded, static_cast<unsigned char>(byte));
    }
    decoder.partial.clear();
    filter_sequences(decoder, decoded, text);
    const std::size_t cells = decoder.screen_cells;
    std::vector<TerminalRequest> requests = std::move(decoder.requests);
    decoder = OutputDecoder{};
    set_output_screen(decoder, cells);
    decoder.requests = std::move(requests);
}
