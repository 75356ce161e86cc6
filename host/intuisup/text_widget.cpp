// The toolkit's text field: it keeps to ISO-8859-1 and its limit, pastes by
// itself, and reads what another program drops on it by itself, through the
// drop reader (host/fltk/drop_reader.h): the file/dir field takes the first
// entry whole as its path or refuses it with a beep; the other fields take
// the first characters that fit at the cursor, as from a paste.
#include "host/intuisup/text_widget.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <X11/Xatom.h>

#include "host/intuisup/bevels.h"
#include "host/intuisup/dropped_path.h"
#include "host/intuisup/paste.h"
#include "host/intuisup/records.h"
#include "host/intuisup/toolkit_state.h"

namespace {

const char* const URI_LIST[] = {"text/uri-list", nullptr};

// A path the field can hold, as a file: address: each character
// percent-encoded UTF-8 (%C3%A9), behind "file://" and a host name.
std::size_t path_cap(const Gadget& gadget)
{
    return 6 * gadget.limit + 300;
}

// The keys with which FLTK's field pastes the clipboard.
bool is_paste_key(int key)
{
    return (key == 'v' && Fl::event_state(FL_CTRL)) ||
           (key == FL_Insert && Fl::event_state(FL_SHIFT) && !Fl::event_state(FL_CTRL));
}

}  // namespace

TextWidget::TextWidget(Gadget& gadget, Report report, int x, int y, int w, int h)
    : Fl_Input(x, y, w, h), gadget_(gadget), report_(report)
{
    clear_flag(SHORTCUT_LABEL);
    box(recessed_box());
    textfont(gadget.font.face);
    textsize(gadget.font.size);
    // Each ISO-8859-1 character takes at most two bytes of UTF-8; the
    // character limit itself is kept by keep_field_text.
    maximum_size(static_cast<int>(2 * gadget.limit));
    when(FL_WHEN_CHANGED);
}

bool TextWidget::takes_drops() const
{
    return gadget_.id == DROP_FIELD_ROW;
}

TextWidget::~TextWidget()
{
    forget_paste(gadget_);
}

int TextWidget::handle(int event)
{
    if (takes_drops()) {
        const int handled = handle_drag(event);
        if (handled >= 0) {
            return handled;
        }
    }
    if (event == FL_RELEASE && Fl::event_button() == FL_MIDDLE_MOUSE) {
        // The press has put the cursor where the primary selection goes.
        paste_into_field(gadget_, false);
        return 1;
    }
    const int handled = handle_key_or_paste(event);
    return handled >= 0 ? handled : Fl_Input::handle(event);
}

int TextWidget::handle_drag(int event)
{
    // A paste that a key asks for is no drop, also when a drop's text never came.
    if (event == FL_KEYBOARD || event == FL_DND_ENTER) {
        dropping_ = false;
    }
    switch (event) {
    case FL_DND_ENTER:
    case FL_DND_DRAG:
    case FL_DND_LEAVE:
        return 1;
    case FL_DND_RELEASE:
        dropping_ = true;
        return 1;
    case FL_PASTE:
        if (dropping_) {
            dropping_ = false;
            const std::string text(Fl::event_text() != nullptr ? Fl::event_text() : "",
                                   static_cast<std::size_t>(Fl::event_length()));
            take_path(text);
            return 1;
        }
        return -1;
    default:
        return -1;
    }
}

int TextWidget::handle_key_or_paste(int event)
{
    if (event == FL_KEYBOARD) {
        const int key = Fl::event_key();
        if (Fl::event_state(FL_ALT) && key >= 'a' && key <= 'z') {
            return 0;   // a shortcut, for the window
        }
        if (is_paste_key(key)) {
            paste_into_field(gadget_, true);
            return 1;
        }
        if (key == FL_Enter || key == FL_KP_Enter) {
            report_(gadget_);
            return 1;
        }
        if (key == FL_Tab) {
            report_(gadget_);
        }
    }
    if (event == FL_UNFOCUS && gadget_.edited) {
        report_(gadget_);
    }
    // A field whose bytes are all used refuses a key or paste by itself,
    // without a change to report: the beep is given here.
    if ((event == FL_KEYBOARD || event == FL_PASTE) && Fl::event_length() > 0
        && Fl::event_state(FL_CTRL | FL_META) == 0) {
        const std::string before = value();
        const int handled = Fl_Input::handle(event);
        if (before == value() && size() + Fl::event_length() > maximum_size()) {
            fl_beep();
        }
        return handled;
    }
    return -1;
}

bool TextWidget::wish_drop(const std::vector<Atom>& offered, DropWish& wish)
{
    dropping_ = false;   // the text comes from the reader, not as a paste
    if (!active_r()) {
        return false;
    }
    if (takes_drops()) {
        wish.type = first_offered(offered, URI_LIST);
        if (wish.type == None) {
            wish.type = first_offered(offered, DROP_TEXT_TYPES);
        }
        if (wish.type == None) {
            fl_beep();
            return false;
        }
        wish.cap = path_cap(gadget_);
        wish.answer_seconds = gadget_.list->state->answer_seconds;
        return true;
    }
    wish.type = first_offered(offered, DROP_TEXT_TYPES);
    if (wish.type == None) {
        say_nothing_dropped("the drop holds no text");
        return false;
    }
    wish.cap = field_text_cap(gadget_);
    wish.answer_seconds = gadget_.list->state->answer_seconds;
    return true;
}

bool TextWidget::take_drop(const SelectionBytes& read)
{
    if (read.status == SelectionStatus::TIMED_OUT) {
        say_nothing_dropped("its source stopped answering");
        if (takes_drops()) {
            fl_beep();
        }
        return false;
    }
    std::string text = read.status == SelectionStatus::READ ? selection_text(read) : std::string();
    if (takes_drops()) {
        // Cut short, only the lines that came whole count: a path is never
        // taken from the part of one.
        if (read.cut) {
            const std::size_t line_end = text.rfind('\n');
            text.erase(line_end == std::string::npos ? 0 : line_end + 1);
        }
        return take_path(text);
    }
    if (!active_r()) {
        say_nothing_dropped("the field is disabled");
        return false;
    }
    if (text.empty()) {
        say_nothing_dropped("the drop holds no text");
        return false;
    }
    if (!insert_field_text(gadget_, text, "dropped", read.cut)) {
        say_nothing_dropped("the drop holds no character a text field can take");
        return false;
    }
    return true;
}

// The path replaces the field's text whole and is reported at once, as
// Enter would.
bool TextWidget::take_path(const std::string& text)
{
    std::string path;
    if (!active_r() || !dropped_path(text, gadget_.limit, path)) {
        fl_beep();
        return false;
    }
    value(path.c_str());
    position(size());
    report_(gadget_);
    return true;
}
