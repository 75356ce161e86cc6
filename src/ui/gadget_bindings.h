// What each gadget of the main window is bound to: the OptionState field its
// messages set and, for a switch or choice, its row of the command line's
// switches. The event loop and the launch display read this one table;
// layout.cpp checks it against the gadget table row by row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "launch/compose.h"
#include "launch/options.h"
#include "launch/switches.h"
#include "ui/gadget_ids.h"

enum class GadgetRole : std::uint8_t {
    CATEGORY,   // the category list: stores its value and loads the category's presets
    SWITCH,     // a checkbox: stores its value
    CHOICE,     // a choice list: stores its entry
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
    SwitchId command;                    // SWITCH, CHOICE: its switch on the command line; else NO_SWITCH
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
    return {GadgetRole::TEXT, nullptr, {text_of<Field>, sizeof(std::declval<OptionState&>().*Field)}, NO_SWITCH,
            RUN_MODE_NOTHING};
}

constexpr GadgetBinding category()
{
    return {GadgetRole::CATEGORY, &OptionState::category, {}, NO_SWITCH, RUN_MODE_NOTHING};
}

// A checkbox for an on/off switch, a choice list for a choice: the gadget sets the switch's field.
constexpr GadgetBinding switch_of(SwitchId id)
{
    const CommandSwitch& command = command_switches[id];
    const GadgetRole role = command.kind == SwitchKind::ON_OFF ? GadgetRole::SWITCH : GadgetRole::CHOICE;
    return {role, command.field, {}, id, RUN_MODE_NOTHING};
}

constexpr GadgetBinding start(RunMode run)
{
    return {GadgetRole::START, nullptr, {}, NO_SWITCH, run};
}

}  // namespace gadget_binding

// One row per GadgetId, in its order.
inline constexpr GadgetBinding gadget_bindings[GADGET_COUNT] = {
    gadget_binding::category(),                             // GADGET_CATEGORY
    gadget_binding::switch_of(SWITCH_ALL_SUBDIRS),          // GADGET_ALL_SUBDIRS
    gadget_binding::switch_of(SWITCH_SHOW_SYSINFO),         // GADGET_SHOW_SYSINFO
    gadget_binding::switch_of(SWITCH_FULL_PATH),            // GADGET_FULL_PATH
    gadget_binding::switch_of(SWITCH_MERGE_OUTPUTS),        // GADGET_MERGE_OUTPUTS
    gadget_binding::switch_of(SWITCH_NO_REQUESTER),         // GADGET_NO_REQUESTER
    gadget_binding::switch_of(SWITCH_FORCE_HTML),           // GADGET_FORCE_HTML
    gadget_binding::switch_of(SWITCH_VERBOSE),              // GADGET_VERBOSE
    gadget_binding::switch_of(SWITCH_CPU_CHECK),            // GADGET_CPU_CHECK
    gadget_binding::switch_of(SWITCH_IMAGE_MODE),           // GADGET_IMAGE_MODE
    gadget_binding::text<&OptionState::suffix>(),           // GADGET_SUFFIX
    gadget_binding::text<&OptionState::compare_list>(),     // GADGET_COMPARE_LIST
    gadget_binding::text<&OptionState::output_file>(),      // GADGET_OUTPUT_FILE
    gadget_binding::text<&OptionState::file_dir>(),         // GADGET_FILE_DIR
    gadget_binding::start(RUN_MODE_SINGLE),                 // GADGET_START
    gadget_binding::start(RUN_MODE_ALL_TESTS),              // GADGET_START_ALL
};
