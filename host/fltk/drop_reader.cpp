#include "host/fltk/drop_reader.h"

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <cstdio>
#include <string>

#include "host/fltk/fltk_internals.h"
#include "host/text/utf8.h"

const char* const DROP_TEXT_TYPES[] = {
    "text/plain;charset=UTF-8", "text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "STRING",
    "text/uri-list", nullptr,
};

namespace {

// What a widget of FLTK's own gets of a drop, as a paste.
constexpr std::size_t PLAIN_CAP = 64 * 1024;
// More types than anyone offers; XdndTypeList is read up to this many.
constexpr long MAX_TYPES = 256;

// The types of the drag under way, from its XdndEnter.
struct DropOffer {
    Window source = None;
    std::vector<Atom> types;
};

// The drop being read: one at a time, as a source waits for its end.
struct DropUnderWay {
    bool active = false;
    Window source = None;
    Window window = None;          // ours, that the drop came to
    Fl_Widget* widget = nullptr;   // watched: null once it is deleted
    DropTarget* target = nullptr;  // the widget, when it reads its drops itself
    bool taken = false;
};

// The reader's state. Both windows' drops come through the one display,
// so the process has one, which drop_reader.cpp hands to each step.
struct DropReader {
    DropOffer offer;
    DropUnderWay drop;
    bool installed = false;   // its event handler is in FLTK's list
};

Atom atom(const char* name)
{
    return XInternAtom(fl_display, name, False);
}

void note_offer(DropReader& reader, const XClientMessageEvent& enter)
{
    reader.offer.source = static_cast<Window>(enter.data.l[0]);
    reader.offer.types.clear();
    // Bit 0: more than three types, listed on the source's window.
    if ((enter.data.l[1] & 1) != 0) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(fl_display, reader.offer.source, atom("XdndTypeList"), 0, MAX_TYPES, False, XA_ATOM,
                               &type, &format, &items, &after, &data) == Success &&
            type == XA_ATOM && format == 32 && data != nullptr) {
            // Xlib hands 32-bit items over as longs.
            const auto* listed = reinterpret_cast<const long*>(data);
            reader.offer.types.assign(listed, listed + items);
        }
        if (data != nullptr) {
            XFree(data);
        }
    }
    if (reader.offer.types.empty()) {
        for (int i = 2; i <= 4; ++i) {
            if (enter.data.l[i] != None) {
                reader.offer.types.push_back(static_cast<Atom>(enter.data.l[i]));
            }
        }
    }
}

// XdndFinished: the source may let go of its data now.
void send_finished(Window source, Window window, bool taken)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = source;
    event.xclient.message_type = atom("XdndFinished");
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(window);
    event.xclient.data.l[1] = taken ? 1 : 0;
    event.xclient.data.l[2] = taken ? static_cast<long>(atom("XdndActionCopy")) : None;
    XSendEvent(fl_display, source, False, NoEventMask, &event);
    XFlush(fl_display);
}


// A widget of FLTK's own gets the text as FLTK would hand it over.
bool paste_plain(Fl_Widget& widget, const SelectionBytes& read)
{
    if (read.status == SelectionStatus::TIMED_OUT) {
        say_nothing_dropped("its source stopped answering");
        return false;
    }
    if (read.status == SelectionStatus::NO_DATA) {
        say_nothing_dropped("the drop holds no text");
        return false;
    }
    std::string text = read.type == XA_STRING ? latin1_to_utf8(read.bytes) : read.bytes;
    return deliver_paste(widget, text);
}

void received(const SelectionBytes& read, void* context)
{
    DropReader& reader = *static_cast<DropReader*>(context);
    if (reader.drop.widget == nullptr) {
        return;   // gone meanwhile
    }
    DropUnderWay& drop = reader.drop;
    drop.taken = drop.target != nullptr ? drop.target->take_drop(read) : paste_plain(*drop.widget, read);
}

