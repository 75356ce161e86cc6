/*
 * Gives each gadget kind its behaviour as a row of function pointers in KINDS, which
 * gadget_kind_ops searches by kind. The build functions turn a table row into a widget, reading
 * the row's first, second and third values differently for each kind; the change functions apply
 * what the program sends later. User actions on buttons, check boxes and choice lists go out
 * through send_gadget_message at once. A text field works in two steps: a change is filtered and
 * marked edited, and report_text later copies the text into the gadget's own buffer and sends that
 * buffer's address.
 */
#include "host/intuisup/gadget_kinds.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include <cstring>

#include "host/access/roles.h"
#include "host/fltk/scale.h"
#include "host/intuisup/latin1.h"
#include "host/intuisup/messages.h"
#include "host/intuisup/text_widget.h"
#include "host/intuisup/widgets.h"

namespace {

// A choice list is 10 pixels high per entry plus 7: its entries start after a
// margin of 3 and leave 4 below the last.
constexpr int ENTRY_HEIGHT = 10;
constexpr int ENTRY_MARGIN = 3;
// Between a choice list's caption and the list.
constexpr int CAPTION_GAP = 2;

ScaledRect rect_of(const GadgetDef& row)
{
    return scaled_rect(row.left, row.top, row.width, row.height);
}

// Copies the program's ISO-8859-1 text into the field's buffer and shows it.
void set_field_text(Gadget& gadget, const char* text)
{
    // strnlen stops at the limit, so a longer or unterminated text is cut: with limit 5, "abcdefg"
    // leaves "abcde" and the NUL goes to index 5, the last of the limit + 1 bytes. A null text
    // empties the field.
    const std::size_t length = text != nullptr ? strnlen(text, gadget.limit) : 0;
    if (length > 0) {
        std::memcpy(gadget.text.get(), text, length);
    }
    gadget.text[length] = '\0';
    field_of(gadget)->value(latin1_to_utf8(gadget.text.get()).c_str());
    // Buffer and widget now agree, so nothing is waiting to be reported.
    gadget.edited = false;
}

void build_button(Gadget& gadget, const GadgetDef& row)
{
    const ScaledRect r = rect_of(row);
    gadget.widget = new ButtonWidget(gadget, r.x, r.y, r.w, r.h);
}

// A button has no state to set, but change_gadget calls the row's change function without a null
// check, so the row needs one that does nothing.
void keep_value(Gadget&, std::uint32_t, const char*) {}

void report_press(Gadget& gadget)
{
    send_gadget_message(gadget, 0);
}

bool press(Gadget& gadget, bool)
{
    focus_as_click(gadget.widget);
    report_press(gadget);
    return true;
}

void build_checkbox(Gadget& gadget, const GadgetDef& row)
{
    const ScaledRect r = rect_of(row);
    auto* box = new CheckboxWidget(gadget, r.x, r.y, r.w, r.h);
    box->value(row.first != 0 ? 1 : 0);
    gadget.widget = box;
}

void set_ticked(Gadget& gadget, std::uint32_t value2, const char*)
{
    if (value2 != LEAVE_UNCHANGED) {
        checkbox_of(gadget)->value(value2 != 0 ? 1 : 0);
    }
}

void report_ticked(Gadget& gadget)
{
    send_gadget_message(gadget, checkbox_of(gadget)->value() != 0 ? 1 : 0);
}

// The shortcut flips the box itself and then reports, since setting a value from code does not run
// an FLTK widget's callback.
bool toggle(Gadget& gadget, bool)
{
    CheckboxWidget* box = checkbox_of(gadget);
    focus_as_click(box);
    box->value(box->value() != 0 ? 0 : 1);
    report_ticked(gadget);
    return true;
}

void build_choice(Gadget& gadget, const GadgetDef& row)
{
    const ScaledRect r = rect_of(row);
    auto* choice = new ChoiceWidget(gadget, static_cast<const char* const*>(row.third), r.x, r.y, r.w, r.h,
                                    ENTRY_MARGIN, ENTRY_HEIGHT);
    choice->choose(row.second);
    gadget.widget = choice;
    const int h = label_height(gadget.font);
    // The caption sits above the list, so its top is the list's top less the label height and the
    // scaled gap.
    gadget.caption = new CaptionWidget(gadget, r.x, r.y - h - scaled(CAPTION_GAP),
                                       label_width(gadget.label, gadget.font), h);
}

void set_chosen(Gadget& gadget, std::uint32_t value2, const char*)
{
    if (value2 != LEAVE_UNCHANGED) {
        choice_of(gadget)->choose(value2);
    }
}

void report_chosen(Gadget& gadget)
{
    send_gadget_message(gadget, choice_of(gadget)->chosen());
}

bool step_choice(Gadget& gadget, bool shift)
{
    ChoiceWidget* choice = choice_of(gadget);
    const std::size_t count = choice->count();
    // Leaves before the focus moves, and keeps the modulo below from dividing by zero.
    if (count == 0) {
        return false;
    }
    const std::size_t now = choice->chosen();
    focus_as_click(choice);
    // Wraps at both ends: with 3 entries, a step on from 2 gives 3 % 3 = 0, and a step back from 0
    // gives (0 + 3 - 1) % 3 = 2. Adding count first keeps the unsigned value from going below
    // zero.
    choice->choose(shift ? (now + count - 1) % count : (now + 1) % count);
    report_chosen(gadget);
    return true;
}

void build_text(Gadget& gadget, const GadgetDef& row)
{
    const ScaledRect r = rect_of(row);
    gadget.limit = row.first;
    // One byte more than the limit, for the closing NUL. Limit, buffer and widget must all be in
    // place before set_field_text, which uses the three of them.
    gadget.text = std::make_unique<char[]>(gadget.limit + 1);
    gadget.widget = new TextWidget(gadget, report_text, r.x, r.y, r.w, r.h);
    set_field_text(gadget, static_cast<const char*>(row.third));
    const int w = label_width(gadget.label, gadget.font);
    gadget.caption = new CaptionWidget(gadget, r.x - scaled(LABEL_GAP) - w, r.y, w, r.h);
}

void set_text(Gadget& gadget, std::uint32_t, const char* text)
{
    // The marker travels in the pointer itself, so it is compared as a number before anything
    // reads through it.
    if (reinterpret_cast<Register>(text) != LEAVE_UNCHANGED) {
        set_field_text(gadget, text);
    }
}

// A change: keep it to what the field may hold.
void keep_typed(Gadget& gadget)
{
    TextWidget* input = field_of(gadget);
    const FieldText kept = keep_field_text(input->value(), static_cast<std::size_t>(input->position()),
                                           gadget.limit);
    if (kept.text != input->value()) {
        // Refused input is felt: the usual beep, as for a full field.
        fl_beep();
        input->value(kept.text.c_str());
        // Setting the value moves FLTK's cursor, so the position that matches the filtered text is
        // put back afterwards.
        input->position(static_cast<int>(kept.cursor));
    }
    // Set even when the input was refused. The program's buffer keeps its old text until
    // report_text runs.
    gadget.edited = true;
}

bool focus_field(Gadget& gadget, bool)
{
    TextWidget* input = field_of(gadget);
    focus_as_click(input);
    input->position(input->size());
    return true;
}

// The order of the rows does not matter, as they are found by kind, but the values in a row must
// follow the order of GadgetKindOps.
constexpr GadgetKindOps KINDS[] = {
    {KIND_BUTTON, build_button, keep_value, report_press, press, ROLE_PUSH_BUTTON, "press", "Press the button"},
    {KIND_CHECKBOX, build_checkbox, set_ticked, report_ticked, toggle, ROLE_CHECK_BOX, "toggle",
     "Tick or clear the check box"},
    {KIND_CHOICE, build_choice, set_chosen, report_chosen, step_choice, ROLE_LIST, "next", "Choose the next entry"},
    {KIND_TEXT, build_text, set_text, keep_typed, focus_field, ROLE_ENTRY, "activate",
     "Put the keyboard focus in the field"},
};

}  // namespace

