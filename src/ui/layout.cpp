#include "ui/layout.h"

#include <iterator>

#include "launch/options.h"
#include "ui/gadget_bindings.h"

// The records' byte layout. The offsets in front of the first pointer hold
// everywhere; the rest are the home CPU's, where pointers are 32 bits wide.
// Each field's own width is checked too: a narrower field can hide in the
// padding in front of a wider one.
constexpr bool POINTERS_32 = sizeof(void*) == 4;

static_assert(offsetof(WindowDef, left) == 0 && sizeof(WindowDef::left) == 2);
static_assert(offsetof(WindowDef, top) == 2 && sizeof(WindowDef::top) == 2);
static_assert(offsetof(WindowDef, width) == 4 && sizeof(WindowDef::width) == 2);
static_assert(offsetof(WindowDef, height) == 6 && sizeof(WindowDef::height) == 2);
static_assert(offsetof(WindowDef, detail_pen) == 8 && sizeof(WindowDef::detail_pen) == 1);
static_assert(offsetof(WindowDef, block_pen) == 9 && sizeof(WindowDef::block_pen) == 1);
static_assert(offsetof(WindowDef, reserved) == 10 && sizeof(WindowDef::reserved) == 2);
static_assert(offsetof(WindowDef, message_classes) == 12 && sizeof(WindowDef::message_classes) == 4);
static_assert(offsetof(WindowDef, flags) == 16 && sizeof(WindowDef::flags) == 4);
static_assert(!POINTERS_32 || offsetof(WindowDef, first_gadget) == 20);
static_assert(!POINTERS_32 || offsetof(WindowDef, check_mark) == 24);
static_assert(!POINTERS_32 || offsetof(WindowDef, title) == 28);
static_assert(!POINTERS_32 || offsetof(WindowDef, screen) == 32);
static_assert(!POINTERS_32 || offsetof(WindowDef, bit_map) == 36);
static_assert(!POINTERS_32 || (offsetof(WindowDef, min_width) == 40 && sizeof(WindowDef::min_width) == 2));
static_assert(!POINTERS_32 || (offsetof(WindowDef, min_height) == 42 && sizeof(WindowDef::min_height) == 2));
static_assert(!POINTERS_32 || (offsetof(WindowDef, max_width) == 44 && sizeof(WindowDef::max_width) == 2));
static_assert(!POINTERS_32 || (offsetof(WindowDef, max_height) == 46 && sizeof(WindowDef::max_height) == 2));
static_assert(!POINTERS_32 || offsetof(WindowDef, screen_type) + sizeof(WindowDef::screen_type) == 50);

static_assert(offsetof(TextAttr, name) == 0);
static_assert(offsetof(TextAttr, height) == sizeof(void*) && sizeof(TextAttr::height) == 2);
static_assert(offsetof(TextAttr, style) == sizeof(void*) + 2 && sizeof(TextAttr::style) == 1);
static_assert(offsetof(TextAttr, flags) == sizeof(void*) + 3 && sizeof(TextAttr::flags) == 1);
static_assert(!POINTERS_32 || sizeof(TextAttr) == 8);

static_assert(offsetof(GadgetDef, kind) == 0 && sizeof(GadgetDef::kind) == 4);
static_assert(offsetof(GadgetDef, flags) == 4 && sizeof(GadgetDef::flags) == 4);
static_assert(offsetof(GadgetDef, left) == 8 && sizeof(GadgetDef::left) == 2);
static_assert(offsetof(GadgetDef, top) == 10 && sizeof(GadgetDef::top) == 2);
static_assert(offsetof(GadgetDef, width) == 12 && sizeof(GadgetDef::width) == 2);
static_assert(offsetof(GadgetDef, height) == 14 && sizeof(GadgetDef::height) == 2);
static_assert(offsetof(GadgetDef, label) == 16);
static_assert(!POINTERS_32 || offsetof(GadgetDef, font) == 20);
static_assert(!POINTERS_32 || (offsetof(GadgetDef, first) == 24 && sizeof(GadgetDef::first) == 4));
static_assert(!POINTERS_32 || (offsetof(GadgetDef, second) == 28 && sizeof(GadgetDef::second) == 4));
static_assert(!POINTERS_32 || offsetof(GadgetDef, third) == 32);
static_assert(!POINTERS_32 || sizeof(GadgetDef) == 36);

