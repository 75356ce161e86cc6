// A drag source for the tests, speaking XDND version 5 to one window:
//   xdnd_source WINDOW X Y TYPE TEXT
//   xdnd_source WINDOW X Y TYPE --incr BYTES
//   xdnd_source --drop-anyway WINDOW X Y TYPE TEXT
// drags TEXT (or BYTES of "0123456789...", sent incrementally without
// announcing the size, as large drags are), offered as the one type TYPE,
// to X,Y in WINDOW (its own coordinates) and drops it there. Exits 0 when
// the target took the drop and finished, 4 when it finished refusing it, 5
// when it finished while the incremental transfer was still under way, 1
// when it refused the drag (unless told to drop anyway), 2 when it did not answer in time, 3 on bad
// arguments or no display.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tests/support/incr_sender.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr long XDND_VERSION = 5;

struct Drag {
    Display* display;
    Window source;
    Window target;
    Atom type;
    std::string text;
    bool incremental;
    IncrTransfer transfer;
};

Atom atom(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}

void send(const Drag& drag, const char* message, long l1, long l2, long l3, long l4)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = drag.target;
    event.xclient.message_type = atom(drag.display, message);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(drag.source);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(drag.display, drag.target, False, NoEventMask, &event);
    XFlush(drag.display);
}

// Hands the text over for the target's requests of the drop's selection.
void serve(Drag& drag, const XSelectionRequestEvent& request)
{
    Atom answered = request.property;
    if (request.target == atom(drag.display, "TARGETS")) {
        const Atom offered[] = {drag.type};
        XChangeProperty(drag.display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), 1);
    } else if (request.target == drag.type && drag.incremental) {
        drag.transfer = start_incr(drag.display, request.requestor, request.property, drag.type);
    } else if (request.target == drag.type) {
        XChangeProperty(drag.display, request.requestor, request.property, drag.type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(drag.text.data()), static_cast<int>(drag.text.size()));
    } else {
        answered = None;
    }
    answer_selection_request(drag.display, request, answered);
}

// Waits for the client message `name` to the source, serving selection
// requests meanwhile; false when it did not come in time.
bool wait_for(Drag& drag, const char* name, XClientMessageEvent& message, std::chrono::seconds time)
{
    const Atom wanted = atom(drag.display, name);
    const auto end = Clock::now() + time;
    while (Clock::now() < end) {
        while (XPending(drag.display) > 0) {
            XEvent event;
            XNextEvent(drag.display, &event);
            if (event.type == SelectionRequest) {
                serve(drag, event.xselectionrequest);
            } else if (event.type == PropertyNotify) {
                send_next_piece(drag.display, drag.transfer, drag.text, event.xproperty);
            } else if (event.type == ClientMessage && event.xclient.message_type == wanted) {
                message = event.xclient;
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool anyway = argc > 1 && std::strcmp(argv[1], "--drop-anyway") == 0;
    if (anyway) {
        ++argv;
        --argc;
    }
    const bool incremental = argc == 7 && std::strcmp(argv[5], "--incr") == 0;
    if (argc != 6 && !incremental) {
        return 3;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 3;
    }
    Drag drag{display,
              XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0),
              static_cast<Window>(std::strtoul(argv[1], nullptr, 0)),
              atom(display, argv[4]),
              incremental ? digits(std::strtoul(argv[6], nullptr, 10)) : argv[5],
              incremental,
              {}};
    int root_x = 0;
    int root_y = 0;
    Window child = 0;
    XTranslateCoordinates(display, drag.target, DefaultRootWindow(display), std::atoi(argv[2]), std::atoi(argv[3]),
                          &root_x, &root_y, &child);
    XSetSelectionOwner(display, atom(display, "XdndSelection"), drag.source, CurrentTime);
    // Up to three types go in the enter message itself.
    send(drag, "XdndEnter", XDND_VERSION << 24, static_cast<long>(drag.type), 0, 0);
    send(drag, "XdndPosition", 0, (static_cast<long>(root_x) << 16) | root_y, CurrentTime,
         static_cast<long>(atom(display, "XdndActionCopy")));
    XClientMessageEvent status = {};
    if (!wait_for(drag, "XdndStatus", status, std::chrono::seconds(5))) {
        return 2;
    }
    if ((status.data.l[1] & 1) == 0 && !anyway) {
        send(drag, "XdndLeave", 0, 0, 0, 0);
        return 1;
    }
    send(drag, "XdndDrop", 0, CurrentTime, 0, 0);
    // A large text takes its time, the more so in a sanitized build.
    XClientMessageEvent finished = {};
    int result = 2;
    if (wait_for(drag, "XdndFinished", finished, std::chrono::seconds(40))) {
        result = drag.transfer.active ? 5 : (finished.data.l[1] & 1) != 0 ? 0 : 4;
    }
    XCloseDisplay(display);
    return result;
}
