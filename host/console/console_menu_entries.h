// The console's menu, one row per entry in the order shown: its label, its
// shortcut (0 for none), what it does and when it is offered (greyed out
// otherwise). The menu and the view's keys both follow these rows; the tests
// find an entry's place by its label.
//
// Stop this line is Ctrl+Shift+K: xterm sends the same for it as for Ctrl+K,
// so no terminal program needs it for itself.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

#define CONSOLE_MENU_ENTRIES(ENTRY)                                                  \
    ENTRY("Copy", FL_CTRL + FL_SHIFT + 'c', copy_console_selection, has_selection) \
    ENTRY("Select all", FL_CTRL + FL_SHIFT + 'a', select_all, always)             \
    ENTRY("Save output as...", 0, choose_file, always)                             \
    ENTRY("Stop this line", FL_CTRL + FL_SHIFT + 'k', stop_console_line, line_running)

#define CONSOLE_MENU_LABEL(label, shortcut, action, enabled) label,
inline constexpr std::string_view CONSOLE_MENU_LABELS[] = {CONSOLE_MENU_ENTRIES(CONSOLE_MENU_LABEL)};
#undef CONSOLE_MENU_LABEL

// The entry's place in the menu, from 0 at the top; the number of entries
// for a label the menu does not have.
constexpr std::size_t console_menu_place(std::string_view label)
{
    std::size_t place = 0;
    while (place < std::size(CONSOLE_MENU_LABELS) && CONSOLE_MENU_LABELS[place] != label) {
        ++place;
    }
    return place;
}
