// The GUI support library "intuisup.library": the twelve operations the
// program calls, written down once in vector order, and its message records.
#pragma once

#include <cstdint>
#include <iterator>

#include "platform/call_gate.h"
#include "platform/operation.h"

struct MsgPort;
struct WindowDef;
struct GadgetDef;
struct BevelBoxDef;

constexpr const char* TOOLKIT_NAME = "intuisup.library";
constexpr std::uint32_t TOOLKIT_MIN_VERSION = 4;

// Handles the toolkit returns; null on failure.
struct ScreenContext;
struct GadgetList;
// The program reads only the window's message port.
struct ToolkitWindow {
    MsgPort* port;
};

// class, code and value are what the program reads of a message. The value
// is a checkbox's state, a choice list's entry or the address of a text
// field's text, so it is as wide as a pointer.
struct ToolkitMessage {
    std::uint32_t msg_class;
    std::uint16_t code;
    Register value;
};

constexpr std::uint32_t CLASS_CLOSE_WINDOW = 0x200;
constexpr std::uint32_t CLASS_GADGET = 0x49535550;

constexpr std::uint32_t LEAVE_UNCHANGED = 0x80000000u;
constexpr std::uint32_t GADGET_DISABLED = 1;

// Each operation's vector offset, the registers of its arguments in the order
// of the wrapper's parameters, and the register of its result, if it has one.
namespace toolkit_lvo {
//                                        offset arguments                      result    the arguments
constexpr Operation OPEN_SCREEN_CONTEXT   {-30,  {A0, D0},                      D0};   // null, 1
constexpr Operation CLOSE_SCREEN_CONTEXT  {-36,  {A0}};                                // context
constexpr Operation OPEN_TOOLKIT_WINDOW   {-42,  {A0, A1, D0},                  D0};   // context, def, 0
constexpr Operation CLOSE_TOOLKIT_WINDOW  {-54,  {A0, D0}};                            // window, 0
constexpr Operation DRAW_BEVEL_BOXES      {-114, {A0, A1, A2, D0, D1}};                // context, window, boxes, 0, 0
constexpr Operation BUILD_GADGETS         {-126, {A0, A1, D0, D1, A2},          D0};   // context, table, 0, 0, null
constexpr Operation RELEASE_GADGETS       {-132, {A0}};                                // list
constexpr Operation SHOW_GADGETS          {-138, {A0, A1}};                            // window, list
constexpr Operation SET_GADGET_STATE      {-156, {A0, D0, D1, D2, D3, D4, A1}};        // list, gadget, mask, bits,
                                                                                       //   value1, value2, text
constexpr Operation HIDE_GADGETS          {-174, {A0}};                                // list
constexpr Operation NEXT_TOOLKIT_MESSAGE  {-180, {A0},                          D0};   // port
constexpr Operation REPLY_TOOLKIT_MESSAGE {-186, {A0}};                                // message
}  // namespace toolkit_lvo

// The twelve in vector order: the host's vector table is checked against this list.
inline constexpr std::int32_t toolkit_vector_order[] = {
    toolkit_lvo::OPEN_SCREEN_CONTEXT, toolkit_lvo::CLOSE_SCREEN_CONTEXT, toolkit_lvo::OPEN_TOOLKIT_WINDOW,
    toolkit_lvo::CLOSE_TOOLKIT_WINDOW, toolkit_lvo::DRAW_BEVEL_BOXES, toolkit_lvo::BUILD_GADGETS,
    toolkit_lvo::RELEASE_GADGETS, toolkit_lvo::SHOW_GADGETS, toolkit_lvo::SET_GADGET_STATE,
    toolkit_lvo::HIDE_GADGETS, toolkit_lvo::NEXT_TOOLKIT_MESSAGE, toolkit_lvo::REPLY_TOOLKIT_MESSAGE,
};
static_assert(std::size(toolkit_vector_order) == 12 && in_vector_order(toolkit_vector_order));

// Each takes the toolkit library's base first.
ScreenContext* open_screen_context(Library* base);
void close_screen_context(Library* base, ScreenContext* context);
ToolkitWindow* open_toolkit_window(Library* base, ScreenContext* context, const WindowDef* def);
void close_toolkit_window(Library* base, ToolkitWindow* window);
void draw_bevel_boxes(Library* base, ScreenContext* context, ToolkitWindow* window, const BevelBoxDef* boxes);
GadgetList* build_gadgets(Library* base, ScreenContext* context, const GadgetDef* table);
void release_gadgets(Library* base, GadgetList* list);
void show_gadgets(Library* base, ToolkitWindow* window, GadgetList* list);
// value1, value2 and text take LEAVE_UNCHANGED to keep what the gadget has;
// `text` is then the address LEAVE_UNCHANGED.
void set_gadget_state(Library* base, GadgetList* list, std::int32_t gadget, std::uint32_t mask,
                      std::uint32_t bits, std::uint32_t value1, std::uint32_t value2, const char* text);
void hide_gadgets(Library* base, GadgetList* list);
ToolkitMessage* next_toolkit_message(Library* base, MsgPort* port);
void reply_toolkit_message(Library* base, ToolkitMessage* message);

// The text argument of set_gadget_state that keeps a text field's text.
inline const char* leave_text_unchanged()
{
    return reinterpret_cast<const char*>(static_cast<Register>(LEAVE_UNCHANGED));
}
