#include "host/intuisup/paste.h"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/fl_ask.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <algorithm>
#include <cstdio>

#include "host/fltk/fltk_internals.h"
#include "host/fltk/selection_reader.h"
#include "host/intuisup/latin1.h"
#include "host/intuisup/records.h"
#include "host/intuisup/toolkit_state.h"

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
    if (!insert_field_text(gadget, selection_text(read), "pasted", read.cut)) {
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
            read_selection(read.selection, XA_STRING, toolkit_event_time(), field_text_cap(gadget),
                           gadget.list->state->answer_seconds, received, &gadget)) {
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
    if (!read_selection(selection, utf8_string, toolkit_event_time(), field_text_cap(gadget),
                        gadget.list->state->answer_seconds, received, &gadget)) {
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

namespace {

std::size_t character_count(const std::string& text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        next_utf8_character(text, i);
    }
    return count;
}

// What of `text` the field cannot take, said as a refused key is felt:
// characters it may not hold, and what went past its limit.
void say_left_out(const char* what, std::size_t refused, bool past_limit, std::size_t limit)
{
    if (refused == 0 && !past_limit) {
        return;
    }
    std::string parts;
    if (refused > 0) {
        parts = std::to_string(refused) + (refused == 1 ? " character" : " characters")
                + " a text field cannot hold (outside ISO-8859-1, such as \u20AC, or a control character)";
    }
    if (past_limit) {
        parts += std::string(parts.empty() ? "" : " and ") + "what went past the field's limit of "
                 + std::to_string(limit) + " characters";
    }
    std::fprintf(stderr, "KestrilonGUI: %s in part: left out %s\n", what, parts.c_str());
    fl_beep();
}

}  // namespace

bool insert_field_text(Gadget& gadget, const std::string& text, const char* what, bool cut)
{
    auto* input = static_cast<Fl_Input*>(gadget.widget);
    const std::string shown = input->value();
    const auto from = static_cast<std::size_t>(std::min(input->position(), input->mark()));
    const auto to = static_cast<std::size_t>(std::max(input->position(), input->mark()));
    const std::size_t replaced = character_count(shown.substr(from, to - from));
    const std::size_t held = character_count(shown) - replaced;
    const std::size_t room = gadget.limit > held ? gadget.limit - held : 0;
    const FieldText takeable = keep_field_text(text, 0, static_cast<std::size_t>(-1));
    const FieldText kept = keep_field_text(takeable.text, 0, room);
    if (takeable.text.empty()) {
        return false;
    }
    const std::size_t refused = character_count(text) - character_count(takeable.text);
    say_left_out(what, refused, cut || kept.text.size() < takeable.text.size(), gadget.limit);
    if (kept.text.empty()) {
        return true;   // the field is full: said above
    }
    // The field's callback keeps the result within the limit and marks it edited.
    input->replace(input->position(), input->mark(), kept.text.c_str(), static_cast<int>(kept.text.size()));
    return true;
}
