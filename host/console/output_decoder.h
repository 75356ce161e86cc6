// The output filter's state between two reads of a tool's output
// (output_bytes.h): on its own, for the filter's two parts, which both
// read and change it.
#pragma once

#include <cstddef>
#include <string>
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
