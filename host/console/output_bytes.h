// A tool's output bytes as the terminal screen reads them: valid UTF-8 is
// kept, any other byte is read as ISO-8859-1 (the scanner's own character
// set), and a C1 control, one byte or encoded, becomes its two-byte escape
// form, so that 0x9B starts a control sequence as on the home console.
// The strings that libvterm 0.1.4 does not know (SOS, PM, APC) are left
// out with their payload, and so are control sequences with more
// parameters than it can hold; REP is written out as the characters it
// repeats (libvterm 0.1.4 fails on a wide one), at most a screen's worth
// and, over the output, at most REPEAT_PER_BYTE characters for each byte
// of it, so that a flood of repeats costs what a flood of text does. Of the device control
// strings only a status request (DCS $ q) is passed on, and one for a
// setting libvterm 0.1.4 does not report goes on as an empty request, which
// it answers as unknown, as xterm does (it crashes on any other). The wide
// combining marks, which libvterm 0.1.4 writes past a row for, are shown
// as characters of their own.
//
// Where libvterm 0.1.4 answers a request wrongly or not at all, or lacks a
// function, the filter takes the sequence out and leaves a request for the
// screen at its place: device attributes (all three, as an xterm-class
// terminal), the cursor position report (relative to the margins in origin
// mode), scroll left and right, the text and background colour queries.
// It also keeps what libvterm forgets: REP repeats only right after a
// graphic character; DECRC (and leaving the
// alternate screen) restores the character sets DECSC saved; SGR 8
// (concealed) is kept in the cell's font number, which nothing else sets
// (SGR 10-19 are left out, as xterm ignores them); and the keypad mode is
// known here for the keys.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/console/terminal_mouse.h"

enum class SequenceState {
    NONE,
    ESCAPE,
    STRING,
    STRING_ESCAPE,
    CONTROL_SEQUENCE,
    DEVICE_STRING,
    DEVICE_STRING_ESCAPE,
    OS_COMMAND,
    OS_COMMAND_ESCAPE
};

enum class RequestKind {
    ANSWER,          // `answer` is sent as it is
    CURSOR_REPORT,   // CPR; `extended`: DECXCPR
    SCROLL_LEFT,     // SL, `count` columns
    SCROLL_RIGHT,    // SR
    COLOUR_REPORT,   // OSC `count` (10: text, 11: background) asked with "?"; `answer`: its terminator
};

// What the screen does once the text before `at` is written.
struct TerminalRequest {
    std::size_t at;
    RequestKind kind;
    long count = 0;
    bool extended = false;
    std::string answer;
};

// The character sets designated to G0-G3 (the final byte of their
// designation) and the one shifted into GL.
struct CharacterSets {
    char designated[4] = {'B', 'B', 'B', 'B'};
    int shifted = 0;
};

struct OutputDecoder {
    std::string partial;   // the start of a UTF-8 sequence that the next bytes may complete
    SequenceState state = SequenceState::NONE;
    std::string sequence;  // a control sequence held until its final byte, or a device control string's start
    std::size_t separators = 0;
    std::string last_graphic;   // the character just written, for REP; empty after anything else
    std::string repeatable;     // last_graphic as a sequence began
    std::size_t screen_cells = 0;    // what one repeat fills at most
    std::size_t repeat_credit = 0;   // the characters repeats may still write
    CharacterSets sets;
    CharacterSets saved_sets;   // as DECSC saved them
    bool application_keypad = false;
    MouseModes mouse;           // what of the mouse the tool asks to be told
    std::vector<TerminalRequest> requests;   // at places in the text written since they were taken
};

constexpr std::size_t REPEAT_PER_BYTE = 8;

// The screen's size, in cells, for the repeats that follow; a repeat may
// fill a new screen at once.
void set_output_screen(OutputDecoder& decoder, std::size_t cells);

// Appends what `bytes` says to `text`.
void decode_output(OutputDecoder& decoder, std::string_view bytes, std::string& text);
// At the end of the output: a sequence left incomplete is read as ISO-8859-1.
void end_output(OutputDecoder& decoder, std::string& text);
