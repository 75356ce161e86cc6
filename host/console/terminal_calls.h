// The names of libvterm's calls, as lists (X-macros), without its header: the
// calls the console makes, which loading the library fills its table with
// (terminal_library.h), and the calls that only versions later than the one
// the console is checked with have, by which such a version is told. The
// library has no call that gives its version: vterm_check_version ends the
// process on a mismatch, and every version of this soname passes it.
#pragma once

// The version the console is checked with. Its faults are worked around in
// output_bytes.cpp, output_requests.cpp and terminal_screen.cpp, each of
// which checks this at compile time.
#define TERMINAL_CHECKED_VERSION "0.1.4"

#define TERMINAL_CALLS(CALL)                                                                           \
    CALL(vterm_new) CALL(vterm_free) CALL(vterm_set_utf8) CALL(vterm_set_size) CALL(vterm_input_write) \
    CALL(vterm_output_set_callback) CALL(vterm_obtain_state) CALL(vterm_obtain_screen)                \
    CALL(vterm_state_get_cursorpos) CALL(vterm_state_set_default_colors) CALL(vterm_screen_reset)      \
    CALL(vterm_screen_set_callbacks) CALL(vterm_screen_enable_altscreen) CALL(vterm_screen_get_cell)   \
    CALL(vterm_screen_convert_color_to_rgb) CALL(vterm_color_is_equal) CALL(vterm_keyboard_key)        \
    CALL(vterm_keyboard_unichar) CALL(vterm_keyboard_start_paste) CALL(vterm_keyboard_end_paste)

// Calls that came after the checked version: the selection calls (OSC 52) of 0.2.
#define TERMINAL_LATER_CALLS(CALL) CALL(vterm_state_set_selection_callbacks)
