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

// The twelve operations in vector order, one row each (platform/operation.h
// says what a row holds). Each wrapper takes the toolkit library's base
// first; the comment names the values of its registers in order.
// set_gadget_state's value1, value2 and text take LEAVE_UNCHANGED to keep
// what the gadget has; `text` is then the address LEAVE_UNCHANGED.
#define TOOLKIT_OPERATIONS(ROW)                                                                                     \
    ROW(open_screen_context, -30, (A0, D0), D0, ScreenContext*, (), (0, 1)) /* null, 1 */                           \
    ROW(close_screen_context, -36, (A0), NO_REGISTER, void, (ScreenContext* context), (reg(context)))               \
    ROW(open_toolkit_window, -42, (A0, A1, D0), D0, ToolkitWindow*,                                                 \
        (ScreenContext* context, const WindowDef* def), (reg(context), reg(def), 0)) /* context, def, 0 */          \
    ROW(close_toolkit_window, -54, (A0, D0), NO_REGISTER, void, (ToolkitWindow* window),                            \
        (reg(window), 0)) /* window, 0 */                                                                           \
    ROW(draw_bevel_boxes, -114, (A0, A1, A2, D0, D1), NO_REGISTER, void,                                            \
        (ScreenContext* context, ToolkitWindow* window, const BevelBoxDef* boxes),                                  \
        (reg(context), reg(window), reg(boxes), 0, 0)) /* context, window, boxes, 0, 0 */                           \
    ROW(build_gadgets, -126, (A0, A1, D0, D1, A2), D0, GadgetList*,                                                 \
        (ScreenContext* context, const GadgetDef* table),                                                           \
        (reg(context), reg(table), 0, 0, 0)) /* context, table, 0, 0, null */                                       \
    ROW(release_gadgets, -132, (A0), NO_REGISTER, void, (GadgetList* list), (reg(list)))                            \
    ROW(show_gadgets, -138, (A0, A1), NO_REGISTER, void, (ToolkitWindow* window, GadgetList* list),                 \
        (reg(window), reg(list)))                                                                                   \
    ROW(set_gadget_state, -156, (A0, D0, D1, D2, D3, D4, A1), NO_REGISTER, void,                                    \
        (GadgetList* list, std::int32_t gadget, std::uint32_t mask, std::uint32_t bits,                             \
         std::uint32_t value1, std::uint32_t value2, const char* text),                                             \
        (reg(list), static_cast<std::uint32_t>(gadget), mask, bits, value1, value2, reg(text)))                     \
    ROW(hide_gadgets, -174, (A0), NO_REGISTER, void, (GadgetList* list), (reg(list)))                               \
    ROW(next_toolkit_message, -180, (A0), D0, ToolkitMessage*, (MsgPort* port), (reg(port)))                        \
    ROW(reply_toolkit_message, -186, (A0), NO_REGISTER, void, (ToolkitMessage* message), (reg(message)))

// Each operation's record (its vector offset and registers), and the twelve
// in vector order: the host's vector table is checked against that list.
OPERATION_RECORDS(TOOLKIT_OPERATIONS, toolkit_lvo)
inline constexpr const auto& toolkit_vector_order = toolkit_lvo::vector_order;
static_assert(std::size(toolkit_vector_order) == 12);

// The wrappers, each with the toolkit library's base first.
#define TOOLKIT_WITH_BASE(...) (Library* base __VA_OPT__(, ) __VA_ARGS__)
#define TOOLKIT_WRAPPER_DECLARATION(name, offset, registers, result, type, parameters, values) \
    type name TOOLKIT_WITH_BASE parameters;
TOOLKIT_OPERATIONS(TOOLKIT_WRAPPER_DECLARATION)
#undef TOOLKIT_WRAPPER_DECLARATION

// The text argument of set_gadget_state that keeps a text field's text.
inline const char* leave_text_unchanged()
{
    return reinterpret_cast<const char*>(static_cast<Register>(LEAVE_UNCHANGED));
}
