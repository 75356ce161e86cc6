/*
 * Keeps a MouseModes in step with the mode settings in a tool's output, and turns pointer and
 * focus events into the bytes xterm sends under those modes. note_mouse_modes applies a control
 * sequence to the modes one parameter at a time. mouse_report then gets the button number from
 * button_code, where a negative one means no report, and writes it with the position in the chosen
 * encoding. The modes belong to the caller; nothing is kept here between calls.
 */
#include "host/console/terminal_mouse.h"

#include <algorithm>

#include "host/text/utf8.h"

namespace {

constexpr int PRESSES_MODE = 9;
constexpr int BUTTONS_MODE = 1000;
constexpr int DRAGS_MODE = 1002;
constexpr int MOVES_MODE = 1003;
constexpr int FOCUS_MODE = 1004;
constexpr int UTF8_MODE = 1005;
constexpr int SGR_MODE = 1006;
constexpr int URXVT_MODE = 1015;

// The button number of a release where only presses are told apart, and
// the bits of a move and of the wheel.
constexpr int RELEASED = 3;
constexpr int MOVED = 32;
constexpr int WHEEL = 64;
// One byte holds a position up to 222 (255 - 32 - 1); at 223 and beyond
// xterm sends 0. In UTF-8 the bound is 2014, two bytes from 95 on.
constexpr int BYTE_LIMIT = 255 - 32;
constexpr int UTF8_LIMIT = 2047 - 32;
constexpr int UTF8_FROM = 127 - 32;

void set_mode(MouseModes& modes, int mode, bool set)
{
    struct Tracking {
        int mode;
        MouseTracking tracking;
    };
    constexpr Tracking trackings[] = {
        {PRESSES_MODE, MouseTracking::PRESSES},
        {BUTTONS_MODE, MouseTracking::BUTTONS},
        {DRAGS_MODE, MouseTracking::DRAGS},
        {MOVES_MODE, MouseTracking::MOVES},
    };
    struct Encoding {
        int mode;
        MouseEncoding encoding;
    };
    constexpr Encoding encodings[] = {
        {UTF8_MODE, MouseEncoding::UTF8},
        {SGR_MODE, MouseEncoding::SGR},
        {URXVT_MODE, MouseEncoding::URXVT},
    };
    // As in xterm: one tracking mode at a time, any of them reset turns
    // tracking off; one encoding at a time, reset only by its own mode.
    for (const Tracking& row : trackings) {
        if (row.mode == mode) {
            modes.tracking = set ? row.tracking : MouseTracking::NONE;
        }
    }
    for (const Encoding& row : encodings) {
        if (row.mode == mode && (set || modes.encoding == row.encoding)) {
            modes.encoding = set ? row.encoding : MouseEncoding::BYTES;
        }
    }
    if (mode == FOCUS_MODE) {
        modes.focus_events = set;
    }
}

// Adds 33 to a position counted from 0: 32 for the encoding and 1 because reports count cells from
// 1. Column 0 goes out as 33 and column 222 as 255; 300 is clamped to 223, the limit, and goes out
// as 0. The report can therefore hold a zero byte, and its length must come from the string.
void append_position(std::string& report, MouseEncoding encoding, int value)
{
    const int limit = encoding == MouseEncoding::UTF8 ? UTF8_LIMIT : BYTE_LIMIT;
    value = std::clamp(value, 0, limit);
    if (value == limit) {
        report += '\0';
    } else if (encoding == MouseEncoding::UTF8 && value >= UTF8_FROM) {
        append_utf8(report, static_cast<char32_t>(value + 33));
    } else {
        report += static_cast<char>(value + 33);
    }
}

// The report's button number with its modifiers; -1 when xterm reports nothing.
int button_code(const MouseModes& modes, const MouseEvent& event)
{
    const bool wheel = event.button >= 4;
    // Returns before the modifiers are added: this mode reports the bare button, 0 to 2.
    if (modes.tracking == MouseTracking::PRESSES) {
        return event.action == MouseAction::PRESS && !wheel ? event.button - 1 : -1;
    }
    int code = 0;
    switch (event.action) {
    case MouseAction::PRESS:
        code = wheel ? WHEEL + event.button - 4 : event.button - 1;
        break;
    case MouseAction::RELEASE:
        if (wheel) {
            return -1;
        }
        // Only SGR marks a release by its last letter, so only there can the number still name the
        // button.
        code = modes.encoding == MouseEncoding::SGR ? event.button - 1 : RELEASED;
        break;
    case MouseAction::MOVE:
        if (modes.tracking == MouseTracking::BUTTONS || (modes.tracking == MouseTracking::DRAGS && event.button == 0)) {
            return -1;
        }
        code = MOVED + (event.button == 0 ? RELEASED : event.button - 1);
        break;
    }
    // The modifier bits 4, 8 and 16 overlap none of the codes above: wheel down with control is 65
    // | 16 = 81.
    return code | event.modifiers;
}

}  // namespace

void note_mouse_modes(MouseModes& modes, std::string_view sequence, char final_byte)
{
    constexpr std::string_view PRIVATE = "\x1B[?";
    if ((final_byte != 'h' && final_byte != 'l') || !sequence.starts_with(PRIVATE)) {
        return;
    }
    int mode = 0;
    // Runs one step past the end so that the last parameter is applied too: "?1002;1006" sets 1002
    // at the semicolon and 1006 at the end.
    for (std::size_t at = PRIVATE.size(); at <= sequence.size(); ++at) {
        if (at < sequence.size() && sequence[at] >= '0' && sequence[at] <= '9') {
            // The cap keeps a long run of digits from overflowing, and 100000 matches no mode.
            mode = std::min(mode * 10 + (sequence[at] - '0'), 100000);
            continue;
        }
        set_mode(modes, mode, final_byte == 'h');
        mode = 0;
    }
}

std::string mouse_report(const MouseModes& modes, const MouseEvent& event)
{
    if (modes.tracking == MouseTracking::NONE) {
        return {};
    }
    // Tracking must be on by now, as button_code does not check for NONE.
    const int code = button_code(modes, event);
    if (code < 0) {
        return {};
    }
    if (modes.encoding == MouseEncoding::SGR || modes.encoding == MouseEncoding::URXVT) {
        const bool sgr = modes.encoding == MouseEncoding::SGR;
        // A press of button 1 at row 4, column 9 gives "<0;10;5M" after ESC [ in SGR, and
        // "32;10;5M" in URXVT.
        return std::string(sgr ? "\x1B[<" : "\x1B[") + std::to_string(sgr ? code : code + 32) + ";"
               + std::to_string(event.column + 1) + ";" + std::to_string(event.row + 1)
               + (sgr && event.action == MouseAction::RELEASE ? "m" : "M");
    }
    std::string report = "\x1B[M";
    report += static_cast<char>(code + 32);
    append_position(report, modes.encoding, event.column);
    append_position(report, modes.encoding, event.row);
    return report;
}

std::string focus_report(const MouseModes& modes, bool focused)
{
    if (!modes.focus_events) {
        return {};
    }
    return focused ? "\x1B[I" : "\x1B[O";
}
