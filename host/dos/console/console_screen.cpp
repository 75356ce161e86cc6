#include "host/dos/console/console_screen.h"

#include "host/text/utf8.h"

namespace {

constexpr std::size_t TAB_WIDTH = 8;

void finish_line(ConsoleScreen& screen, ScreenUpdate& update)
{
    for (const char32_t character : screen.line) {
        append_utf8(update.finished, character);
    }
    update.finished += '\n';
    ++update.finished_lines;
    screen.line.clear();
    screen.column = 0;
}

void put(ConsoleScreen& screen, char32_t character, ScreenUpdate& update)
{
    if (screen.column >= CONSOLE_LINE_CELLS) {
        finish_line(screen, update);
    }
    if (screen.column < screen.line.size()) {
        screen.line[screen.column] = character;
    } else {
        screen.line.push_back(character);
    }
    ++screen.column;
}

void control(ConsoleScreen& screen, unsigned char byte, ScreenUpdate& update)
{
    switch (byte) {
    case '\n':
        finish_line(screen, update);
        break;
    case '\r':
        screen.column = 0;
        break;
    case '\b':
        if (screen.column > 0) {
            --screen.column;
        }
        break;
    case '\t': {
        std::size_t next = (screen.column / TAB_WIDTH + 1) * TAB_WIDTH;
        next = next < CONSOLE_LINE_CELLS ? next : CONSOLE_LINE_CELLS;
        while (screen.line.size() < next) {
            screen.line.push_back(U' ');
        }
        screen.column = next;
        break;
    }
    case 0x1B:
        screen.escape = EscapeState::ESCAPE;
        break;
    default:   // other control characters show nothing
        break;
    }
}

// Takes one byte of an escape sequence; false when the byte does not belong
// to it and is to be read as ordinary output.
bool take_escape_byte(ConsoleScreen& screen, unsigned char byte)
{
    const EscapeState state = screen.escape;
    screen.escape = EscapeState::NONE;
    switch (state) {
    case EscapeState::ESCAPE:
        if (byte == '[') {
            screen.escape = EscapeState::CONTROL_SEQUENCE;
        } else if (byte == ']') {
            screen.escape = EscapeState::OPERATING_SYSTEM;
        } else if (byte >= 0x20 && byte <= 0x2F) {
            screen.escape = EscapeState::INTERMEDIATE;
        } else if (byte < 0x30 || byte > 0x7E) {
            return false;
        }
        return true;
    case EscapeState::INTERMEDIATE:
        if (byte >= 0x20 && byte <= 0x2F) {
            screen.escape = EscapeState::INTERMEDIATE;
        } else if (byte < 0x30 || byte > 0x7E) {
            return false;
        }
        return true;
    case EscapeState::CONTROL_SEQUENCE:
        if (byte >= 0x20 && byte <= 0x3F) {
            screen.escape = EscapeState::CONTROL_SEQUENCE;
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
            screen.escape = EscapeState::OPERATING_SYSTEM_ESCAPE;
        } else if (byte != 0x07) {
            screen.escape = EscapeState::OPERATING_SYSTEM;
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
void single_byte(ConsoleScreen& screen, unsigned char byte, ScreenUpdate& update)
{
    if (byte == 0x9B) {
        screen.escape = EscapeState::CONTROL_SEQUENCE;
    } else if (byte >= 0xA0) {
        put(screen, byte, update);
    }
}

void show_current(const ConsoleScreen& screen, ScreenUpdate& update)
{
    update.current.clear();
    for (const char32_t character : screen.line) {
        append_utf8(update.current, character);
    }
}

}  // namespace

void feed_console(ConsoleScreen& screen, std::string_view bytes, ScreenUpdate& update)
{
    std::string joined;
    if (!screen.partial.empty()) {
        joined = screen.partial + std::string(bytes);
        screen.partial.clear();
        bytes = joined;
    }
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (screen.escape != EscapeState::NONE && take_escape_byte(screen, byte)) {
            ++at;
            continue;
        }
        if (byte < 0x80) {
            if (byte >= 0x20 && byte != 0x7F) {
                put(screen, byte, update);
            } else {
                control(screen, byte, update);
            }
            ++at;
            continue;
        }
        char32_t character = 0;
        const int length = utf8_sequence(bytes, at, character);
        if (length == UTF8_INCOMPLETE) {
            screen.partial = std::string(bytes.substr(at));
            break;
        }
        if (length > 0) {
            put(screen, character, update);
            at += static_cast<std::size_t>(length);
        } else {
            single_byte(screen, byte, update);
            ++at;
        }
    }
    show_current(screen, update);
}

void end_console_output(ConsoleScreen& screen, ScreenUpdate& update)
{
    for (const char c : screen.partial) {
        single_byte(screen, static_cast<unsigned char>(c), update);
    }
    screen.partial.clear();
    show_current(screen, update);
}
