// Where the console's menu shows an entry, found by its label: at 1x the
// menu opens with its top at the pointer and its entries in rows of
// CONSOLE_MENU_ROW pixels, in the order of the program's own list.
#pragma once

#include <gtest/gtest.h>

#include <iterator>
#include <string_view>

#include "host/console/console_menu_entries.h"

constexpr int CONSOLE_MENU_ROW = 20;

// The height at which to click `label` in a menu opened at height `y`.
inline int console_menu_entry_y(int y, std::string_view label)
{
    const std::size_t place = console_menu_place(label);
    EXPECT_LT(place, std::size(CONSOLE_MENU_LABELS)) << "the console's menu has no entry " << label;
    return y + CONSOLE_MENU_ROW / 2 + static_cast<int>(place) * CONSOLE_MENU_ROW;
}