static_assert(offsetof(BevelBoxDef, style) == 0 && sizeof(BevelBoxDef::style) == 2);
static_assert(offsetof(BevelBoxDef, left) == 2 && sizeof(BevelBoxDef::left) == 2);
static_assert(offsetof(BevelBoxDef, top) == 4 && sizeof(BevelBoxDef::top) == 2);
static_assert(offsetof(BevelBoxDef, width) == 6 && sizeof(BevelBoxDef::width) == 2);
static_assert(offsetof(BevelBoxDef, height) == 8 && sizeof(BevelBoxDef::height) == 2);
static_assert(sizeof(BevelBoxDef) == 10);

const WindowDef window_def = {
    0, 0, 435, 230,          // left, top, width, height
    1, 2, 0,                 // detail pen, block pen, reserved
    0x00400770,              // mouse move, gadget down/up, menu pick, close, raw key, timer tick
    0x0001000E,              // drag bar, depth gadget, close gadget, no right-button menus
    nullptr, nullptr,        // first gadget, check-mark image
    "Kestrilon GUI",
    nullptr, nullptr,        // screen, bit map
    -1, -1, 65535, 65535,    // minimum and maximum size
    1,                       // the Workbench screen
};

constexpr TextAttr label_font = {"xen.font", 9, 0, 1};

constexpr const char* category_labels[CATEGORY_COUNT + 1] = {
    "Library's", "Devices", "Datatypes", "MUI", "Handler", "Classes .class", "Classes .image",
    "Classes .gadget", "Classes .codec", "Classes .decoder", "Free config", "None", nullptr,
};

constexpr const char* cpu_check_labels[CPU_CHECK_COUNT + 1] = {"No PPC", "PowerUP", "WarpOS", "PPC + WOS", nullptr};

constexpr const char* image_mode_labels[IMAGE_MODE_COUNT + 1] = {"No images", "IFF", "Images", nullptr};

constexpr GadgetDef gadget_table[GADGET_COUNT + 1] = {
    // kind         flags                  left top  width height label                      font         first         second           third
    {KIND_CHOICE,   GADGET_FLAGS_SELECTOR, 3,   16,  138,  127,   "_compare with",           &label_font, 1,            0,               category_labels},    // GADGET_CATEGORY
    {KIND_CHECKBOX, GADGET_FLAGS_SELECTOR, 150, 27,  21,   11,    "_all subdirs",            &label_font, 1,            0,               nullptr},            // GADGET_ALL_SUBDIRS
    {KIND_CHECKBOX, GADGET_FLAGS_SELECTOR, 150, 43,  21,   11,    "_show systeminformation", &label_font, 1,            0,               nullptr},            // GADGET_SHOW_SYSINFO
    {KIND_CHECKBOX, GADGET_FLAGS_SELECTOR, 150, 59,  21,   11,    "_full path",              &label_font, 1,            0,               nullptr},            // GADGET_FULL_PATH
    {KIND_CHECKBOX, GADGET_FLAGS_SELECTOR, 150, 75,  21,   11,    "_merge outputfiles",      &label_font, 0,            0,               nullptr},            // GADGET_MERGE_OUTPUTS
    {KIND_CHECKBOX, GADGET_FLAGS_SELECTOR, 150, 91,  21,   11,    "_no requester",           &label_font, 0,            0,               nullptr},            // GADGET_NO_REQUESTER
    {KIND_CHECKBOX, GADGET_FLAGS_SELECTOR, 150, 107, 21,   11,    "force _HTML output",      &label_font, 1,            0,               nullptr},            // GADGET_FORCE_HTML
    {KIND_CHECKBOX, GADGET_FLAGS_SELECTOR, 150, 123, 21,   11,    "_verbose",                &label_font, 1,            0,               nullptr},            // GADGET_VERBOSE
    {KIND_CHOICE,   GADGET_FLAGS_SELECTOR, 331, 16,  96,   47,    "ch_eck",                  &label_font, 1,            CPU_CHECK_START, cpu_check_labels},   // GADGET_CPU_CHECK
    {KIND_CHOICE,   GADGET_FLAGS_SELECTOR, 331, 106, 96,   37,    "_list",                   &label_font, 1,            0,               image_mode_labels},  // GADGET_IMAGE_MODE
    {KIND_TEXT,     GADGET_FLAGS_TEXT,     200, 147, 227,  20,    "Suffi_x",                 &label_font, SUFFIX_LIMIT, 0,               ""},                 // GADGET_SUFFIX
    {KIND_TEXT,     GADGET_FLAGS_TEXT,     200, 167, 227,  18,    "C_ompare list",           &label_font, TEXT_LIMIT,   0,               ""},                 // GADGET_COMPARE_LIST
    {KIND_TEXT,     GADGET_FLAGS_TEXT,     200, 187, 227,  18,    "Out_put file",            &label_font, TEXT_LIMIT,   0,               ""},                 // GADGET_OUTPUT_FILE
    {KIND_TEXT,     GADGET_FLAGS_TEXT,     200, 207, 227,  18,    "file/_dir",               &label_font, TEXT_LIMIT,   0,               ""},                 // GADGET_FILE_DIR
    {KIND_BUTTON,   GADGET_FLAGS_BUTTON,   4,   150, 111,  25,    "S_tart Kestrilon",        &label_font, 0,            0,               nullptr},            // GADGET_START
    {KIND_BUTTON,   GADGET_FLAGS_BUTTON,   4,   180, 111,  25,    "Sta_rt all tests",        &label_font, 0,            0,               nullptr},            // GADGET_START_ALL
    {KIND_END,      0,                     0,   0,   0,    0,     nullptr,                   nullptr,     0,            0,               nullptr},
};
static_assert(std::size(gadget_table) == GADGET_COUNT + 1);
// The toolkit lets a folder be dropped on this row's field only.
static_assert(GADGET_FILE_DIR == DROP_FIELD_ROW && gadget_table[DROP_FIELD_ROW].kind == KIND_TEXT);

