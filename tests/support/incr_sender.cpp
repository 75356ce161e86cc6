#include "tests/support/incr_sender.h"

#include <algorithm>

std::string digits(std::size_t bytes)
{
    std::string text;
    text.reserve(bytes);
    for (std::size_t i = 0; i < bytes; ++i) {
        text.push_back(static_cast<char>('0' + i % 10));
    }
    return text;
}

void answer_selection_request(Display* display, const XSelectionRequestEvent& request, Atom property)
{
    XSelectionEvent notify = {};
    notify.type = SelectionNotify;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    notify.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&notify));
    XFlush(display);
}

IncrTransfer start_incr(Display* display, Window requestor, Atom property, Atom type, std::size_t piece)
{
    // INCR with no items: the size is not announced.
    XSelectInput(display, requestor, PropertyChangeMask);
    XChangeProperty(display, requestor, property, XInternAtom(display, "INCR", False), 32, PropModeReplace, nullptr,
                    0);
    return {requestor, property, type, 0, true, piece};
}

bool send_next_piece(Display* display, IncrTransfer& transfer, const std::string& text, const XPropertyEvent& event)
{
    if (!transfer.active || event.window != transfer.requestor || event.atom != transfer.property ||
        event.state != PropertyDelete) {
        return false;
    }
    const std::size_t piece = std::min(transfer.piece, text.size() - transfer.sent);
    XChangeProperty(display, transfer.requestor, transfer.property, transfer.type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data() + transfer.sent), static_cast<int>(piece));
    XFlush(display);
    transfer.sent += piece;
    if (piece > 0) {
        return false;
    }
    XSelectInput(display, transfer.requestor, NoEventMask);
    transfer.active = false;
    return true;
}
