/*
 * Reads an X selection for the console view without blocking and hands its text over as a paste.
 * paste_into_console() picks the selection and asks for UTF-8; received() runs when the read ends,
 * asks once more for STRING if there was no data, and otherwise delivers the text or reports why
 * nothing came. The view travels as the read's context, so it must cancel the read before it goes
 * away.
 */
#include "host/console/console_paste.h"

#include <FL/x.H>
#include <X11/Xatom.h>

#include <string>

#include "host/fltk/fltk_internals.h"
#include "host/fltk/selection_reader.h"
#include "host/report.h"

namespace {

// The reader's own bound: a paste is kept whole as far as the reader reads.
constexpr std::size_t PASTE_MOST = 64 * 1024 * 1024;

const char* selection_name(Atom selection)
{
    return selection == XA_PRIMARY ? "the selection" : "the clipboard";
}

void say_nothing_pasted(Atom selection, const char* why)
{
    report(std::string("nothing pasted into the console: ") + selection_name(selection) + " " + why);
}

bool start_read(Fl_Widget& view, Atom selection, Atom target);

void received(const SelectionBytes& read, void* context)
{
    auto& view = *static_cast<Fl_Widget*>(context);
    switch (read.status) {
    case SelectionStatus::READ:
        break;
    case SelectionStatus::NO_DATA:
        // The retry happens only when the failed request was not for STRING already, so a paste
        // makes two requests at most. If the second read cannot start, the user is told as well.
        if (read.target == XA_STRING || !start_read(view, read.selection, XA_STRING)) {
            say_nothing_pasted(read.selection, "holds no text");
        }
        return;
    case SelectionStatus::TIMED_OUT:
        say_nothing_pasted(read.selection, "did not come: its owner stopped answering");
        return;
    }
    std::string text = selection_text(read);
    if (!deliver_paste(view, text)) {
        say_nothing_pasted(read.selection, "has no tool to go to: the console's tool has ended");
        return;
    }
    // Said only after the view took the text; the count is of bytes as read, before conversion.
    if (read.cut) {
        report("only the first " + std::to_string(read.bytes.size()) + " bytes of " + selection_name(read.selection)
               + " were pasted into the console");
    }
}

bool start_read(Fl_Widget& view, Atom selection, Atom target)
{
    return read_selection(selection, target, toolkit_event_time(), PASTE_MOST, SELECTION_ANSWER_SECONDS, received,
                          &view);
}

}  // namespace

void paste_into_console(Fl_Widget& view, bool clipboard)
{
    const Atom selection = clipboard ? XInternAtom(fl_display, "CLIPBOARD", False) : XA_PRIMARY;
    if (!start_read(view, selection, XInternAtom(fl_display, "UTF8_STRING", False))) {
        report("nothing pasted into the console: the last paste is still being read");
    }
}

void forget_console_paste(Fl_Widget& view)
{
    cancel_selection_read(&view);
}
