// Each wrapper puts its arguments in the registers its operation's record
// names (toolkit.h); the gate adds the base in a6 and returns d0.
#include "ui/toolkit/toolkit.h"

using namespace toolkit_lvo;

ScreenContext* open_screen_context(Library* base)
{
    return reinterpret_cast<ScreenContext*>(call_operation(base, OPEN_SCREEN_CONTEXT, {0, 1}));
}

void close_screen_context(Library* base, ScreenContext* context)
{
    call_operation(base, CLOSE_SCREEN_CONTEXT, {reg(context)});
}

ToolkitWindow* open_toolkit_window(Library* base, ScreenContext* context, const WindowDef* def)
{
    return reinterpret_cast<ToolkitWindow*>(call_operation(base, OPEN_TOOLKIT_WINDOW, {reg(context), reg(def), 0}));
}

void close_toolkit_window(Library* base, ToolkitWindow* window)
{
    call_operation(base, CLOSE_TOOLKIT_WINDOW, {reg(window), 0});
}

void draw_bevel_boxes(Library* base, ScreenContext* context, ToolkitWindow* window, const BevelBoxDef* boxes)
{
    call_operation(base, DRAW_BEVEL_BOXES, {reg(context), reg(window), reg(boxes), 0, 0});
}

GadgetList* build_gadgets(Library* base, ScreenContext* context, const GadgetDef* table)
{
    return reinterpret_cast<GadgetList*>(call_operation(base, BUILD_GADGETS, {reg(context), reg(table), 0, 0, 0}));
}

void release_gadgets(Library* base, GadgetList* list)
{
    call_operation(base, RELEASE_GADGETS, {reg(list)});
}

void show_gadgets(Library* base, ToolkitWindow* window, GadgetList* list)
{
    call_operation(base, SHOW_GADGETS, {reg(window), reg(list)});
}

void set_gadget_state(Library* base, GadgetList* list, std::int32_t gadget, std::uint32_t mask,
                      std::uint32_t bits, std::uint32_t value1, std::uint32_t value2, const char* text)
{
    call_operation(base, SET_GADGET_STATE,
                   {reg(list), static_cast<std::uint32_t>(gadget), mask, bits, value1, value2, reg(text)});
}

void hide_gadgets(Library* base, GadgetList* list)
{
    call_operation(base, HIDE_GADGETS, {reg(list)});
}

ToolkitMessage* next_toolkit_message(Library* base, MsgPort* port)
{
    return reinterpret_cast<ToolkitMessage*>(call_operation(base, NEXT_TOOLKIT_MESSAGE, {reg(port)}));
}

void reply_toolkit_message(Library* base, ToolkitMessage* message)
{
    call_operation(base, REPLY_TOOLKIT_MESSAGE, {reg(message)});
}
