/*
 * Asks the selection's owner for text and passes what arrives to the field. paste_into_field only
 * starts the read; received handles its outcome, which is text to insert, a second request or a
 * reason to report. The gadget's address is both the callback's context and the key by which
 * forget_paste cancels, so a gadget must not go away with a read pending.
 */
#include "host/intuisup/paste.h"

#include <FL/x.H>
#include <X11/Xatom.h>

#include <cstdio>

#include "host/fltk/fltk_internals.h"
#include "host/fltk/selection_reader.h"
#include "host/intuisup/field_intake.h"
#include "host/intuisup/records.h"
#include "host/intuisup/toolkit_state.h"
#include "host/report.h"

namespace {

void received(const SelectionBytes& read, void* context)
{
    Gadget& gadget = *static_cast<Gadget*>(context);
    switch (read.status) {
    case SelectionStatus::READ:
        take_pasted_text(gadget, read);
        return;
    case SelectionStatus::NO_DATA:
        // The check on the target ends the retries: a failed STRING read is not asked for again.
        // When the second read cannot start, the paste ends with the report below.
        if (read.target != XA_STRING &&
            read_selection(read.selection, XA_STRING, toolkit_event_time(), field_text_cap(gadget),
                           gadget.list->state->answer_seconds, received, &gadget)) {
            return;
        }
        say_nothing_pasted(read.selection, "holds no text");
        return;
    case SelectionStatus::TIMED_OUT:
        say_nothing_pasted(read.selection, "did not come: its owner stopped answering");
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
        report("nothing pasted: the last paste is still being read");
    }
}

void forget_paste(Gadget& gadget)
{
    cancel_selection_read(&gadget);
}
