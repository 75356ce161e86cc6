// The main window's gadgets by name. On their own, so that the gadgets'
// bindings (gadget_bindings.h) name them without the layout, which checks
// the bindings against its gadget table.
#pragma once

#include <cstdint>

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
