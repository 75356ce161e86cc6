// intuisup.library on the host: the GUI toolkit's vector table, which
// mirrors the program's binding in src/ui/toolkit/toolkit.h, over FLTK.
#include "host/exec/library.h"
#include "host/fltk/fltk_part.h"
#include "host/intuisup/gadgets.h"
#include "host/intuisup/screen.h"
#include "host/intuisup/window.h"

using namespace toolkit_lvo;

namespace {

constexpr std::uint32_t INTUISUP_VERSION = 4;

template <typename T>
T* pointer(Register value)
{
    return reinterpret_cast<T*>(value);
}

HostWindow* host_window(Register value)
{
    return static_cast<HostWindow*>(pointer<ToolkitWindow>(value));
}

Register lvo_open_screen_context(OsCall&)
{
    return reinterpret_cast<Register>(open_host_screen());
}

Register lvo_close_screen_context(OsCall& call)
{
    if (auto* context = pointer<ScreenContext>(call.a[0])) {
        close_host_screen(context);
    }
    return 0;
}

Register lvo_open_toolkit_window(OsCall& call)
{
    const auto* def = pointer<const WindowDef>(call.a[1]);
    if (pointer<ScreenContext>(call.a[0]) == nullptr || def == nullptr) {
        return 0;
    }
    return reinterpret_cast<Register>(static_cast<ToolkitWindow*>(open_host_window(*def)));
}

Register lvo_close_toolkit_window(OsCall& call)
{
    if (call.a[0] != 0) {
        close_host_window(host_window(call.a[0]));
    }
    return 0;
}

Register lvo_draw_bevel_boxes(OsCall& call)
{
    const auto* boxes = pointer<const BevelBoxDef>(call.a[2]);
    if (call.a[1] != 0 && boxes != nullptr) {
        add_bevel_boxes(*host_window(call.a[1]), boxes);
    }
    return 0;
}

Register lvo_build_gadgets(OsCall& call)
{
    const auto* table = pointer<const GadgetDef>(call.a[1]);
    auto* context = pointer<ScreenContext>(call.a[0]);
    if (context == nullptr || table == nullptr) {
        return 0;
    }
    wait_for_fonts();   // the gadgets' labels are measured as they are built
    return reinterpret_cast<Register>(build_gadget_list(table));
}

Register lvo_release_gadgets(OsCall& call)
{
    if (auto* list = pointer<GadgetList>(call.a[0])) {
        release_gadget_list(list);
    }
    return 0;
}

Register lvo_show_gadgets(OsCall& call)
{
    auto* list = pointer<GadgetList>(call.a[1]);
    if (call.a[0] != 0 && list != nullptr) {
        show_gadget_list(*host_window(call.a[0]), *list);
    }
    return 0;
}

Register lvo_set_gadget_state(OsCall& call)
{
    if (auto* list = pointer<GadgetList>(call.a[0])) {
        change_gadget(*list, static_cast<std::uint32_t>(call.d[0]), static_cast<std::uint32_t>(call.d[1]),
                      static_cast<std::uint32_t>(call.d[2]), static_cast<std::uint32_t>(call.d[4]),
                      pointer<const char>(call.a[1]));
    }
    return 0;
}

Register lvo_hide_gadgets(OsCall& call)
{
    if (auto* list = pointer<GadgetList>(call.a[0])) {
        hide_gadget_list(*list);
    }
    return 0;
}

Register lvo_next_toolkit_message(OsCall& call)
{
    auto* port = pointer<MsgPort>(call.a[0]);
    return reinterpret_cast<Register>(port != nullptr ? take_message(*port) : nullptr);
}

Register lvo_reply_toolkit_message(OsCall& call)
{
    reply_message(pointer<ToolkitMessage>(call.a[0]));
    return 0;
}

// In vector order, as in the program's binding.
constexpr LibraryVector intuisup_vectors[] = {
    {OPEN_SCREEN_CONTEXT, lvo_open_screen_context},
    {CLOSE_SCREEN_CONTEXT, lvo_close_screen_context},
    {OPEN_TOOLKIT_WINDOW, lvo_open_toolkit_window},
    {CLOSE_TOOLKIT_WINDOW, lvo_close_toolkit_window},
    {DRAW_BEVEL_BOXES, lvo_draw_bevel_boxes},
    {BUILD_GADGETS, lvo_build_gadgets},
    {RELEASE_GADGETS, lvo_release_gadgets},
    {SHOW_GADGETS, lvo_show_gadgets},
    {SET_GADGET_STATE, lvo_set_gadget_state},
    {HIDE_GADGETS, lvo_hide_gadgets},
    {NEXT_TOOLKIT_MESSAGE, lvo_next_toolkit_message},
    {REPLY_TOOLKIT_MESSAGE, lvo_reply_toolkit_message},
};

Library intuisup = make_library(TOOLKIT_NAME, INTUISUP_VERSION, intuisup_vectors);

}  // namespace

extern "C" __attribute__((visibility("default"))) Library* kestrilon_toolkit_entry(WaitForFonts wait_for_fonts)
{
    use_font_wait(wait_for_fonts);
    return &intuisup;
}
