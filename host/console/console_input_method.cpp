#include "host/console/console_input_method.h"

#include <FL/Fl.H>
#include <X11/Xutil.h>

#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstring>

#include "host/fltk/fltk_internals.h"
#include "host/text/utf8.h"

namespace {

// Styles in the order preferred: the input method shows what is being
// composed in a window of its own, or needs no window at all.
constexpr XIMStyle WANTED_STYLES[] = {XIMPreeditNothing | XIMStatusNothing, XIMPreeditNone | XIMStatusNone};

// What is typed into a console can be any text: the lookup holds a long
// commit of an input method too.
constexpr int LOOKUP_BYTES = 64;

ConsoleXWindow* console_of(InputMethodAway& away, Window xid)
{
    std::vector<ConsoleXWindow>& windows = away.windows;
    const auto found =
        std::find_if(windows.begin(), windows.end(), [&](const ConsoleXWindow& console) { return console.xid == xid; });
    return found == windows.end() ? nullptr : &*found;
}

XIMStyle chosen_style(XIM method)
{
    XIMStyles* styles = nullptr;
    if (XGetIMValues(method, XNQueryInputStyle, &styles, nullptr) != nullptr || styles == nullptr) {
        return 0;
    }
    XIMStyle chosen = 0;
    for (const XIMStyle wanted : WANTED_STYLES) {
        for (unsigned short i = 0; i < styles->count_styles && chosen == 0; ++i) {
            chosen = styles->supported_styles[i] == wanted ? wanted : 0;
        }
        if (chosen != 0) {
            break;
        }
    }
    XFree(styles);
    return chosen;
}

// The input method reads in UTF-8 whatever the program's locale: in the
// POSIX locale its Compose table would be ISO-8859-1's, without the euro
// sign or the dashes. The locale is the program's again at once.
XIM open_method()
{
    const char* codeset = nl_langinfo(CODESET);
    if (codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0) {
        return XOpenIM(fl_display, nullptr, nullptr, nullptr);
    }
    const char* current = setlocale(LC_CTYPE, nullptr);
    const std::string kept = current != nullptr ? current : "C";
    XIM method = nullptr;
    if (setlocale(LC_CTYPE, "C.UTF-8") != nullptr && XSupportsLocale() && XSetLocaleModifiers("") != nullptr) {
        method = XOpenIM(fl_display, nullptr, nullptr, nullptr);
    }
    setlocale(LC_CTYPE, kept.c_str());
    return method != nullptr ? method : XOpenIM(fl_display, nullptr, nullptr, nullptr);
}

// The window's own input context; null when there is no input method.
XIC open_context(InputMethodAway& away, Window xid)
{
    if (!away.method_tried) {
        away.method_tried = true;
        away.method = open_method();
    }
    const XIMStyle style = away.method != nullptr ? chosen_style(away.method) : 0;
    if (style == 0) {
        return nullptr;
    }
    XIC context = XCreateIC(away.method, XNInputStyle, style, XNClientWindow, xid, XNFocusWindow, xid, nullptr);
    if (context == nullptr) {
        return nullptr;
    }
    // The input method may need events of its own on the window (key releases).
    long wanted = 0;
    if (XGetICValues(context, XNFilterEvents, &wanted, nullptr) == nullptr && wanted != 0) {
        XWindowAttributes attributes = {};
        XGetWindowAttributes(fl_display, xid, &attributes);
        XSelectInput(fl_display, xid, attributes.your_event_mask | wanted);
    }
    return context;
}

// The press's symbol and text, by the console's context or, without one,
// by the plain lookup (ISO-8859-1 only).
LookedUpKey look_up(const ConsoleXWindow& console, XKeyEvent& event)
{
    LookedUpKey key;
    key.valid = true;
    char text[LOOKUP_BYTES];
    if (console.context == nullptr) {
        const int length = XLookupString(&event, text, sizeof text, &key.symbol, nullptr);
        key.text = latin1_to_utf8(std::string_view(text, static_cast<std::size_t>(std::max(length, 0))));
        return key;
    }
    Status status = 0;
    int length = Xutf8LookupString(console.context, &event, text, sizeof text, &key.symbol, &status);
    std::string longer;
    if (status == XBufferOverflow) {
        longer.resize(static_cast<std::size_t>(length));
        length = Xutf8LookupString(console.context, &event, longer.data(), length, &key.symbol, &status);
    }
    if (status == XLookupChars || status == XLookupBoth) {
        key.text = longer.empty() ? std::string(text, static_cast<std::size_t>(length)) : longer.substr(0, static_cast<std::size_t>(length));
    }
    if (status != XLookupKeySym && status != XLookupBoth) {
        key.symbol = 0;
    }
    return key;
}

// Hands a console's focus and key presses to FLTK with FLTK's input context
// out of sight; a key press is looked up by the console's own first, and
// one that its input method takes (a dead key, a Compose sequence, text
// being composed) goes no further. A key's release goes to the input method
// only: the console has no use for it, and FLTK, to tell a key's repeat,
// would take the press after it from the queue itself, past this lookup.
int handle_console_event(void* event, void* data)
{
    XEvent& xevent = *static_cast<XEvent*>(event);
    auto& away = *static_cast<InputMethodAway*>(data);
    if (xevent.type != FocusIn && xevent.type != FocusOut && xevent.type != KeyPress && xevent.type != KeyRelease) {
        return 0;
    }
    ConsoleXWindow* console = console_of(away, xevent.xany.window);
    if (console == nullptr) {
        return 0;
    }
    if (console->context != nullptr) {
        if (xevent.type == FocusIn) {
            XSetICFocus(console->context);
        } else if (xevent.type == FocusOut) {
            XUnsetICFocus(console->context);
        }
        if (XFilterEvent(&xevent, None) != 0) {
            return 1;
        }
    }
    if (xevent.type == KeyRelease) {
        return 1;
    }
    if (xevent.type == KeyPress) {
        away.key = look_up(*console, xevent.xkey);
    }
    const XIC kept = toolkit_input_context();
    set_toolkit_input_context(nullptr);
    fl_handle(xevent);
    set_toolkit_input_context(kept);
    away.key = LookedUpKey{};
    return 1;
}

}  // namespace

void keep_input_method_away(InputMethodAway& away, Fl_Window& window)
{
    std::vector<ConsoleXWindow>& windows = away.windows;
    if (windows.empty()) {
        Fl::add_system_handler(handle_console_event, &away);
    }
    const Window xid = fl_xid(&window);
    windows.push_back({&window, xid, open_context(away, xid)});
}

void forget_console_window(InputMethodAway& away, Fl_Window& window)
{
    std::vector<ConsoleXWindow>& windows = away.windows;
    for (const ConsoleXWindow& console : windows) {
        if (console.widget == &window && console.context != nullptr) {
            XDestroyIC(console.context);
        }
    }
    std::erase_if(windows, [&](const ConsoleXWindow& console) { return console.widget == &window; });
    if (windows.empty()) {
        Fl::remove_system_handler(handle_console_event);
    }
}
