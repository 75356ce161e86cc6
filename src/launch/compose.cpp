/*
 * Turns the option state into command lines and runs them with Execute, one pass per category.
 * compose_and_launch owns the two line buffers and run_pass fills them: category argument first,
 * then switches, quoted directory and console redirection. A pass writes its preset changes back
 * into the option state, so they outlast it.
 */
#include "launch/compose.h"

#include <cstdio>
#include <cstring>

#include "launch/switches.h"
#include "launch/window_observer.h"
#include "platform/dos.h"

namespace {

constexpr const char* TOOL_PREFIX = "Kestrilon ";
constexpr const char* CONSOLE_REDIRECTION = " >CON:0/0/640/250/KestrilonGUI";

// `line` must already be terminated and have LINE_SIZE bytes; what does not fit is cut.
void append(char* line, const char* text)
{
    const std::size_t used = std::strlen(line);
    std::snprintf(line + used, LINE_SIZE - used, "%s", text);
}

void append_switches(char* command, const OptionState& options)
{
    for (const CommandSwitch& command_switch : command_switches) {
        const std::int32_t value = options.*(command_switch.field);
        if (command_switch.kind == SwitchKind::ON_OFF && value != 0) {
            append(command, command_switch.when_on);
        } else if (command_switch.kind == SwitchKind::CHOICE && value >= 0 && value < command_switch.entries) {
            append(command, command_switch.per_entry[value]);
        }
    }
}

void run_pass(OptionState& options, bool all_tests, char* command, char* scratch)
{
    if (all_tests) {
        select_category(options, options.category);
        options.show_sysinfo = 1;
        options.image_mode = 0;
        options.no_requester = 1;
    }
    std::snprintf(command, LINE_SIZE, "%s", TOOL_PREFIX);
    const CategoryPreset& preset = category_preset(options.category);
    if (is_class_category(options.category)) {
        std::snprintf(scratch, LINE_SIZE, "-0s %s -0l %s -0n %s ", options.suffix, options.compare_list,
                      options.output_file);
        append(command, scratch);
        // Overrides the 1 an all-tests pass has just set, so append_switches adds no "-s " for a
        // class category.
        options.show_sysinfo = 0;
    } else {
        append(command, preset.argument);
    }
    if (preset.scanned_dir != nullptr) {
        copy_text(options.file_dir, preset.scanned_dir);
    }
    if (preset.merge_level != 0) {
        options.merge_outputs = preset.merge_level;
    }
    // Each piece ends in a space, so they join directly: category 0 with the default switches
    // gives Kestrilon -1 -a -s -f -o -v.
    append_switches(command, options);
    // The window shows what this pass runs with, the composition's own changes included.
    notify_launch_shown(options);
    // Built before the directory joins `command`, because the pre-run puts MUI: in that place
    // after the same switches.
    if (options.merge_outputs == MERGE_WITH_MUI_PRERUN) {
        std::snprintf(scratch, LINE_SIZE, "%s -s MUI:%s", command, CONSOLE_REDIRECTION);
        Execute(scratch, 0, 0);
    }
    // A file_dir of 127 characters that all need escaping takes 257 bytes with quotes and
    // terminator, within LINE_SIZE.
    quote_directory(scratch, LINE_SIZE, options.file_dir);
    append(command, scratch);
    append(command, CONSOLE_REDIRECTION);
    Execute(command, 0, 0);
}

}  // namespace

void quote_directory(char* out, std::size_t size, const char* directory)
{
    if (size == 0) {
        return;
    }
    std::size_t used = 0;
    auto put = [&](char c) {
        // One byte stays free for the terminator.
        if (used + 1 < size) {
            out[used++] = c;
        }
    };
    put('"');
    for (const char* p = directory; *p != '\0'; ++p) {
        switch (*p) {
        case '"': put('*'); put('"'); break;
        case '*': put('*'); put('*'); break;
        case '\n': put('*'); put('N'); break;
        default: put(*p); break;
        }
    }
    put('"');
    out[used] = '\0';
}

void compose_and_launch(OptionState& options, std::int32_t run_mode)
{
    char command[LINE_SIZE];
    char scratch[LINE_SIZE];
    if (run_mode == RUN_MODE_SINGLE) {
        run_pass(options, false, command, scratch);
        return;
    }
    if (run_mode != RUN_MODE_ALL_TESTS) {
        return;
    }
    // The category is raised in the option state itself: a start at 3 runs 3 to 9 and leaves 10
    // there.
    do {
        run_pass(options, true, command, scratch);
        ++options.category;
    } while (options.category <= CATEGORY_LAST_CLASS);
}
