// The toolkit's records as the platform defines them: the window, gadget,
// text-attribute and bevel-box definitions the program builds its window from,
// the gadget kinds and the flags words. The program's tables fill them in
// (ui/layout.h); the toolkit reads them and nothing else of the program.
#pragma once

#include <cstdint>

struct WindowDef {
    std::int16_t left;
    std::int16_t top;
    std::int16_t width;
    std::int16_t height;
    std::uint8_t detail_pen;
    std::uint8_t block_pen;
    std::uint16_t reserved;
    std::uint32_t message_classes;
    std::uint32_t flags;
    const void* first_gadget;
    const void* check_mark;
    const char* title;
    const void* screen;
    const void* bit_map;
    std::int16_t min_width;
    std::int16_t min_height;
    std::uint16_t max_width;
    std::uint16_t max_height;
    std::uint16_t screen_type;
};

// The platform's text-attribute record.
struct TextAttr {
    const char* name;
    std::uint16_t height;
    std::uint8_t style;
    std::uint8_t flags;
};

enum GadgetKind : std::uint32_t {
    KIND_END = 0,
    KIND_BUTTON = 1,
    KIND_CHECKBOX = 2,
    KIND_CHOICE = 3,
    KIND_TEXT = 4,
};

// The gadgets' flags words, one for each kind of gadget; the host's toolkit
// places each kind's label itself.
enum : std::uint32_t {
    GADGET_FLAGS_SELECTOR = 0x90,   // checkboxes and choice lists
    GADGET_FLAGS_TEXT = 0x50,
    GADGET_FLAGS_BUTTON = 0x410,
};

struct GadgetDef {
    std::uint32_t kind;     // a GadgetKind
    std::uint32_t flags;
    std::int16_t left;
    std::int16_t top;
    std::int16_t width;
    std::int16_t height;
    const char* label;      // "_" marks the shortcut letter
    const TextAttr* font;
    std::uint32_t first;    // checkbox: initial state; choice: 1; text: maximum length; button: 0
    std::uint32_t second;   // choice: entry at creation; others: 0
    const void* third;      // choice: its label list; text: its initial text; others: null
};

struct BevelBoxDef {
    std::int16_t style;     // 0 ends the list
    std::int16_t left;
    std::int16_t top;
    std::int16_t width;
    std::int16_t height;
};

// The row of a gadget table whose text field takes a folder dropped on it.
// The flags words are the platform's and cannot carry it: the program's
// table checks that its folder field is this row.
constexpr std::uint16_t DROP_FIELD_ROW = 13;
