// The mouse as xterm reports it to a tool that asks for it: the tracking
// modes (9, 1000, 1002, 1003), the encodings of the reports (1005, 1006,
// 1015) and the focus events (1004), as the tool's output sets them, and
// the bytes of each report.
#pragma once

#include <string>
#include <string_view>

enum class MouseTracking {
    NONE,
    PRESSES,   // 9: presses only, as X10 sent them
    BUTTONS,   // 1000: presses and releases
    DRAGS,     // 1002: and the pointer's moves while a button is held
    MOVES,     // 1003: and every move of the pointer
};

enum class MouseEncoding {
    BYTES,     // each number a byte of its own, 32 added
    UTF8,      // 1005: positions beyond 95 as UTF-8
    SGR,       // 1006: decimal numbers, releases told apart
    URXVT,     // 1015: decimal numbers, 32 added to the button
};

struct MouseModes {
    MouseTracking tracking = MouseTracking::NONE;
    MouseEncoding encoding = MouseEncoding::BYTES;
    bool focus_events = false;
};

// A complete control sequence of the tool's output, ESC [ and its
// parameters in `sequence`, then `final_byte`: DECSET and DECRST of the
// modes above change them.
void note_mouse_modes(MouseModes& modes, std::string_view sequence, char final_byte);

enum class MouseAction { PRESS, RELEASE, MOVE };

// Modifier bits as the reports carry them.
constexpr int MOUSE_SHIFT = 4;
constexpr int MOUSE_META = 8;
constexpr int MOUSE_CONTROL = 16;

struct MouseEvent {
    MouseAction action;
    int button;      // 1-3 the buttons, 4 and 5 the wheel up and down; 0 none (a move with no button held)
    int modifiers;   // MOUSE_* bits
    int row;         // the cell, from 0 at the screen's top left
    int column;
};

// What xterm sends for `event` in `modes`; empty when it sends nothing.
std::string mouse_report(const MouseModes& modes, const MouseEvent& event);

// What xterm sends when the window gets (true) or loses the focus; empty
// when the tool did not ask.
std::string focus_report(const MouseModes& modes, bool focused);
