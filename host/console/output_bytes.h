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
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/console/terminal_mouse.h"

enum class SequenceState {
    NONE,
    ESCAPE,
    STRING,
    STRING_ESCAPE,
    CONTROL_SEQUENCE,
    DEVICE_STRING,
    DEVICE_STRING_ESCAPE
};

struct OutputDecoder {
    std::string partial;   // the start of a UTF-8 sequence that the next bytes may complete
    SequenceState state = SequenceState::NONE;
    std::string sequence;  // a control sequence held until its final byte, or a device control string's start
    std::size_t separators = 0;
    std::string last_graphic;   // the last character written, for REP
    std::size_t screen_cells = 0;    // what one repeat fills at most
    std::size_t repeat_credit = 0;   // the characters repeats may still write
    MouseModes mouse;           // what of the mouse the tool asks to be told
};

constexpr std::size_t REPEAT_PER_BYTE = 8;

// The screen's size, in cells, for the repeats that follow; a repeat may
// fill a new screen at once.
void set_output_screen(OutputDecoder& decoder, std::size_t cells);

// Appends what `bytes` says to `text`.
void decode_output(OutputDecoder& decoder, std::string_view bytes, std::string& text);
// At the end of the output: a sequence left incomplete is read as ISO-8859-1.
void end_output(OutputDecoder& decoder, std::string& text);
