#include "host/intuisup/paste.h"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <cstdio>

#include "host/fltk/selection_reader.h"
#include "host/intuisup/latin1.h"
#include "host/intuisup/records.h"

std::size_t field_text_cap(const Gadget& gadget)
{
    return 4 * gadget.limit;
}

namespace {

const char* source_name(Atom selection)
{
    return selection == XA_PRIMARY ? "the selection" : "the clipboard";
}

void say(Atom selection, const char* why)
{
    std::fprintf(stderr, "KestrilonGUI: nothing pasted: %s %s\n", source_name(selection), why);
}

void insert_text(Gadget& gadget, const SelectionBytes& read)
{
    auto* input = static_cast<Fl_Input*>(gadget.widget);
    if (!input->active_r()) {
        std::fprintf(stderr, "KestrilonGUI: nothing pasted: the field is disabled\n");
        return;
    }
    if (!insert_field_text(gadget, selection_text(read))) {
        say(read.selection, "holds no character a text field can take");
    }
}

void received(const SelectionBytes& read, void* context)
{
    Gadget& gadget = *static_cast<Gadget*>(context);
    switch (read.status) {
    case SelectionStatus::READ:
        insert_text(gadget, read);
        return;
    case SelectionStatus::NO_DATA:
        if (read.target != XA_STRING &&
            read_selection(read.selection, XA_STRING, fl_event_time, field_text_cap(gadget), received, &gadget)) {
            return;
        }
        say(read.selection, "holds no text");
        return;
    case SelectionStatus::TIMED_OUT:
        say(read.selection, "did not come: its owner stopped answering");
        return;
    }
}

}  // namespace

void paste_into_field(Gadget& gadget, bool clipboard)
{
    const Atom selection = clipboard ? XInternAtom(fl_display, "CLIPBOARD", False) : XA_PRIMARY;
    const Atom utf8_string = XInternAtom(fl_display, "UTF8_STRING", False);
    if (!read_selection(selection, utf8_string, fl_event_time, field_text_cap(gadget), received, &gadget)) {
        std::fprintf(stderr, "KestrilonGUI: nothing pasted: the last paste is still being read\n");
    }
}

void forget_paste(Gadget& gadget)
{
    cancel_selection_read(&gadget);
}

std::string selection_text(const SelectionBytes& read)
{
    return read.type == XA_STRING ? latin1_to_utf8(read.bytes) : read.bytes;
}

bool insert_field_text(Gadget& gadget, const std::string& text)
{
    auto* input = static_cast<Fl_Input*>(gadget.widget);
    const FieldText kept = keep_field_text(text, 0, gadget.limit);
    if (kept.text.empty()) {
        return false;
    }
    // The field's callback keeps the result within the limit and marks it edited.
    input->replace(input->position(), input->mark(), kept.text.c_str(), static_cast<int>(kept.text.size()));
    return true;
}