void ended(void* context)
{
    DropReader& reader = *static_cast<DropReader*>(context);
    Fl::release_widget_pointer(reader.drop.widget);
    reader.drop.active = false;
    send_finished(reader.drop.source, reader.drop.window, reader.drop.taken);
}

void dropped(DropReader& reader, const XClientMessageEvent& message, Fl_Window& window)
{
    const Window source = static_cast<Window>(message.data.l[0]);
    const Time time = static_cast<Time>(message.data.l[2]);
    set_toolkit_event_time(time);
    if (reader.drop.active) {
        say_nothing_dropped("the last drop is still being read");
        send_finished(source, message.window, false);
        return;
    }
    // The widget under the pointer takes the release, as from FLTK.
    clear_event_text();
    Fl_Widget* const widget = Fl::handle(FL_DND_RELEASE, &window) != 0 ? Fl::belowmouse() : nullptr;
    if (widget == nullptr) {
        send_finished(source, message.window, false);
        return;
    }
    // A source may drop where the drag was refused (a disabled field), and
    // FLTK then hands the release to the widget that took the drag last,
    // elsewhere, or to the window, which passes it on to the focused widget:
    // only an enabled widget under the pointer takes a drop.
    if (widget == &window || !widget->active_r() || !Fl::event_inside(widget)) {
        say_nothing_dropped("nothing under the pointer takes it");
        fl_beep();
        send_finished(source, message.window, false);
        return;
    }
    static const std::vector<Atom> nothing_offered;
    const std::vector<Atom>& offered = reader.offer.source == source ? reader.offer.types : nothing_offered;
    auto* target = dynamic_cast<DropTarget*>(widget);
    DropWish wish{None, PLAIN_CAP};
    if (target != nullptr) {
        if (!target->wish_drop(offered, wish)) {
            send_finished(source, message.window, false);
            return;
        }
    } else if ((wish.type = first_offered(offered, DROP_TEXT_TYPES)) == None) {
        say_nothing_dropped("the drop holds no text");
        send_finished(source, message.window, false);
        return;
    }
    reader.drop = {true, source, message.window, widget, target, false};
    Fl::watch_widget_pointer(reader.drop.widget);
    if (!read_selection(atom("XdndSelection"), wish.type, time, wish.cap, wish.answer_seconds, received, &reader,
                        ended)) {
        Fl::release_widget_pointer(reader.drop.widget);
        reader.drop.active = false;
        say_nothing_dropped("the last paste is still being read");
        send_finished(source, message.window, false);
    }
}

// Takes XdndDrop for the process's windows before FLTK sees it; XdndEnter
// is looked at and left to FLTK, which answers the drag's positions.
int take_event(void* event, void* context)
{
    DropReader& reader = *static_cast<DropReader*>(context);
    const XEvent& e = *static_cast<const XEvent*>(event);
    if (e.type != ClientMessage || e.xclient.format != 32) {
        return 0;
    }
    Fl_Window* const window = fl_find(e.xclient.window);
    if (window == nullptr) {
        return 0;
    }
    if (e.xclient.message_type == atom("XdndEnter")) {
        note_offer(reader, e.xclient);
        return 0;
    }
    if (e.xclient.message_type == atom("XdndDrop")) {
        dropped(reader, e.xclient, *window);
        return 1;
    }
    return 0;
}

}  // namespace

void read_drops()
{
    static DropReader reader;
    if (!reader.installed) {
        reader.installed = true;
        Fl::add_system_handler(take_event, &reader);
    }
}

Atom first_offered(const std::vector<Atom>& offered, const char* const* names)
{
    for (const char* const* name = names; *name != nullptr; ++name) {
        const Atom wanted = atom(*name);
        for (const Atom type : offered) {
            if (type == wanted) {
                return wanted;
            }
        }
    }
    return None;
}

void say_nothing_dropped(const char* why)
{
    std::fprintf(stderr, "KestrilonGUI: nothing dropped: %s\n", why);
}