namespace {

constexpr std::uint32_t kind_of(GadgetRole role)
{
    switch (role) {
    case GadgetRole::CATEGORY: return KIND_CHOICE;
    case GadgetRole::SWITCH: return KIND_CHECKBOX;
    case GadgetRole::CHOICE: return KIND_CHOICE;
    case GadgetRole::TEXT: return KIND_TEXT;
    case GadgetRole::START: return KIND_BUTTON;
    }
    return KIND_END;
}

constexpr std::int32_t label_count(const char* const* list)
{
    std::int32_t count = 0;
    while (list[count] != nullptr) {
        ++count;
    }
    return count;
}

// The entries of the label list a choice row points to; -1 for any other pointer.
constexpr std::int32_t entries_of(const void* list)
{
    for (const char* const* known : {category_labels, cpu_check_labels, image_mode_labels}) {
        if (list == known) {
            return label_count(known);
        }
    }
    return -1;
}

// Each binding row is of its gadget's kind; a choice binds a switch to every
// entry of its list; a text field's limit leaves room in its buffer for the
// terminating zero; every row that stores a value has its field.
constexpr bool bindings_match_gadgets()
{
    for (std::size_t id = 0; id < GADGET_COUNT; ++id) {
        const GadgetBinding& binding = gadget_bindings[id];
        const GadgetDef& gadget = gadget_table[id];
        const bool has_number = binding.number != nullptr;
        const bool has_switch = binding.command >= 0 && binding.command < SWITCH_COUNT;
        const CommandSwitch& command = command_switches[has_switch ? binding.command : 0];
        bool fits = gadget.kind == kind_of(binding.role);
        switch (binding.role) {
        case GadgetRole::CATEGORY: fits = fits && has_number && entries_of(gadget.third) == CATEGORY_COUNT; break;
        case GadgetRole::SWITCH: fits = fits && has_number && has_switch && command.field == binding.number; break;
        case GadgetRole::CHOICE:
            fits = fits && has_number && has_switch && command.field == binding.number
                   && entries_of(gadget.third) == command.entries;
            break;
        case GadgetRole::TEXT: fits = fits && gadget.first < binding.text.size; break;
        case GadgetRole::START: fits = fits && binding.run != RUN_MODE_NOTHING; break;
        }
        if (!fits) {
            return false;
        }
    }
    return std::size(gadget_bindings) == GADGET_COUNT;
}

// Every switch of the command line has exactly one gadget that sets it.
constexpr bool every_switch_has_one_gadget()
{
    for (std::int32_t id = 0; id < SWITCH_COUNT; ++id) {
        int gadgets = 0;
        for (const GadgetBinding& binding : gadget_bindings) {
            gadgets += binding.command == id ? 1 : 0;
        }
        if (gadgets != 1) {
            return false;
        }
    }
    return true;
}

static_assert(bindings_match_gadgets());
static_assert(every_switch_has_one_gadget());

}  // namespace

const BevelBoxDef bevel_boxes[2] = {
    // style left top width height
    {2, 144, 16, 182, 127},
    {0, 0, 0, 0, 0},
};
