/*
 * Builds a gadget list from a table that ends with KIND_END, puts it into a window, takes it out
 * and frees it, and passes changes, shortcuts and focus moves to the gadgets. What differs by kind
 * goes through the gadget's ops row. The list and the window point at each other while the list is
 * shown, and both pointers are set and cleared together. The widgets belong to the window's FLTK
 * group only during that time, so a list must be hidden before its widgets or its window are
 * deleted.
 */
#include "host/intuisup/gadgets.h"

#include <FL/fl_ask.H>
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include "host/intuisup/latin1.h"
#include "host/intuisup/gadget_kinds.h"
#include "host/intuisup/text_widget.h"
#include "host/intuisup/widgets.h"

namespace {

// A field's text is valid UTF-8: its characters are its bytes that begin one.
std::size_t characters_in(const std::string& text)
{
    std::size_t count = 0;
    for (const char byte : text) {
        // Bytes of the form 10xxxxxx continue a character and are not counted: "é" is C3 A9, where
        // C3 counts and A9 does not.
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

}  // namespace

GadgetList* build_gadget_list(const GadgetDef* table, const ToolkitState& state)
{
    auto* list = new GadgetList;
    // Only the address is kept, so the state must outlive the list.
    list->state = &state;
    Fl_Group* const current = Fl_Group::current();
    // FLTK adds a new widget to the current group. With none current, the widgets stay without a
    // parent until show_gadget_list adds them.
    Fl_Group::current(nullptr);
    bool built = true;
    for (const GadgetDef* row = table; built && row->kind != KIND_END; ++row) {
        auto gadget = std::make_unique<Gadget>();
        gadget->ops = gadget_kind_ops(row->kind);
        // The id is the row's index. As every row pushes one gadget, change_gadget can use the id
        // as an index into the list.
        gadget->id = static_cast<std::uint16_t>(row - table);
        gadget->label = parse_label(row->label);
        gadget->font = host_font(row->font);
        gadget->list = list;
        built = gadget->ops != nullptr;
        if (built) {
            gadget->ops->build(*gadget, *row);
            // The callback holds the gadget's bare address, which stays valid when the unique_ptr
            // moves into the vector.
            gadget->widget->callback(gadget_callback, gadget.get());
        }
        list->gadgets.push_back(std::move(gadget));
    }
    Fl_Group::current(current);
    if (!built) {
        // The gadget of the unknown kind is in the list too, without a widget. The list was never
        // shown, so hiding returns early, and deleting a null pointer does nothing.
        release_gadget_list(list);
        return nullptr;
    }
    return list;
}

void release_gadget_list(GadgetList* list)
{
    // Hiding comes first, so that the window holds no pointer to a widget about to be deleted.
    hide_gadget_list(*list);
    for (auto& gadget : list->gadgets) {
        delete gadget->widget;
        delete gadget->caption;
    }
    delete list;
}

bool show_gadget_list(HostWindow& window, GadgetList& list)
{
    // An FLTK widget has one parent, so a list already in a window is refused until it is hidden.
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
    // The mask says whether the state changes and the bits say to what: GADGET_DISABLED in the
    // mask but not in bits enables the gadget; absent from the mask, the state stays as it is.
    if ((mask & GADGET_DISABLED) != 0) {
        const bool disabled = (bits & GADGET_DISABLED) != 0;
        for (Fl_Widget* part : {gadget.widget, static_cast<Fl_Widget*>(gadget.caption)}) {
            if (part != nullptr) {
                disabled ? part->deactivate() : part->activate();
            }
        }
    }
    // Runs on every call, so a caller that means only to enable or disable passes LEAVE_UNCHANGED
    // for both values.
    gadget.ops->change(gadget, value2, text);
    gadget.widget->redraw();
    if (gadget.caption != nullptr) {
        gadget.caption->redraw();
    }
}

void gadget_callback(Fl_Widget*, void* data)
{
    Gadget& gadget = *static_cast<Gadget*>(data);
    gadget.ops->changed(gadget);
}

bool use_shortcut(GadgetList& list, char letter, bool alt, bool shift)
{
    // Without Alt, a letter typed while a text field has the focus belongs to that field.
    if (!alt && dynamic_cast<TextWidget*>(Fl::focus()) != nullptr) {
        return false;
    }
    for (auto& entry : list.gadgets) {
        if (entry->label.letter == letter) {
            // The first gadget with the letter decides: if it is disabled, the result is false and
            // no later gadget with the same letter is tried.
            return use_gadget(*entry, shift);
        }
    }
    return false;
}

bool use_gadget(Gadget& gadget, bool shift)
{
    // Clicks are checked first, because use may already move the focus and send a message.
    if (!takes_clicks(gadget) || !gadget.ops->use(gadget, shift)) {
        return false;
    }
    gadget.widget->redraw();
    return true;
}

bool choose_gadget_entry(Gadget& gadget, std::size_t entry)
{
    ChoiceWidget* choice = choice_of(gadget);
    if (choice == nullptr || !takes_clicks(gadget) || entry >= choice->count()) {
        return false;
    }
    // As a click: the focus comes along, and the entry is reported even when chosen already.
    if (Fl::visible_focus()) {
        choice->take_focus();
    }
    choice->choose(entry);
    gadget.ops->changed(gadget);
    return true;
}

// The offsets are bytes of the shown UTF-8 text and should fall between characters. Replacing
// bytes 3 to 5 of "café" with "xyz" under a limit of 5 holds 4 - 1 = 3 characters and leaves room
// for 2, so the field becomes "cafxy" with a beep. False can therefore mean that part of the text
// went in, not just that nothing changed.
bool replace_field_text(Gadget& gadget, std::size_t start, std::size_t end, const std::string& text)
{
    TextWidget* input = field_of(gadget);
    if (input == nullptr) {
        return false;
    }
    const std::string shown = input->value();
    if (start > end || end > shown.size()) {
        return false;
    }
    const std::size_t held = characters_in(shown) - characters_in(shown.substr(start, end - start));
    const std::size_t room = gadget.limit > held ? gadget.limit - held : 0;
    const FieldText takeable = keep_field_text(text, 0, static_cast<std::size_t>(-1));
    const FieldText kept = keep_field_text(takeable.text, 0, room);
    if (kept.text != text) {
        fl_beep();
    }
    // Setting the value from code skips the callback that enforces the limit, hence the count
    // above and the explicit report below.
    input->value((shown.substr(0, start) + kept.text + shown.substr(end)).c_str());
    input->position(static_cast<int>(start + kept.text.size()));
    report_text(gadget);
    return kept.text == text;
}

bool move_focus(GadgetList& list, bool backwards)
{
    const std::size_t count = list.gadgets.size();
    // A value of count stands for no gadget having the focus.
    std::size_t from = count;
    for (std::size_t i = 0; i < count; ++i) {
        if (list.gadgets[i]->widget == Fl::focus()) {
            from = i;
        }
    }
    // Of 4 gadgets with the focus on 1, going backwards tries 0, 3, 2 and last 1 itself; without a
    // focus it starts at 3, or at 0 going forwards. Disabled and hidden gadgets are passed over.
    for (std::size_t step = 1; step <= count; ++step) {
        std::size_t at = 0;
        if (from == count) {
            at = backwards ? count - step : step - 1;
        } else {
            at = backwards ? (from + count - step) % count : (from + step) % count;
        }
        Fl_Widget* widget = list.gadgets[at]->widget;
        if (widget->active_r() && widget->visible_r()) {
            focus_as_click(widget);
            return true;
        }
    }
    return false;
}
