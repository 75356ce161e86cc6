// Reading an X selection (PRIMARY, CLIPBOARD, XdndSelection) into a buffer
// of bounded size, also when the owner sends it incrementally (INCR). FLTK's
// own reading trusts the size an INCR transfer may announce and overruns its
// buffer when none is given; this one keeps at most the bytes it is told to
// and drains the rest, so that the owner is never left waiting.
//
// The reading runs in FLTK's event handling: the events for it go to a
// window of its own and are taken before FLTK sees them, so a selection
// that this process owns is answered by FLTK meanwhile.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <string>

// How long an owner may take to answer, or to send the next piece, unless
// the reader's user says otherwise.
constexpr double SELECTION_ANSWER_SECONDS = 3.0;

enum class SelectionStatus {
    READ,        // `bytes` holds what was kept
    NO_DATA,     // no owner, the owner refused the target, or it sent no bytes (format 8)
    TIMED_OUT,   // the owner stopped answering
};

struct SelectionBytes {
    SelectionStatus status;
    Atom selection;
    Atom target;         // what was asked for
    Atom type;           // the type the owner gave the bytes, as UTF8_STRING or STRING
    std::string bytes;   // at most the cap of the request
    bool cut;            // the owner offered more than the cap
};

using SelectionReceiver = void (*)(const SelectionBytes& read, void* context);
using SelectionEnded = void (*)(void* context);

// Asks the owner of `selection` for it as `target` (`time` is the event that
// asked for it, as ICCCM wants) and calls `receiver` with `context` once,
// from FLTK's event handling, when the bytes are in, `cap` of them at most;
// an owner silent for `answer_seconds` has stopped answering.
// False when no display is open or another read is still under way: then
// `receiver` is not called. Once `cap` bytes are in, `receiver` has them at
// once; the rest of an incremental transfer is read and dropped. `ended`,
// when given, is called with `context` after that, once the owner has sent
// all or stopped answering, also when the read was cancelled.
bool read_selection(Atom selection, Atom target, Time time, std::size_t cap, double answer_seconds,
                    SelectionReceiver receiver, void* context, SelectionEnded ended = nullptr);

// The read for `context`, if any, calls no receiver: `context` is going away.
// Its `ended` is still called.
void cancel_selection_read(void* context);
