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

#include "host/console/output_decoder.h"

constexpr std::size_t REPEAT_PER_BYTE = 8;

// The screen's size, in cells, for the repeats that follow; a repeat may
// fill a new screen at once.
void set_output_screen(OutputDecoder& decoder, std::size_t cells);

// Appends what `bytes` says to `text`.
void decode_output(OutputDecoder& decoder, std::string_view bytes, std::string& text);
// At the end of the output: a sequence left incomplete is read as ISO-8859-1.
void end_output(OutputDecoder& decoder, std::string& text);
