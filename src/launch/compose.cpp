#include "launch/compose.h"

#include <cstdio>
#include <cstring>

#include "platform/dos.h"

namespace {

constexpr const char* TOOL_PREFIX = "Kestrilon ";
constexpr const char* CONSOLE_REDIRECTION = " >CON:0/0/640/250/KestrilonGUI";

bool is_class_category(Category category)
{
    return category >= CATEGORY_FIRST_CLASS && category <= CATEGORY_LAST_CLASS;
}

void append(char* line, const char* text)
{
    const std::size_t used = std::strlen(line);
    std::snprintf(line + used, LINE_SIZE - used, "%s", text);
}

const char* category_argument(Category category)
{
    switch (category) {
    case CATEGORY_DEVICES: return "-2 ";
    case CATEGORY_DATATYPES: return "-3 ";
    case CATEGORY_MUI: return "-4 ";
    case CATEGORY_HANDLER: return "-5 ";
    case CATEGORY_FREE_CONFIG: return "";
    default: return "-1 ";  // "Library's", "None" and values out of range
    }
}

void append_switches(char* command, const OptionState& options)
{
    struct Switch {
        std::int32_t OptionState::*field;
        const char* text;
    };
    // In the order the scanner expects them.
    static constexpr Switch switches[] = {
        {&OptionState::all_subdirs, "-a "},  {&OptionState::show_sysinfo, "-s "},
        {&OptionState::full_path, "-f "},    {&OptionState::merge_outputs, "-m "},
        {&OptionState::no_requester, "-n "}, {&OptionState::force_html, "-o "},
        {&OptionState::verbose, "-v "},
    };
    for (const Switch& s : switches) {
        if (options.*(s.field) != 0) {
            append(command, s.text);
        }
    }
    static constexpr const char* cpu_switches[] = {"-x1 ", "-x2 ", "-x3 "};
    if (options.cpu_check >= 1 && options.cpu_check <= 3) {
        append(command, cpu_switches[options.cpu_check - 1]);
    }
    if (options.image_mode == 1) {
        append(command, "-p ");
    } else if (options.image_mode == 2) {
        append(command, "-P ");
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
    if (is_class_category(options.category)) {
        std::snprintf(scratch, LINE_SIZE, "-0s %s -0l %s -0n %s ", options.suffix, options.compare_list,
                      options.output_file);
        append(command, scratch);
        copy_text(options.file_dir, "Sys:Classes");
        options.merge_outputs = 2;
        options.show_sysinfo = 0;
    } else {
        append(command, category_argument(options.category));
    }
    append_switches(command, options);
    // The window shows what this pass runs with, the composition's own changes included.
    show_launch_state(options);
    if (options.merge_outputs == 2) {
        std::snprintf(scratch, LINE_SIZE, "%s -s MUI:%s", command, CONSOLE_REDIRECTION);
        Execute(scratch, 0, 0);
    }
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
    do {
        run_pass(options, true, command, scratch);
        ++options.category;
    } while (options.category <= CATEGORY_LAST_CLASS);
}
