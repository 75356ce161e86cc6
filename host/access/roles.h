// The role numbers of AT-SPI2 that the accessible objects use.
#pragma once

#include <cstdint>

enum Role : std::uint32_t {
    ROLE_CHECK_BOX = 7,
    ROLE_FRAME = 23,
    ROLE_LABEL = 29,
    ROLE_LIST = 31,
    ROLE_LIST_ITEM = 32,
    ROLE_PUSH_BUTTON = 43,
    ROLE_TERMINAL = 60,
    ROLE_APPLICATION = 75,
    ROLE_ENTRY = 79,
};
