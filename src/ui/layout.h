// The main window's definition tables: the window, its sixteen gadgets, the
// label font, the bevel box and the three label lists. Constant data that the
// toolkit builds the window from; nothing edits it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "launch/options.h"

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

// A gadget's row number in gadget_table: the code of its messages.
enum GadgetId : std::int32_t {
    GADGET_CATEGORY = 0,
    GADGET_ALL_SUBDIRS = 1,
    GADGET_SHOW_SYSINFO = 2,
    GADGET_FULL_PATH = 3,
    GADGET_MERGE_OUTPUTS = 4,
    GADGET_NO_REQUESTER = 5,
    GADGET_FORCE_HTML = 6,
    GADGET_VERBOSE = 7,
    GADGET_CPU_CHECK = 8,
    GADGET_IMAGE_MODE = 9,
    GADGET_SUFFIX = 10,
    GADGET_COMPARE_LIST = 11,
    GADGET_OUTPUT_FILE = 12,
    GADGET_FILE_DIR = 13,
    GADGET_START = 14,
    GADGET_START_ALL = 15,
    GADGET_COUNT = 16,
};

extern const WindowDef window_def;
extern const TextAttr label_font;
// Each list ends with a null entry.
extern const char* const category_labels[CATEGORY_COUNT + 1];
extern const char* const cpu_check_labels[CPU_CHECK_COUNT + 1];
extern const char* const image_mode_labels[IMAGE_MODE_COUNT + 1];
extern const GadgetDef gadget_table[GADGET_COUNT + 1];
extern const BevelBoxDef bevel_boxes[2];
