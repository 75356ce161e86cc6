// What each gadget of the main window is bound to: the OptionState field its
// messages set and, for a switch or choice, its text on the command line. The
// event loop, the launch display and the composition all read this one table;
// layout.cpp checks it against the gadget table row by row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "launch/compose.h"
#include "launch/options.h"
#include "ui/layout.h"

enum class GadgetRole : std::uint8_t {
    CATEGORY,   // the category list: stores its value and loads the category's presets
    SWITCH,     // a checkbox: stores its value; on (not 0), its switch is on the command line
    CHOICE,     // a choice list: stores its entry; the entry's switch, if any, is on the command line
    TEXT,       // a text field: its whole text replaces the field
    START,      // a start button: ends the event loop with its run
};

// A text field of OptionState and the size of its buffer.
struct TextField {
    char* (*of)(OptionState& options);
    std::size_t size;
};

struct GadgetBinding {
    GadgetRole role;
    std::int32_t OptionState::*number;   // CATEGORY, SWITCH, CHOICE: the field its value goes to
    TextField text;                      // TEXT: the field its text goes to
    const char* when_on;                 // SWITCH: the switch on the command line
    const char* const* per_entry;        // CHOICE: each entry's switch, "" for none
    std::int32_t entries;                // CHOICE: how many entries per_entry holds
    RunMode run;                         // START: the run it asks for
};

namespace gadget_binding {

template <auto Field>
char* text_of(OptionState& options)
{
    return options.*Field;
}

template <auto Field>
constexpr GadgetBinding text()
{
    return {GadgetRole::TEXT, nullptr, {text_of<Field>, sizeof(std::declval<OptionState&>().*Field)}, nullptr,
            nullptr, 0, RUN_MODE_NOTHING};
}

constexpr GadgetBinding category()
{
    return {GadgetRole::CATEGORY, &OptionState::category, {}, nullptr, nullptr, 0, RUN_MODE_NOTHING};
}

constexpr GadgetBinding on_off(std::int32_t OptionState::*field, const char* when_on)
{
    return {GadgetRole::SWITCH, field, {}, when_on, nullptr, 0, RUN_MODE_NOTHING};
}

template <std::size_t N>
constexpr GadgetBinding choice(std::int32_t OptionState::*field, const char* const (&per_entry)[N])
{
    return {GadgetRole::CHOICE, field, {}, nullptr, per_entry, static_cast<std::int32_t>(N), RUN_MODE_NOTHING};
}

constexpr GadgetBinding start(RunMode run)
{
    return {GadgetRole::START, nullptr, {}, nullptr, nullptr, 0, run};
}

inline constexpr const char* cpu_check_switches[CPU_CHECK_COUNT] = {"", "-x1 ", "-x2 ", "-x3 "};
inline constexpr const char* image_mode_switches[IMAGE_MODE_COUNT] = {"", "-p ", "-P "};

}  // namespace gadget_binding

// One row per GadgetId, in its order. The switches' rows are in the order the
// scanner expects them on the command line.
inline constexpr GadgetBinding gadget_bindings[GADGET_COUNT] = {
    gadget_binding::category(),                                                          // GADGET_CATEGORY
    gadget_binding::on_off(&OptionState::all_subdirs, "-a "),                            // GADGET_ALL_SUBDIRS
    gadget_binding::on_off(&OptionState::show_sysinfo, "-s "),                           // GADGET_SHOW_SYSINFO
    gadget_binding::on_off(&OptionState::full_path, "-f "),                              // GADGET_FULL_PATH
    gadget_binding::on_off(&OptionState::merge_outputs, "-m "),                          // GADGET_MERGE_OUTPUTS
    gadget_binding::on_off(&OptionState::no_requester, "-n "),                           // GADGET_NO_REQUESTER
    gadget_binding::on_off(&OptionState::force_html, "-o "),                             // GADGET_FORCE_HTML
    gadget_binding::on_off(&OptionState::verbose, "-v "),                                // GADGET_VERBOSE
    gadget_binding::choice(&OptionState::cpu_check, gadget_binding::cpu_check_switches),   // GADGET_CPU_CHECK
    gadget_binding::choice(&OptionState::image_mode, gadget_binding::image_mode_switches), // GADGET_IMAGE_MODE
    gadget_binding::text<&OptionState::suffix>(),                                        // GADGET_SUFFIX
    gadget_binding::text<&OptionState::compare_list>(),                                  // GADGET_COMPARE_LIST
    gadget_binding::text<&OptionState::output_file>(),                                   // GADGET_OUTPUT_FILE
    gadget_binding::text<&OptionState::file_dir>(),                                      // GADGET_FILE_DIR
    gadget_binding::start(RUN_MODE_SINGLE),                                              // GADGET_START
    gadget_binding::start(RUN_MODE_ALL_TESTS),                                           // GADGET_START_ALL
};