const GadgetKindOps* gadget_kind_ops(std::uint32_t kind)
{
    for (const GadgetKindOps& ops : KINDS) {
        if (ops.kind == kind) {
            return &ops;
        }
    }
    return nullptr;
}

void send_gadget_message(Gadget& gadget, Register value)
{
    // A list that is in no window has no port to send to, so its message is dropped.
    if (gadget.list->window != nullptr) {
        queue_message(gadget.list->window->message_port, CLASS_GADGET, gadget.id, value);
    }
}

void report_text(Gadget& gadget)
{
    // The same buffer serves every report, so a program that reads an earlier message late finds
    // the newest text there.
    utf8_to_latin1(field_of(gadget)->value(), gadget.text.get(), gadget.limit + 1);
    gadget.edited = false;
    send_gadget_message(gadget, reinterpret_cast<Register>(gadget.text.get()));
}

void focus_as_click(Fl_Widget* widget)
{
    // take_focus fails when the widget declines the focus, as FLTK buttons do with visible focus
    // switched off. Setting it directly still takes the focus from the widget that had it.
    if (!widget->take_focus()) {
        Fl::focus(widget);
    }
}

// The functions in a KINDS row use these casts unchecked because they are handed gadgets of their
// own kind; a caller that takes any gadget must test for null.
ChoiceWidget* choice_of(const Gadget& gadget)
{
    return dynamic_cast<ChoiceWidget*>(gadget.widget);
}

CheckboxWidget* checkbox_of(const Gadget& gadget)
{
    return dynamic_cast<CheckboxWidget*>(gadget.widget);
}

TextWidget* field_of(const Gadget& gadget)
{
    return dynamic_cast<TextWidget*>(gadget.widget);
}
