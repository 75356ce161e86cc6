#include "host/fltk/selection_reader.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <X11/Xatom.h>

#include <algorithm>
#include <cstdio>

#include "host/text/utf8.h"
#include "host/report.h"

namespace {

// How long a whole read may take and how much it may drain: an owner that
// never sends its last piece cannot hold the reader, and so every later
// paste and drop, for as long as it sends. Far above a transfer of the
// largest texts anyone pastes, which take a second or two.
// The messages of cut_off name both.
constexpr double READ_SECONDS = 10.0;
constexpr std::size_t READ_BYTES = 64 * 1024 * 1024;

// The process's one reader: both windows' pastes and drops come through the
// one display, and FLTK's timeouts here carry their own data (cut_off's reason).
struct Reader {
    bool handling = false;  // its event handler is in FLTK's list
    Window window = None;   // the requestor: ours alone, never mapped
    Atom property = None;   // where owners put what they send
    Atom incr = None;
    bool active = false;    // a read or a drain is under way
    bool incremental = false;
    SelectionReceiver receiver = nullptr;   // null once the receiver has its bytes
    SelectionEnded ended = nullptr;
    void* context = nullptr;
    std::size_t cap = 0;
    double answer_seconds = SELECTION_ANSWER_SECONDS;
    std::size_t drained = 0;   // all bytes the owner sent, kept or not
    SelectionBytes read{};
};

Reader reader;

// 32-bit units of XGetWindowProperty for `bytes` bytes.
long units_for(std::size_t bytes)
{
    return static_cast<long>((bytes + 3) / 4);
}

// Hands the bytes to the receiver, unless it has them already or was cancelled.
void deliver(SelectionStatus status)
{
    const SelectionReceiver receiver = reader.receiver;
    reader.receiver = nullptr;
    if (receiver != nullptr) {
        reader.read.status = status;
        const SelectionBytes read = reader.read;
        reader.read.bytes.clear();
        receiver(read, reader.context);
    }
}

// The read is over; the receiver may start the next one, so what the end
// calls is taken first.
void end_read(SelectionStatus status)
{
    const SelectionEnded ended = reader.ended;
    void* const context = reader.context;
    reader.ended = nullptr;
    reader.active = false;
    deliver(status);
    if (ended != nullptr) {
        ended(context);
    }
}

void cut_off(void*);

void timed_out(void*)
{
    XDeleteProperty(fl_display, reader.window, reader.property);
    XFlush(fl_display);
    Fl::remove_timeout(cut_off);
    end_read(SelectionStatus::TIMED_OUT);
}

void restart_timeout()
{
    Fl::remove_timeout(timed_out);
    Fl::add_timeout(reader.answer_seconds, timed_out);
}

void finish(SelectionStatus status)
{
    Fl::remove_timeout(timed_out);
    Fl::remove_timeout(cut_off);
    end_read(status);
}

// The read has gone on too long (`why` says how): what was kept is what was
// read. The requestor window goes, so that the owner's further pieces reach
// no later read; the next read makes a new one.
void cut_off(void* why)
{
    const Atom selection = reader.read.selection;
    const char* const what = selection == XA_PRIMARY                                        ? "the selection"
                             : selection == XInternAtom(fl_display, "XdndSelection", False) ? "the drop"
                                                                                            : "the clipboard";
    report(std::string("the rest of ") + what + " is not read: its owner " + static_cast<const char*>(why));
    XDestroyWindow(fl_display, reader.window);
    XFlush(fl_display);
    reader.window = None;
    reader.read.cut = true;
    finish(SelectionStatus::READ);
}

// Appends up to the cap of what the property holds; false when it holds no
// bytes. `ended` tells an empty property: the end of an incremental transfer.
bool take_property(bool& ended)
{
    const std::size_t room = reader.cap - std::min(reader.cap, reader.read.bytes.size());
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int result = XGetWindowProperty(fl_display, reader.window, reader.property, 0, units_for(room), False,
                                          AnyPropertyType, &type, &format, &items, &after, &data);
    XDeleteProperty(fl_display, reader.window, reader.property);
    XFlush(fl_display);
    ended = result == Success && items == 0 && after == 0;
    const bool bytes = result == Success && type != None && (format == 8 || (items == 0 && after == 0));
    if (bytes) {
        reader.drained += items + after;
        const std::size_t kept = std::min<std::size_t>(items, room);
        reader.read.bytes.append(reinterpret_cast<const char*>(data), kept);
        reader.read.cut = reader.read.cut || after > 0 || items > kept;
        if (reader.read.type == None) {
            reader.read.type = type;
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return bytes;
}

void notified(const XSelectionEvent& event)
{
    if (reader.incremental || event.selection != reader.read.selection || event.target != reader.read.target) {
        return;   // an answer to an earlier request
    }
    if (event.property == None) {
        finish(SelectionStatus::NO_DATA);
        return;
    }
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(fl_display, reader.window, reader.property, 0, 0, False, AnyPropertyType, &type,
                           &format, &items, &after, &data) == Success &&
        type == reader.incr) {
        if (data != nullptr) {
            XFree(data);
        }
        // Deleting the INCR property asks for the first piece. Whatever size
        // it may announce is of no use: only the cap is kept.
        reader.incremental = true;
        XDeleteProperty(fl_display, reader.window, reader.property);
        XFlush(fl_display);
        restart_timeout();
        return;
    }
    if (data != nullptr) {
        XFree(data);
    }
    bool ended = false;
    finish(take_property(ended) ? SelectionStatus::READ : SelectionStatus::NO_DATA);
}

void next_piece()
{
    bool ended = false;
    if (!take_property(ended)) {
        finish(SelectionStatus::NO_DATA);
        return;
    }
    if (ended) {
        finish(SelectionStatus::READ);
        return;
    }
    if (reader.drained > READ_BYTES) {
        cut_off(const_cast<char*>("sent more than 64 MiB"));
        return;
    }
    restart_timeout();
    if (reader.receiver != nullptr && reader.read.bytes.size() >= reader.cap) {
        reader.read.cut = true;
        deliver(SelectionStatus::READ);
    }
}

// Takes every event for the requestor window, so that FLTK never sees them.
int take_event(void* event, void*)
{
    const XEvent& e = *static_cast<const XEvent*>(event);
    if (reader.window == None || e.xany.window != reader.window) {
        return 0;
    }
    if (!reader.active) {
        return 1;
    }
    if (e.type == SelectionNotify) {
        notified(e.xselection);
    } else if (e.type == PropertyNotify && reader.incremental && e.xproperty.atom == reader.property &&
               e.xproperty.state == PropertyNewValue) {
        next_piece();
    }
    return 1;
}

bool make_requestor()
{
    if (reader.window != None) {
        return true;
    }
    if (fl_display == nullptr) {
        return false;
    }
    if (!reader.handling) {
        reader.handling = true;
        Fl::add_system_handler(take_event, nullptr);
    }
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    reader.window = XCreateWindow(fl_display, RootWindow(fl_display, fl_screen), -10, -10, 1, 1, 0, 0, InputOnly,
                                  CopyFromParent, CWEventMask, &attributes);
    reader.property = XInternAtom(fl_display, "KESTRILON_SELECTION", False);
    reader.incr = XInternAtom(fl_display, "INCR", False);
    return reader.window != None;
}

}  // namespace

bool read_selection(Atom selection, Atom target, Time time, std::size_t cap, double answer_seconds,
                    SelectionReceiver receiver, void* context, SelectionEnded ended)
{
    if (reader.active || !make_requestor()) {
        return false;
    }
    reader.active = true;
    reader.incremental = false;
    reader.receiver = receiver;
    reader.ended = ended;
    reader.context = context;
    reader.cap = cap;
    reader.answer_seconds = answer_seconds;
    reader.drained = 0;
    reader.read = {SelectionStatus::NO_DATA, selection, target, None, {}, false};
    XDeleteProperty(fl_display, reader.window, reader.property);
    XConvertSelection(fl_display, selection, target, reader.property, reader.window, time);
    XFlush(fl_display);
    restart_timeout();
    Fl::add_timeout(READ_SECONDS, cut_off, const_cast<char*>("was still sending after 10 s"));
    return true;
}

void cancel_selection_read(void* context)
{
    if (reader.receiver != nullptr && reader.context == context) {
        reader.receiver = nullptr;
    }
}

std::string selection_text(const SelectionBytes& read)
{
    return read.type == XA_STRING ? latin1_to_utf8(read.bytes) : read.bytes;
}
