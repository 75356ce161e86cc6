// The owner's side of a selection in the tests: answering a request, and
// sending a text incrementally (INCR) as clipboard tools and
// drag sources do for large texts: without announcing the size, in pieces
// (of 64 KiB unless told), each sent when the requestor has deleted the last.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <string>

struct IncrTransfer {
    Window requestor = None;
    Atom property = None;
    Atom type = None;
    std::size_t sent = 0;
    bool active = false;
    std::size_t piece = 0;
};

constexpr std::size_t INCR_PIECE_BYTES = 64 * 1024;

// `bytes` bytes of "0123456789" over and over.
std::string digits(std::size_t bytes);

// Tells the requestor of `request` that its conversion is done: the text is
// in `property`, or None when the owner refuses the target.
void answer_selection_request(Display* display, const XSelectionRequestEvent& request, Atom property);

// Puts the INCR property for `request` (the caller then sends the
// SelectionNotify) and watches the requestor for its deletions.
IncrTransfer start_incr(Display* display, Window requestor, Atom property, Atom type,
                        std::size_t piece = INCR_PIECE_BYTES);

// Sends the next piece of `text` when `event` is the requestor deleting the
// property; true when that was the empty piece that ends the transfer.
bool send_next_piece(Display* display, IncrTransfer& transfer, const std::string& text, const XPropertyEvent& event);
