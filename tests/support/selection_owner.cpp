// A selection owner for paste tests, as clipboard tools answer:
//
//   selection_owner SELECTION incr BYTES [PIECE]  UTF8_STRING only, BYTES of "0123456789..." sent
//                                          incrementally (INCR) without announcing the size, in
//                                          pieces of PIECE bytes (64 KiB)
//   selection_owner SELECTION whole BYTES  UTF8_STRING only, BYTES of "0123456789..." in one piece
//   selection_owner SELECTION string TEXT  STRING only: TEXT's bytes as they are (ISO-8859-1)
//   selection_owner SELECTION endless BYTES  as incr, but BYTES over and over, never the last piece
//
// SELECTION is PRIMARY or CLIPBOARD. It prints "ready" once it owns the
// selection, "sent N" after each transfer it completed, and ends when it
// loses the selection or after a minute without requests. A new request
// for the text starts over.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/incr_sender.h"

namespace {

constexpr int IDLE_LIMIT_MS = 60 * 1000;

struct Owner {
    Display* display;
    Window window;
    Atom selection;
    Atom targets;
    Atom offered;   // UTF8_STRING or STRING
    bool incremental;
    std::size_t piece;
    std::string text;
    IncrTransfer transfer;
};

void answer(Owner& owner, const XSelectionRequestEvent& request)
{
    // Obsolete clients name no property: the target is the property then.
    const Atom property = request.property != None ? request.property : request.target;
    if (request.target == owner.targets) {
        const Atom offered[] = {owner.targets, owner.offered};
        XChangeProperty(owner.display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), 2);
        answer_selection_request(owner.display, request, property);
        return;
    }
    if (request.target != owner.offered) {
        answer_selection_request(owner.display, request, None);
        return;
    }
    if (!owner.incremental) {
        XChangeProperty(owner.display, request.requestor, property, owner.offered, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(owner.text.data()),
                        static_cast<int>(owner.text.size()));
        answer_selection_request(owner.display, request, property);
        std::printf("sent %zu\n", owner.text.size());
        std::fflush(stdout);
        return;
    }
    owner.transfer = start_incr(owner.display, request.requestor, property, owner.offered, owner.piece);
    answer_selection_request(owner.display, request, property);
}

int usage()
{
    std::fprintf(stderr, "usage: selection_owner PRIMARY|CLIPBOARD incr BYTES [PIECE] | whole BYTES | endless BYTES"
                         " | string TEXT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc >= 4 ? argv[2] : "";
    if ((argc != 4 && !(argc == 5 && mode == "incr"))
        || (mode != "incr" && mode != "whole" && mode != "string" && mode != "endless")) {
        return usage();
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "selection_owner: no display\n");
        return 1;
    }
    Owner owner{display,
                XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0),
                XInternAtom(display, argv[1], False),
                XInternAtom(display, "TARGETS", False),
                mode != "string" ? XInternAtom(display, "UTF8_STRING", False) : XA_STRING,
                mode == "incr" || mode == "endless",
                argc == 5 ? std::strtoul(argv[4], nullptr, 10) : INCR_PIECE_BYTES,
                {},
                {}};
    owner.text = mode != "string" ? digits(std::strtoul(argv[3], nullptr, 10)) : argv[3];
    XSetSelectionOwner(display, owner.selection, owner.window, CurrentTime);
    if (XGetSelectionOwner(display, owner.selection) != owner.window) {
        std::fprintf(stderr, "selection_owner: the selection could not be taken\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        if (XPending(display) == 0 && poll(&connection, 1, IDLE_LIMIT_MS) <= 0) {
            return 0;
        }
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionRequest) {
                answer(owner, event.xselectionrequest);
            } else if (event.type == PropertyNotify) {
                if (mode == "endless" && owner.transfer.sent == owner.text.size()) {
                    owner.transfer.sent = 0;   // over again: the empty last piece never comes
                }
                if (send_next_piece(display, owner.transfer, owner.text, event.xproperty)) {
                    std::printf("sent %zu\n", owner.transfer.sent);
                    std::fflush(stdout);
                }
            } else if (event.type == SelectionClear) {
                return 0;
            }
        }
    }
}
