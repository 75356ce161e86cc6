/*
 * Opens the window in four dependent steps, turns its messages into changes of the option state,
 * and launches the chosen run. run_gui calls open_ui, run_event_loop and close_ui in that order,
 * and all three work on the shared ui_handles. dispatch launches nothing itself: it notes the run
 * mode in LoopState, and run_event_loop launches once the waiting messages are drained, while the
 * window is still open.
 */
#include "ui/window.h"

#include "launch/compose.h"
#include "launch/window_observer.h"
#include "platform/exec.h"
#include "platform/startup.h"
#include "ui/gadget_bindings.h"
#include "ui/gadget_rules.h"
#include "ui/layout.h"

UiHandles ui_handles;
OptionState option_state;

namespace {

// What the launch logic calls of the window: the gadget rules and the launch display.
constexpr WindowObserver window_observer{apply_gadget_rules, show_launch_gadgets};

// Written by dispatch and read by run_event_loop. A close alone clears keep_running and leaves
// run_mode as it is, so the loop ends without a launch.
struct LoopState {
    int keep_running = 1;
    std::int32_t run_mode = RUN_MODE_NOTHING;
};

void dispatch(OptionState& options, LoopState& loop, std::uint32_t msg_class, std::uint16_t code, Register value)
{
    if (msg_class == CLASS_CLOSE_WINDOW) {
        loop.keep_running = 0;
        return;
    }
    // The code is used as a row of gadget_bindings below, so it must be checked against
    // GADGET_COUNT first.
    if (msg_class != CLASS_GADGET || code >= GADGET_COUNT) {
        return;
    }
    const GadgetBinding& binding = gadget_bindings[code];
    // Values are stored as they come; a checkbox's or choice's value is 32 bits.
    const auto number = static_cast<std::int32_t>(value);
    switch (binding.role) {
    case GadgetRole::CATEGORY:
        options.*(binding.number) = number;
        select_category(options, number);
        break;
    case GadgetRole::SWITCH:
    case GadgetRole::CHOICE:
        // binding.number is a pointer to member: the gadget's row decides which field of options
        // takes the value.
        options.*(binding.number) = number;
        break;
    case GadgetRole::TEXT:
        copy_text(binding.text.of(options), binding.text.size, reinterpret_cast<const char*>(value));
        break;
    case GadgetRole::START:
        loop.keep_running = 0;
        loop.run_mode = binding.run;
        // The launch reads options only after the loop, so the category set here is the one it
        // gets.
        if (binding.run == RUN_MODE_ALL_TESTS) {
            options.category = CATEGORY_LIBRARIES;
        }
        break;
    }
}

}  // namespace

// A failure returns with the earlier handles still held, so the caller must then call close_ui.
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

// Each handle is cleared as it is released, so that a second call releases
// nothing twice.
void close_ui()
{
    // Each toolkit call below needs this base, so the library is closed last.
    Library* base = ui_handles.toolkit_library;
    if (ui_handles.gadgets != nullptr) {
        hide_gadgets(base, ui_handles.gadgets);
        release_gadgets(base, ui_handles.gadgets);
        ui_handles.gadgets = nullptr;
    }
    if (ui_handles.window != nullptr) {
        close_toolkit_window(base, ui_handles.window);
        ui_handles.window = nullptr;
    }
    if (ui_handles.screen_context != nullptr) {
        close_screen_context(base, ui_handles.screen_context);
        ui_handles.screen_context = nullptr;
    }
    if (ui_handles.toolkit_library != nullptr) {
        CloseLibrary(ui_handles.toolkit_library);
        ui_handles.toolkit_library = nullptr;
    }
}

// Needs a successful open_ui, since the window's port is read without a check.
void run_event_loop(OptionState& options)
{
    Library* base = ui_handles.toolkit_library;
    LoopState loop;
    while (loop.keep_running != 0) {
        WaitPort(ui_handles.window->port);
        // One wake-up can stand for several messages, so the port is emptied before the next wait.
        while (ToolkitMessage* message = next_toolkit_message(base, ui_handles.window->port)) {
            // The fields are copied first because a replied message belongs to the toolkit again.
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
    // Must precede open_ui, which already selects a category.
    set_window_observer(window_observer);
    if (!open_ui()) {
        // If the window failed to open, for example, this releases the screen context and the
        // library and skips the two null handles.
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
