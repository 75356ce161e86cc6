// intuisup.library on the host: the GUI toolkit over FLTK. Each function
// reads its arguments by its operation's record in src/ui/toolkit/toolkit.h.
//
// Honours: the window's left, top, width, height and ISO-8859-1 title; the
// gadget rows' kind, place, size, label with its "_" shortcut letter, font,
// and first, second and third as layout.h describes them per kind; a bevel
// box of any style but 0, drawn as one recessed frame; set_gadget_state's
// GADGET_DISABLED in mask and bits, value2 for a checkbox or a choice list,
// text for a text field, and LEAVE_UNCHANGED in value2 and text.
//
// Ignores: the constant arguments (open_screen_context's null and 1, the 0s
// and the null of the others); the window's pens, message classes, flags,
// first gadget, check mark, screen, bitmap, size limits and screen type (it
// is a plain window of fixed size on the X display); a gadget row's flags
// and a choice list's first; a font's style and flags (every font is
// Helvetica, xen.font 9 at a size that matches it); the other bits of mask
// and bits; value1; set_gadget_state for a row the list does not have.
//
// Delivers only CLASS_CLOSE_WINDOW (code 0, value 0) and CLASS_GADGET (code
// the gadget's row; value 0 for a button, a checkbox's 0 or 1, a choice
// list's entry, or the address of a text field's ISO-8859-1 text, which
// stays as it is until the field reports again, is set, or its list is
// released). The messages are the toolkit's: reply_toolkit_message frees them.
#include "host/exec/library.h"
#include "host/fltk/fltk_part.h"
#include "host/intuisup/gadgets.h"
#include "host/intuisup/messages.h"
#include "host/intuisup/screen.h"
#include "host/intuisup/window.h"

namespace {

constexpr std::uint32_t INTUISUP_VERSION = 4;

template <typename T>
T* pointer(Register value)
{
    return reinterpret_cast<T*>(value);
}

// The base is in a6, as in every call.
ToolkitState& state_of(const OsCall& call)
{
    return *static_cast<ToolkitState*>(pointer<Library>(call.a[6])->state);
}

HostWindow* host_window(Register value)
{
    return static_cast<HostWindow*>(pointer<ToolkitWindow>(value));
}

Register lvo_open_screen_context(OsCall& call)
{
    return reinterpret_cast<Register>(open_host_screen(state_of(call)));
}

Register lvo_close_screen_context(OsCall& call)
{
    if (auto* context = pointer<ScreenContext>(argument(call, toolkit_lvo::close_screen_context, 0))) {
        close_host_screen(context);
    }
    return 0;
}

Register lvo_open_toolkit_window(OsCall& call)
{
    const auto* context = pointer<ScreenContext>(argument(call, toolkit_lvo::open_toolkit_window, 0));
    const auto* def = pointer<const WindowDef>(argument(call, toolkit_lvo::open_toolkit_window, 1));
    if (context == nullptr || def == nullptr) {
        return 0;
    }
    return reinterpret_cast<Register>(static_cast<ToolkitWindow*>(open_host_window(*def)));
}

Register lvo_close_toolkit_window(OsCall& call)
{
    const Register window = argument(call, toolkit_lvo::close_toolkit_window, 0);
    if (window != 0) {
        close_host_window(host_window(window));
    }
    return 0;
}

Register lvo_draw_bevel_boxes(OsCall& call)
{
    const Register window = argument(call, toolkit_lvo::draw_bevel_boxes, 1);
    const auto* boxes = pointer<const BevelBoxDef>(argument(call, toolkit_lvo::draw_bevel_boxes, 2));
    if (window != 0 && boxes != nullptr) {
        add_bevel_boxes(*host_window(window), boxes);
    }
    return 0;
}

Register lvo_build_gadgets(OsCall& call)
{
    auto* context = pointer<ScreenContext>(argument(call, toolkit_lvo::build_gadgets, 0));
    const auto* table = pointer<const GadgetDef>(argument(call, toolkit_lvo::build_gadgets, 1));
    if (context == nullptr || table == nullptr) {
        return 0;
    }
    wait_for_fonts(*context->state);   // the gadgets' labels are measured as they are built
    return reinterpret_cast<Register>(build_gadget_list(table, *context->state));
}

Register lvo_release_gadgets(OsCall& call)
{
    if (auto* list = pointer<GadgetList>(argument(call, toolkit_lvo::release_gadgets, 0))) {
        release_gadget_list(list);
    }
    return 0;
}

Register lvo_show_gadgets(OsCall& call)
{
    const Register window = argument(call, toolkit_lvo::show_gadgets, 0);
    auto* list = pointer<GadgetList>(argument(call, toolkit_lvo::show_gadgets, 1));
    if (window != 0 && list != nullptr) {
        show_gadgets_in_window(*host_window(window), *list);
    }
    return 0;
}

// value1 (argument 4) is not read: the program always leaves it unchanged.
Register lvo_set_gadget_state(OsCall& call)
{
    auto* list = pointer<GadgetList>(argument(call, toolkit_lvo::set_gadget_state, 0));
    if (list == nullptr) {
        return 0;
    }
    const auto gadget = static_cast<std::uint32_t>(argument(call, toolkit_lvo::set_gadget_state, 1));
    const auto mask = static_cast<std::uint32_t>(argument(call, toolkit_lvo::set_gadget_state, 2));
    const auto bits = static_cast<std::uint32_t>(argument(call, toolkit_lvo::set_gadget_state, 3));
    const auto value2 = static_cast<std::uint32_t>(argument(call, toolkit_lvo::set_gadget_state, 5));
    change_gadget(*list, gadget, mask, bits, value2, pointer<const char>(argument(call, toolkit_lvo::set_gadget_state, 6)));
    return 0;
}

Register lvo_hide_gadgets(OsCall& call)
{
    if (auto* list = pointer<GadgetList>(argument(call, toolkit_lvo::hide_gadgets, 0))) {
        hide_gadget_list(*list);
    }
    return 0;
}

Register lvo_next_toolkit_message(OsCall& call)
{
    auto* port = pointer<MsgPort>(argument(call, toolkit_lvo::next_toolkit_message, 0));
    return reinterpret_cast<Register>(port != nullptr ? take_message(*port) : nullptr);
}

Register lvo_reply_toolkit_message(OsCall& call)
{
    reply_message(pointer<ToolkitMessage>(argument(call, toolkit_lvo::reply_toolkit_message, 0)));
    return 0;
}

// lvo_NAME for each operation NAME, in vector order, as in the program's binding.
constexpr LibraryVector intuisup_vectors[] = {TOOLKIT_OPERATIONS(OPERATION_VECTOR)};
static_assert(lists_in_vector_order(intuisup_vectors, toolkit_vector_order));

ToolkitState toolkit_state;
Library intuisup = make_library(TOOLKIT_NAME, INTUISUP_VERSION, intuisup_vectors, &toolkit_state);

}  // namespace

extern "C" __attribute__((visibility("default"))) Library* kestrilon_toolkit_entry(WaitForFonts wait_for_fonts)
{
    toolkit_state.font_wait = wait_for_fonts;
    return &intuisup;
}
