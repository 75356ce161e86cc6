// The state of what the user sets in the main window: the scan category and
// the option fields, with their sizes. On its own, so that the window
// observer can name it without the presets and select_category, which call
// the observer.
#pragma once

#include <cstddef>
#include <cstdint>

// A scan category, 0 to 11 in the order of the category list; 0 to 9 are the
// all-tests run's, 5 to 9 the class categories.
using Category = std::int32_t;

enum : Category {
    CATEGORY_LIBRARIES = 0,
    CATEGORY_DEVICES = 1,
    CATEGORY_DATATYPES = 2,
    CATEGORY_MUI = 3,
    CATEGORY_HANDLER = 4,
    CATEGORY_FIRST_CLASS = 5,
    CATEGORY_LAST_CLASS = 9,
    CATEGORY_FREE_CONFIG = 10,
    CATEGORY_NONE = 11,
    CATEGORY_COUNT = 12,
};

// The entries of the two choice lists besides the category list.
enum : std::int32_t {
    CPU_CHECK_COUNT = 4,    // "No PPC", "PowerUP", "WarpOS", "PPC + WOS"
    IMAGE_MODE_COUNT = 3,   // "No images", "IFF", "Images"
};

// merge_outputs on, with the MUI pre-run in front of the pass's line.
constexpr std::int32_t MERGE_WITH_MUI_PRERUN = 2;

// The text fields' buffers, and the most characters their gadgets take: the
// window's limits, which leave room for the terminating zero.
constexpr std::size_t SUFFIX_SIZE = 32;
constexpr std::size_t TEXT_SIZE = 128;
constexpr std::uint32_t SUFFIX_LIMIT = 30;
constexpr std::uint32_t TEXT_LIMIT = 120;
static_assert(SUFFIX_LIMIT < SUFFIX_SIZE && TEXT_LIMIT < TEXT_SIZE);

// The CPU-check list's entry at creation and the field's start value: "No PPC",
// so that the list shows what the command will say.
constexpr std::int32_t CPU_CHECK_START = 0;

struct OptionState {
    Category category = CATEGORY_LIBRARIES;
    std::int32_t all_subdirs = 1;
    std::int32_t show_sysinfo = 1;
    std::int32_t full_path = 1;
    std::int32_t merge_outputs = 0;   // MERGE_WITH_MUI_PRERUN is set only by the composition
    std::int32_t no_requester = 0;
    std::int32_t force_html = 1;
    std::int32_t verbose = 1;
    std::int32_t cpu_check = CPU_CHECK_START;
    std::int32_t image_mode = 0;
    char suffix[SUFFIX_SIZE] = {};
    char compare_list[TEXT_SIZE] = {};
    char output_file[TEXT_SIZE] = {};
    char file_dir[TEXT_SIZE] = {};
};
