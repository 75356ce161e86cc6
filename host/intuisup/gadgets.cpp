#include "host/intuisup/gadgets.h"

#include <FL/fl_ask.H>
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <cstring>

#include "host/intuisup/latin1.h"
#include "host/intuisup/messages.h"
#include "host/fltk/scale.h"
#include "host/intuisup/text_widget.h"
#include "host/intuisup/widgets.h"

namespace {

// A choice list is 10 pixels high per entry plus 7: its entries start after a
// margin of 3 and leave 4 below the last.
constexpr int ENTRY_HEIGHT = 10;
constexpr int ENTRY_MARGIN = 3;
// Between a choice list's caption and the list.
constexpr int CAPTION_GAP = 2;

// Copies the program's ISO-8859-1 text into the field's buffer and shows it.
void set_field_text(Gadget& gadget, const char* text)
{
    const std::size_t length = text != nullptr ? strnlen(text, gadget.limit) : 0;
    if (length > 0) {
        std::memcpy(gadget.text.get(), text, length);
    }
    gadget.text[length] = '\0';
    static_cast<Fl_Input*>(gadget.widget)->value(latin1_to_utf8(gadget.text.get()).c_str());
    gadget.edited = false;
}

ScaledRect rect_of(const GadgetDef& row)
{
    return scaled_rect(row.left, row.top, row.width, row.height);
}

void build_button(Gadget& gadget, const GadgetDef& row)
{
    const ScaledRect r = rect_of(row);
    gadget.widget = new ButtonWidget(gadget, r.x, r.y, r.w, r.h);
}

void build_checkbox(Gadget& gadget, const GadgetDef& row)
{
    const ScaledRect r = rect_of(row);
    auto* box = new CheckboxWidget(gadget, r.x, r.y, r.w, r.h);
    box->value(row.first != 0 ? 1 : 0);
    gadget.widget = box;
}

void build_choice(Gadget& gadget, const GadgetDef& row)
{
    const ScaledRect r = rect_of(row);
    auto* choice = new ChoiceWidget(gadget, static_cast<const char* const*>(row.third), r.x, r.y, r.w, r.h,
                                    ENTRY_MARGIN, ENTRY_HEIGHT);
    choice->choose(row.second);
    gadget.widget = choice;
    const int h = label_height(gadget.font);
    gadget.caption = new CaptionWidget(gadget, r.x, r.y - h - scaled(CAPTION_GAP),
                                       label_width(gadget.label, gadget.font), h);
}

void build_text(Gadget& gadget, const GadgetDef& row)
{
    const ScaledRect r = rect_of(row);
    gadget.limit = row.first;
    gadget.text = std::make_unique<char[]>(gadget.limit + 1);
    gadget.widget = new TextWidget(gadget, report_text, r.x, r.y, r.w, r.h);
    set_field_text(gadget, static_cast<const char*>(row.third));
    const int w = label_width(gadget.label, gadget.font);
    gadget.caption = new CaptionWidget(gadget, r.x - scaled(LABEL_GAP) - w, r.y, w, r.h);
}

bool build_gadget(Gadget& gadget, const GadgetDef& row)
{
    switch (row.kind) {
    case KIND_BUTTON: build_button(gadget, row); return true;
    case KIND_CHECKBOX: build_checkbox(gadget, row); return true;
    case KIND_CHOICE: build_choice(gadget, row); return true;
    case KIND_TEXT: build_text(gadget, row); return true;
    default: return false;
    }
}

ChoiceWidget& choice_of(Gadget& gadget)
{
    return *static_cast<ChoiceWidget*>(gadget.widget);
}

// A field's text is valid UTF-8: its characters are its bytes that begin one.
std::size_t characters_in(const std::string& text)
{
    std::size_t count = 0;
    for (const char byte : text) {
        count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

// A greyed-out gadget takes no click, nor does a gadget in a busy window.
bool takes_clicks(const Gadget& gadget)
{
    const HostWindow* window = gadget.list->window;
    return window != nullptr && !window->busy && gadget.widget->active_r();
}

// Takes the keyboard focus as a click would; a text field that had it reports first.
void focus(Fl_Widget* widget)
{
    if (!widget->take_focus()) {
        Fl::focus(widget);
    }
}

}  // namespace

GadgetList* build_gadget_list(const GadgetDef* table, const ToolkitState& state)
{
    auto* list = new GadgetList;
    list->state = &state;
    Fl_Group* const current = Fl_Group::current();
    Fl_Group::current(nullptr);
    bool built = true;
    for (const GadgetDef* row = table; built && row->kind != KIND_END; ++row) {
        auto gadget = std::make_unique<Gadget>();
        gadget->kind = static_cast<GadgetKind>(row->kind);
        gadget->id = static_cast<std::uint16_t>(row - table);
        gadget->label = parse_label(row->label);
        gadget->font = host_font(row->font);
        gadget->list = list;
        built = build_gadget(*gadget, *row);
        if (built) {
            gadget->widget->callback(gadget_callback, gadget.get());
        }
        list->gadgets.push_back(std::move(gadget));
    }
    Fl_Group::current(current);
    if (!built) {
        release_gadget_list(list);
        return nullptr;
    }
    return list;
}

void release_gadget_list(GadgetList* list)
{
    hide_gadget_list(*list);
    for (auto& gadget : list->gadgets) {
        delete gadget->widget;
        delete gadget->caption;
    }
    delete list;
}

bool show_gadget_list(HostWindow& window, GadgetList& list)
{
    if (list.window != nullptr) {
        return false;
    }
    for (auto& gadget : list.gadgets) {
        if (gadget->caption != nullptr) {
            window.widget->add(gadget->caption);
        }
        window.widget->add(gadget->widget);
    }
    list.window = &window;
    window.shown = &list;
    window.widget->redraw();
    return true;
}

void hide_gadget_list(GadgetList& list)
{
    if (list.window == nullptr) {
        return;
    }
    Fl_Double_Window* widget = list.window->widget;
    for (auto& gadget : list.gadgets) {
        // Keys must not reach a gadget out of its window: the window takes the focus back.
        if (Fl::focus() == gadget->widget) {
            Fl::focus(widget);
        }
        widget->remove(gadget->widget);
        if (gadget->caption != nullptr) {
            widget->remove(gadget->caption);
        }
    }
    widget->redraw();
    list.window->shown = nullptr;
    list.window = nullptr;
}

void change_gadget(GadgetList& list, std::uint32_t id, std::uint32_t mask, std::uint32_t bits,
                   std::uint32_t value2, const char* text)
{
    if (id >= list.gadgets.size()) {
        return;
    }
    Gadget& gadget = *list.gadgets[id];
    if ((mask & GADGET_DISABLED) != 0) {
        const bool disabled = (bits & GADGET_DISABLED) != 0;
        for (Fl_Widget* part : {gadget.widget, static_cast<Fl_Widget*>(gadget.caption)}) {
            if (part != nullptr) {
                disabled ? part->deactivate() : part->activate();
            }
        }
    }
    if (value2 != LEAVE_UNCHANGED) {
        if (gadget.kind == KIND_CHECKBOX) {
            static_cast<Fl_Button*>(gadget.widget)->value(value2 != 0 ? 1 : 0);
        } else if (gadget.kind == KIND_CHOICE) {
            choice_of(gadget).choose(value2);
        }
    }
    if (gadget.kind == KIND_TEXT && reinterpret_cast<Register>(text) != LEAVE_UNCHANGED) {
        set_field_text(gadget, text);
    }
    gadget.widget->redraw();
    if (gadget.caption != nullptr) {
        gadget.caption->redraw();
    }
}

void send_gadget_message(Gadget& gadget, Register value)
{
    if (gadget.list->window != nullptr) {
        queue_message(gadget.list->window->message_port, CLASS_GADGET, gadget.id, value);
    }
}

void report_text(Gadget& gadget)
{
    utf8_to_latin1(static_cast<Fl_Input*>(gadget.widget)->value(), gadget.text.get(), gadget.limit + 1);
    gadget.edited = false;
    send_gadget_message(gadget, reinterpret_cast<Register>(gadget.text.get()));
}

void gadget_callback(Fl_Widget* widget, void* data)
{
    Gadget& gadget = *static_cast<Gadget*>(data);
    switch (gadget.kind) {
    case KIND_BUTTON:
        send_gadget_message(gadget, 0);
        break;
    case KIND_CHECKBOX:
        send_gadget_message(gadget, static_cast<Fl_Button*>(widget)->value() != 0 ? 1 : 0);
        break;
    case KIND_CHOICE:
        send_gadget_message(gadget, choice_of(gadget).chosen());
        break;
    case KIND_TEXT: {
        // A change: keep it to what the field may hold.
        auto* input = static_cast<Fl_Input*>(widget);
        const FieldText kept = keep_field_text(input->value(), static_cast<std::size_t>(input->position()),
                                               gadget.limit);
        if (kept.text != input->value()) {
            // Refused input is felt: the usual beep, as for a full field.
            fl_beep();
            input->value(kept.text.c_str());
            input->position(static_cast<int>(kept.cursor));
        }
        gadget.edited = true;
        break;
    }
    default:
        break;
    }
}

bool use_shortcut(GadgetList& list, char letter, bool alt, bool shift)
{
    if (!alt && dynamic_cast<TextWidget*>(Fl::focus()) != nullptr) {
        return false;
    }
    for (auto& entry : list.gadgets) {
        if (entry->label.letter == letter) {
            return use_gadget(*entry, shift);
        }
    }
    return false;
}

bool use_gadget(Gadget& gadget, bool shift)
{
    if (!takes_clicks(gadget)) {
        return false;
    }
    switch (gadget.kind) {
    case KIND_BUTTON:
        focus(gadget.widget);
        gadget_callback(gadget.widget, &gadget);
        break;
    case KIND_CHECKBOX: {
        auto* box = static_cast<Fl_Button*>(gadget.widget);
        focus(box);
        box->value(box->value() != 0 ? 0 : 1);
        gadget_callback(box, &gadget);
        break;
    }
    case KIND_CHOICE: {
        ChoiceWidget& choice = choice_of(gadget);
        const std::size_t count = choice.count();
        if (count == 0) {
            return false;
        }
        const std::size_t now = choice.chosen();
        focus(&choice);
        choice.choose(shift ? (now + count - 1) % count : (now + 1) % count);
        gadget_callback(&choice, &gadget);
        break;
    }
    case KIND_TEXT: {
        auto* input = static_cast<Fl_Input*>(gadget.widget);
        focus(input);
        input->position(input->size());
        break;
    }
    default:
        return false;
    }
    gadget.widget->redraw();
    return true;
}

bool choose_gadget_entry(Gadget& gadget, std::size_t entry)
{
    if (gadget.kind != KIND_CHOICE || !takes_clicks(gadget) || entry >= choice_of(gadget).count()) {
        return false;
    }
    ChoiceWidget& choice = choice_of(gadget);
    // As a click: the focus comes along, and the entry is reported even when chosen already.
    if (Fl::visible_focus()) {
        choice.take_focus();
    }
    choice.choose(entry);
    gadget_callback(&choice, &gadget);
    return true;
}

bool replace_field_text(Gadget& gadget, std::size_t start, std::size_t end, const std::string& text)
{
    auto* input = static_cast<Fl_Input*>(gadget.widget);
    const std::string shown = input->value();
    if (gadget.kind != KIND_TEXT || start > end || end > shown.size()) {
        return false;
    }
    const std::size_t held = characters_in(shown) - characters_in(shown.substr(start, end - start));
    const std::size_t room = gadget.limit > held ? gadget.limit - held : 0;
    const FieldText takeable = keep_field_text(text, 0, static_cast<std::size_t>(-1));
    const FieldText kept = keep_field_text(takeable.text, 0, room);
    if (kept.text != text) {
        fl_beep();
    }
    input->value((shown.substr(0, start) + kept.text + shown.substr(end)).c_str());
    input->position(static_cast<int>(start + kept.text.size()));
    report_text(gadget);
    return kept.text == text;
}

bool move_focus(GadgetList& list, bool backwards)
{
    const std::size_t count = list.gadgets.size();
    std::size_t from = count;
    for (std::size_t i = 0; i < count; ++i) {
        if (list.gadgets[i]->widget == Fl::focus()) {
            from = i;
        }
    }
    for (std::size_t step = 1; step <= count; ++step) {
        std::size_t at = 0;
        if (from == count) {
            at = backwards ? count - step : step - 1;
        } else {
            at = backwards ? (from + count - step) % count : (from + step) % count;
        }
        Fl_Widget* widget = list.gadgets[at]->widget;
        if (widget->active_r() && widget->visible_r()) {
            focus(widget);
            return true;
        }
    }
    return false;
}
