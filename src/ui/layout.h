// The main window's definition tables: the window, its sixteen gadgets, the
// label font, the bevel box and the three label lists. Constant data that the
// toolkit builds the window from; nothing edits it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "launch/options.h"
#include "ui/toolkit/toolkit_records.h"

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
