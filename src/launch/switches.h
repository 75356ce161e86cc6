// The scanner's switches: the OptionState field each one reads and its text on
// the command line, in the order the scanner expects them. The window's gadget
// bindings refer to these rows; the composition reads them alone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "launch/options.h"

enum class SwitchKind : std::uint8_t {
    ON_OFF,   // its text is on the line while the field is not 0
    CHOICE,   // the text of the field's entry is on the line; "" for none
};

struct CommandSwitch {
    SwitchKind kind;
    std::int32_t OptionState::*field;
    const char* when_on;             // ON_OFF: the switch on the command line
    const char* const* per_entry;    // CHOICE: each entry's switch, "" for none
    std::int32_t entries;            // CHOICE: how many entries per_entry holds
};

enum SwitchId : std::int32_t {
    SWITCH_ALL_SUBDIRS,
    SWITCH_SHOW_SYSINFO,
    SWITCH_FULL_PATH,
    SWITCH_MERGE_OUTPUTS,
    SWITCH_NO_REQUESTER,
    SWITCH_FORCE_HTML,
    SWITCH_VERBOSE,
    SWITCH_CPU_CHECK,
    SWITCH_IMAGE_MODE,
    SWITCH_COUNT,
    NO_SWITCH = -1,
};

namespace command_switch {

constexpr CommandSwitch on_off(std::int32_t OptionState::*field, const char* when_on)
{
    return {SwitchKind::ON_OFF, field, when_on, nullptr, 0};
}

template <std::size_t N>
constexpr CommandSwitch choice(std::int32_t OptionState::*field, const char* const (&per_entry)[N])
{
    return {SwitchKind::CHOICE, field, nullptr, per_entry, static_cast<std::int32_t>(N)};
}

inline constexpr const char* cpu_check_switches[CPU_CHECK_COUNT] = {"", "-x1 ", "-x2 ", "-x3 "};
inline constexpr const char* image_mode_switches[IMAGE_MODE_COUNT] = {"", "-p ", "-P "};

}  // namespace command_switch

// One row per SwitchId, in its order, which is the command line's.
inline constexpr CommandSwitch command_switches[SWITCH_COUNT] = {
    command_switch::on_off(&OptionState::all_subdirs, "-a "),                                // SWITCH_ALL_SUBDIRS
    command_switch::on_off(&OptionState::show_sysinfo, "-s "),                               // SWITCH_SHOW_SYSINFO
    command_switch::on_off(&OptionState::full_path, "-f "),                                  // SWITCH_FULL_PATH
    command_switch::on_off(&OptionState::merge_outputs, "-m "),                              // SWITCH_MERGE_OUTPUTS
    command_switch::on_off(&OptionState::no_requester, "-n "),                               // SWITCH_NO_REQUESTER
    command_switch::on_off(&OptionState::force_html, "-o "),                                 // SWITCH_FORCE_HTML
    command_switch::on_off(&OptionState::verbose, "-v "),                                    // SWITCH_VERBOSE
    command_switch::choice(&OptionState::cpu_check, command_switch::cpu_check_switches),     // SWITCH_CPU_CHECK
    command_switch::choice(&OptionState::image_mode, command_switch::image_mode_switches),   // SWITCH_IMAGE_MODE
};

// Every row reads a field and has its text: an on/off switch its one text, a
// choice its entries' texts (choice() sets both from one array).
constexpr bool switches_are_complete()
{
    for (const CommandSwitch& command : command_switches) {
        const bool texts = command.kind == SwitchKind::ON_OFF ? command.when_on != nullptr : command.entries > 0;
        if (command.field == nullptr || !texts) {
            return false;
        }
    }
    return true;
}

static_assert(switches_are_complete());
