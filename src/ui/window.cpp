#include "ui/window.h"

#include "launch/compose.h"
#include "platform/exec.h"
#include "platform/startup.h"
#include "ui/gadget_rules.h"
#include "ui/layout.h"

UiHandles ui_handles;
OptionState option_state;

namespace {

struct LoopState {
    int keep_running = 1;
    std::int32_t run_mode = RUN_MODE_NOTHING;
};

std::int32_t OptionState::*switch_field(std::uint16_t code)
{
    switch (code) {
    case GADGET_ALL_SUBDIRS: return &OptionState::all_subdirs;
    case GADGET_SHOW_SYSINFO: return &OptionState::show_sysinfo;
    case GADGET_FULL_PATH: return &OptionState::full_path;
    case GADGET_MERGE_OUTPUTS: return &OptionState::merge_outputs;
    case GADGET_NO_REQUESTER: return &OptionState::no_requester;
    case GADGET_FORCE_HTML: return &OptionState::force_html;
    case GADGET_VERBOSE: return &OptionState::verbose;
    case GADGET_CPU_CHECK: return &OptionState::cpu_check;
    case GADGET_IMAGE_MODE: return &OptionState::image_mode;
    default: return nullptr;
    }
}

void store_text(OptionState& options, std::uint16_t code, const char* text)
{
    switch (code) {
    case GADGET_SUFFIX: copy_text(options.suffix, text); break;
    case GADGET_COMPARE_LIST: copy_text(options.compare_list, text); break;
    case GADGET_OUTPUT_FILE: copy_text(options.output_file, text); break;
    case GADGET_FILE_DIR: copy_text(options.file_dir, text); break;
    default: break;
    }
}

void dispatch(OptionState& options, LoopState& loop, std::uint32_t msg_class, std::uint16_t code, Register value)
{
    if (msg_class == CLASS_CLOSE_WINDOW) {
        loop.keep_running = 0;
        return;
    }
    if (msg_class != CLASS_GADGET) {
        return;
    }
    // Values are stored as they come; a checkbox's or choice's value is 32 bits.
    const auto number = static_cast<std::int32_t>(value);
    switch (code) {
    case GADGET_CATEGORY:
        options.category = number;
        select_category(options, number);
        break;
    case GADGET_ALL_SUBDIRS:
    case GADGET_SHOW_SYSINFO:
    case GADGET_FULL_PATH:
    case GADGET_MERGE_OUTPUTS:
    case GADGET_NO_REQUESTER:
    case GADGET_FORCE_HTML:
    case GADGET_VERBOSE:
    case GADGET_CPU_CHECK:
    case GADGET_IMAGE_MODE:
        options.*switch_field(code) = number;
        break;
    case GADGET_SUFFIX:
    case GADGET_COMPARE_LIST:
    case GADGET_OUTPUT_FILE:
    case GADGET_FILE_DIR:
        store_text(options, code, reinterpret_cast<const char*>(value));
        break;
    case GADGET_START:
        loop.keep_running = 0;
        loop.run_mode = RUN_MODE_SINGLE;
        break;
    case GADGET_START_ALL:
        loop.keep_running = 0;
        options.category = CATEGORY_LIBRARIES;
        loop.run_mode = RUN_MODE_ALL_TESTS;
        break;
    default:
        break;
    }
}

}  // namespace

bool open_ui()
{
    ui_handles.toolkit_library = OpenLibrary(TOOLKIT_NAME, TOOLKIT_MIN_VERSION);
    if (ui_handles.toolkit_library == nullptr) {
        return false;
    }
    Library* base = ui_handles.toolkit_library;
    ui_handles.screen_context = open_screen_context(base);
    if (ui_handles.screen_context == nullptr) {
        return false;
    }
    ui_handles.window = open_toolkit_window(base, ui_handles.screen_context, &window_def);
    if (ui_handles.window == nullptr) {
        return false;
    }
    ui_handles.gadgets = build_gadgets(base, ui_handles.screen_context, gadget_table);
    if (ui_handles.gadgets == nullptr) {
        return false;
    }
    select_category(option_state, CATEGORY_LIBRARIES);
    return true;
}

void close_ui()
{
    Library* base = ui_handles.toolkit_library;
    if (ui_handles.gadgets != nullptr) {
        hide_gadgets(base, ui_handles.gadgets);
        release_gadgets(base, ui_handles.gadgets);
    }
    if (ui_handles.window != nullptr) {
        close_toolkit_window(base, ui_handles.window);
    }
    if (ui_handles.screen_context != nullptr) {
        close_screen_context(base, ui_handles.screen_context);
    }
    if (ui_handles.toolkit_library != nullptr) {
        CloseLibrary(ui_handles.toolkit_library);
    }
}

void run_event_loop(OptionState& options)
{
    Library* base = ui_handles.toolkit_library;
    LoopState loop;
    while (loop.keep_running != 0) {
        WaitPort(ui_handles.window->port);
        while (ToolkitMessage* message = next_toolkit_message(base, ui_handles.window->port)) {
            const std::uint32_t msg_class = message->msg_class;
            const std::uint16_t code = message->code;
            const Register value = message->value;
            reply_toolkit_message(base, message);
            // The first start of a batch launches with the state of that moment:
            // what follows it in the batch is handed back unread.
            if (loop.run_mode == RUN_MODE_NOTHING) {
                dispatch(options, loop, msg_class, code, value);
            }
        }
    }
    if (loop.run_mode != RUN_MODE_NOTHING) {
        compose_and_launch(options, loop.run_mode);
    }
}

int run_gui()
{
    set_gadget_rules_hook(apply_gadget_rules);
    set_launch_shown_hook(show_launch_gadgets);
    if (!open_ui()) {
        close_ui();
        return EXIT_NO_WINDOW;
    }
    Library* base = ui_handles.toolkit_library;
    draw_bevel_boxes(base, ui_handles.screen_context, ui_handles.window, bevel_boxes);
    show_gadgets(base, ui_handles.window, ui_handles.gadgets);
    run_event_loop(option_state);
    close_ui();
    return EXIT_NORMAL;
}
