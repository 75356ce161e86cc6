/*
 * Turns terminal bytes into finished lines and the one line still being written. Each byte is
 * offered first to a running escape sequence, then acts as a control character or, decoded from
 * UTF-8, fills the cell at the column. The ConsoleLine carries all state between batches, so one
 * stream needs the same one throughout, with end_console_output called last. Finished text is
 * added to the ScreenUpdate, while its current line is rebuilt by each call.
 */
#include "host/dos/console/console_screen.h"

#include "host/text/utf8.h"

namespace {

constexpr std::size_t TAB_WIDTH = 8;

void finish_line(ConsoleLine& line, ScreenUpdate& update)
{
    // Writes every cell, also those right of the column: "abc", a carriage return, "X" and a line
    // feed give "Xbc".
    for (const char32_t character : line.cells) {
        append_utf8(update.finished, character);
    }
    update.finished += '\n';
    ++update.finished_lines;
    line.cells.clear();
    line.column = 0;
}

void put(ConsoleLine& line, char32_t character, ScreenUpdate& update)
{
    // The break waits for the next character, so 4096 characters and then a line feed make one
    // line, with no empty one after it.
    if (line.column >= CONSOLE_LINE_CELLS) {
        finish_line(line, update);
    }
    if (line.column < line.cells.size()) {
        line.cells[line.column] = character;
    } else {
        // The column is at most cells.size(), because a tab pads before it moves, so the new cell
        // lands exactly at the column.
        line.cells.push_back(character);
    }
    ++line.column;
}

void control(ConsoleLine& line, unsigned char byte, ScreenUpdate& update)
{
    switch (byte) {
    case '\n':
        finish_line(line, update);
        break;
    case '\r':
        line.column = 0;
        break;
    case '\b':
        if (line.column > 0) {
            --line.column;
        }
        break;
    case '\t': {
        // The next multiple of 8 after the column: 10 gives 16, and so does 8. From 4096 it would
        // be 4104, so it is held at 4096. Cells already written keep their characters.
        std::size_t next = (line.column / TAB_WIDTH + 1) * TAB_WIDTH;
        next = next < CONSOLE_LINE_CELLS ? next : CONSOLE_LINE_CELLS;
        while (line.cells.size() < next) {
            line.cells.push_back(U' ');
        }
        line.column = next;
        break;
    }
    case 0x1B:
        line.escape = EscapeState::ESCAPE;
        break;
    default:   // other control characters show nothing
        break;
    }
}

// Takes one byte of an escape sequence; false when the byte does not belong
// to it and is to be read as ordinary output.
bool take_escape_byte(ConsoleLine& line, unsigned char byte)
{
    const EscapeState state = line.escape;
    // Cleared first, so a branch that sets no state ends the sequence. In ESC [ 3 1 m the digits
    // set CONTROL_SEQUENCE again and m leaves NONE. A false return leaves NONE too, so a line feed
    // inside a sequence still ends the line.
    line.escape = EscapeState::NONE;
    switch (state) {
    case EscapeState::ESCAPE:
        if (byte == '[') {
            line.escape = EscapeState::CONTROL_SEQUENCE;
        } else if (byte == ']') {
            line.escape = EscapeState::OPERATING_SYSTEM;
        } else if (byte >= 0x20 && byte <= 0x2F) {
            line.escape = EscapeState::INTERMEDIATE;
        } else if (byte < 0x30 || byte > 0x7E) {
            return false;
        }
        return true;
    case EscapeState::INTERMEDIATE:
        if (byte >= 0x20 && byte <= 0x2F) {
            line.escape = EscapeState::INTERMEDIATE;
        } else if (byte < 0x30 || byte > 0x7E) {
            return false;
        }
        return true;
    case EscapeState::CONTROL_SEQUENCE:
        if (byte >= 0x20 && byte <= 0x3F) {
            line.escape = EscapeState::CONTROL_SEQUENCE;
        } else if (byte < 0x40 || byte > 0x7E) {
            return false;
        }
        return true;
    case EscapeState::OPERATING_SYSTEM:
        // Ends with BEL or ESC \; a line feed ends a broken one.
        if (byte == '\n') {
            return false;
        }
        if (byte == 0x1B) {
            line.escape = EscapeState::OPERATING_SYSTEM_ESCAPE;
        } else if (byte != 0x07) {
            line.escape = EscapeState::OPERATING_SYSTEM;
        }
        return true;
    case EscapeState::OPERATING_SYSTEM_ESCAPE:
        return byte == '\\';
    case EscapeState::NONE:
        break;
    }
    return false;
}

// A byte that is no part of valid UTF-8: ISO-8859-1, whose C1 range is
// control characters, 0x9B among them as the one-byte control sequence start.
void single_byte(ConsoleLine& line, unsigned char byte, ScreenUpdate& update)
{
    if (byte == 0x9B) {
        line.escape = EscapeState::CONTROL_SEQUENCE;
    } else if (byte >= 0xA0) {
        put(line, byte, update);
    }
}

void show_current(const ConsoleLine& line, ScreenUpdate& update)
{
    update.current.clear();
    for (const char32_t character : line.cells) {
        append_utf8(update.current, character);
    }
}

}  // namespace

void feed_console(ConsoleLine& line, std::string_view bytes, ScreenUpdate& update)
{
    // Must outlive the loop: `bytes` points into it once a held-back start has been joined on.
    std::string joined;
    if (!line.partial.empty()) {
        joined = line.partial + std::string(bytes);
        line.partial.clear();
        bytes = joined;
    }
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        // Comes before the UTF-8 decoding, so the text of an operating system sequence is dropped
        // byte by byte.
        if (line.escape != EscapeState::NONE && take_escape_byte(line, byte)) {
            ++at;
            continue;
        }
        if (byte < 0x80) {
            if (byte >= 0x20 && byte != 0x7F) {
                put(line, byte, update);
            } else {
                control(line, byte, update);
            }
            ++at;
            continue;
        }
        char32_t character = 0;
        const int length = utf8_sequence(bytes, at, character);
        if (length == UTF8_INCOMPLETE) {
            line.partial = std::string(bytes.substr(at));
            break;
        }
        if (length > 0) {
            put(line, character, update);
            at += static_cast<std::size_t>(length);
        } else {
            single_byte(line, byte, update);
            ++at;
        }
    }
    show_current(line, update);
}

void end_console_output(ConsoleLine& line, ScreenUpdate& update)
{
    // Of a leftover E2 82 only U+00E2 shows, as 0x82 lies in the C1 range.
    for (const char c : line.partial) {
        single_byte(line, static_cast<unsigned char>(c), update);
    }
    line.partial.clear();
    show_current(line, update);
}
