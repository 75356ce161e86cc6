// Registers as the library expects them: arguments in the row's registers,
// the base in a6, the result in d0.
#include "ui/toolkit/toolkit.h"

using namespace toolkit_lvo;

ScreenContext* open_screen_context(Library* base)
{
    OsCall call = os_call(base, OPEN_SCREEN_CONTEXT);
    call.a[0] = 0;
    call.d[0] = 1;
    return reinterpret_cast<ScreenContext*>(PPCCallOS(call));
}

void close_screen_context(Library* base, ScreenContext* context)
{
    OsCall call = os_call(base, CLOSE_SCREEN_CONTEXT);
    call.a[0] = reg(context);
    PPCCallOS(call);
}

ToolkitWindow* open_toolkit_window(Library* base, ScreenContext* context, const WindowDef* def)
{
    OsCall call = os_call(base, OPEN_TOOLKIT_WINDOW);
    call.a[0] = reg(context);
    call.a[1] = reg(def);
    call.d[0] = 0;
    return reinterpret_cast<ToolkitWindow*>(PPCCallOS(call));
}

void close_toolkit_window(Library* base, ToolkitWindow* window)
{
    OsCall call = os_call(base, CLOSE_TOOLKIT_WINDOW);
    call.a[0] = reg(window);
    call.d[0] = 0;
    PPCCallOS(call);
}

void draw_bevel_boxes(Library* base, ScreenContext* context, ToolkitWindow* window, const BevelBoxDef* boxes)
{
    OsCall call = os_call(base, DRAW_BEVEL_BOXES);
    call.a[0] = reg(context);
    call.a[1] = reg(window);
    call.a[2] = reg(boxes);
    call.d[0] = 0;
    call.d[1] = 0;
    PPCCallOS(call);
}

GadgetList* build_gadgets(Library* base, ScreenContext* context, const GadgetDef* table)
{
    OsCall call = os_call(base, BUILD_GADGETS);
    call.a[0] = reg(context);
    call.a[1] = reg(table);
    call.d[0] = 0;
    call.d[1] = 0;
    call.a[2] = 0;
    return reinterpret_cast<GadgetList*>(PPCCallOS(call));
}

void release_gadgets(Library* base, GadgetList* list)
{
    OsCall call = os_call(base, RELEASE_GADGETS);
    call.a[0] = reg(list);
    PPCCallOS(call);
}

void show_gadgets(Library* base, ToolkitWindow* window, GadgetList* list)
{
    OsCall call = os_call(base, SHOW_GADGETS);
    call.a[0] = reg(window);
    call.a[1] = reg(list);
    PPCCallOS(call);
}

void set_gadget_state(Library* base, GadgetList* list, std::int32_t gadget, std::uint32_t mask,
                      std::uint32_t bits, std::uint32_t value1, std::uint32_t value2, const char* text)
{
    OsCall call = os_call(base, SET_GADGET_STATE);
    call.a[0] = reg(list);
    call.d[0] = static_cast<std::uint32_t>(gadget);
    call.d[1] = mask;
    call.d[2] = bits;
    call.d[3] = value1;
    call.d[4] = value2;
    call.a[1] = reg(text);
    PPCCallOS(call);
}

void hide_gadgets(Library* base, GadgetList* list)
{
    OsCall call = os_call(base, HIDE_GADGETS);
    call.a[0] = reg(list);
    PPCCallOS(call);
}

ToolkitMessage* next_toolkit_message(Library* base, MsgPort* port)
{
    OsCall call = os_call(base, NEXT_TOOLKIT_MESSAGE);
    call.a[0] = reg(port);
    return reinterpret_cast<ToolkitMessage*>(PPCCallOS(call));
}

void reply_toolkit_message(Library* base, ToolkitMessage* message)
{
    OsCall call = os_call(base, REPLY_TOOLKIT_MESSAGE);
    call.a[0] = reg(message);
    PPCCallOS(call);
}
