// The GUI support library "intuisup.library": the twelve operations the
// program calls, written down once in vector order, and its message records.
#pragma once

#include <cstdint>

#include "platform/call_gate.h"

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

namespace toolkit_lvo {
constexpr std::int32_t OPEN_SCREEN_CONTEXT = -30;
constexpr std::int32_t CLOSE_SCREEN_CONTEXT = -36;
constexpr std::int32_t OPEN_TOOLKIT_WINDOW = -42;
constexpr std::int32_t CLOSE_TOOLKIT_WINDOW = -54;
constexpr std::int32_t DRAW_BEVEL_BOXES = -114;
constexpr std::int32_t BUILD_GADGETS = -126;
constexpr std::int32_t RELEASE_GADGETS = -132;
constexpr std::int32_t SHOW_GADGETS = -138;
constexpr std::int32_t SET_GADGET_STATE = -156;
constexpr std::int32_t HIDE_GADGETS = -174;
constexpr std::int32_t NEXT_TOOLKIT_MESSAGE = -180;
constexpr std::int32_t REPLY_TOOLKIT_MESSAGE = -186;
}  // namespace toolkit_lvo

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
