// What a text field does with a drop from another program, read by the
// drop reader (host/fltk/drop_reader.h): the file/dir field takes the first
// entry whole as its path or refuses it with a beep; the other fields take
// the first characters that fit at the cursor, as from a paste.
#include <FL/fl_ask.H>
#include <X11/Xatom.h>

#include <string>

#include "host/intuisup/dropped_path.h"
#include "host/intuisup/paste.h"
#include "host/intuisup/records.h"
#include "host/intuisup/widgets.h"

namespace {

const char* const URI_LIST[] = {"text/uri-list", nullptr};

// A path the field can hold, as a file: address: each character
// percent-encoded UTF-8 (%C3%A9), behind "file://" and a host name.
std::size_t path_cap(const Gadget& gadget)
{
    return 6 * gadget.limit + 300;
}

}  // namespace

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
        return true;
    }
    wish.type = first_offered(offered, DROP_TEXT_TYPES);
    if (wish.type == None) {
        say_nothing_dropped("the drop holds no text");
        return false;
    }
    wish.cap = field_text_cap(gadget_);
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
