#include "bench/watch.h"

#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace {

constexpr double SHOW_LIMIT_MS = 10000;
constexpr double CLOSE_LIMIT_MS = 10000;
constexpr double RUN_LIMIT_MS = 120000;
constexpr double SETTLE_LIMIT_MS = 3000;
// A window's first drawing has ended when nothing has been drawn into it for
// this long. Moving the window into place counts as drawing, so the click
// on a quiet window lands where it is aimed.
constexpr double QUIET_MS = 100;
// The all-tests floor's windows: the size and title of a console, with one
// line of text such as the console's command line.
constexpr unsigned FLOOR_CONSOLE_WIDTH = 640;
constexpr unsigned FLOOR_CONSOLE_HEIGHT = 250;
constexpr char FLOOR_CONSOLE_TITLE[] = "KestrilonGUI";
constexpr char FLOOR_CONSOLE_LINE[] = "Kestrilon -1 -a -s -f -o -v \"Libs:\" >CON:0/0/640/250/KestrilonGUI";

// Windows of ended clients vanish under the watcher's requests; those
// errors are expected. Only the check for another window manager looks.
bool access_refused = false;

int note_error(Display*, XErrorEvent* error)
{
    access_refused = access_refused || error->error_code == BadAccess;
    return 0;
}

struct TopLevel {
    Window window = 0;
    Damage damage = 0;
    double created_ms = 0;
    double mapped_ms = 0;
    double exposed_ms = 0;
    double drawn_ms = 0;  // the latest drawing into it (or a subwindow)
};

// What one measured process has shown: its top-level windows in the order of
// their map requests, the first being its main window.
struct Session {
    std::map<Window, double> created;
    std::vector<TopLevel> windows;
    std::map<Window, std::size_t> expose_owner;  // a watched window -> its top level in `windows`
};

TopLevel* top_level(Session& session, Window window)
{
    for (TopLevel& top : session.windows) {
        if (top.window == window) {
            return &top;
        }
    }
    return nullptr;
}

// Expose goes to the windows that are actually uncovered: with Tk those are
// the children inside the top level, so the whole tree is watched.
void watch_exposures(Watcher& watcher, Session& session, Window window, std::size_t owner)
{
    XSelectInput(watcher.display, window, ExposureMask);
    session.expose_owner[window] = owner;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(watcher.display, window, &root, &parent, &children, &count) == 0) {
        return;
    }
    for (unsigned i = 0; i < count; ++i) {
        watch_exposures(watcher, session, children[i], owner);
    }
    if (children != nullptr) {
        XFree(children);
    }
}

void handle_event(Watcher& watcher, Session& session, XEvent& event, double now)
{
    switch (event.type) {
    case CreateNotify:
        if (event.xcreatewindow.parent == watcher.root) {
            watcher.live.insert(event.xcreatewindow.window);
            session.created[event.xcreatewindow.window] = now;
        }
        break;
    case DestroyNotify:
        watcher.live.erase(event.xdestroywindow.window);
        break;
    case MapRequest: {
        const Window window = event.xmaprequest.window;
        const auto created = session.created.find(window);
        if (created != session.created.end() && top_level(session, window) == nullptr) {
            const Damage damage = XDamageCreate(watcher.display, window, XDamageReportNonEmpty);
            session.windows.push_back({window, damage, created->second, 0, 0, 0});
            watch_exposures(watcher, session, window, session.windows.size() - 1);
        }
        XMapWindow(watcher.display, window);
        XFlush(watcher.display);
        break;
    }
    case ConfigureRequest: {
        const XConfigureRequestEvent& request = event.xconfigurerequest;
        XWindowChanges changes = {request.x,     request.y,     request.width, request.height,
                                  request.border_width, request.above, request.detail};
        XConfigureWindow(watcher.display, request.window, static_cast<unsigned>(request.value_mask), &changes);
        XFlush(watcher.display);
        break;
    }
    case MapNotify:
        if (TopLevel* top = top_level(session, event.xmap.window); top != nullptr && top->mapped_ms == 0) {
            top->mapped_ms = now;
        }
        break;
    case Expose: {
        const auto owner = session.expose_owner.find(event.xexpose.window);
        if (owner != session.expose_owner.end() && session.windows[owner->second].exposed_ms == 0) {
            session.windows[owner->second].exposed_ms = now;
        }
        break;
    }
    default:
        if (event.type == watcher.damage_event_base + XDamageNotify) {
            const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
            for (TopLevel& top : session.windows) {
                if (top.damage == notify.damage) {
                    top.drawn_ms = now;
                }
            }
            // Emptied again, the damage reports the next drawing too.
            XDamageSubtract(watcher.display, notify.damage, None, None);
        }
        break;
    }
}

void handle_pending(Watcher& watcher, Session& session)
{
    while (XPending(watcher.display) > 0) {
        XEvent event;
        XNextEvent(watcher.display, &event);
        handle_event(watcher, session, event, now_ms());
    }
}

enum class Until { SHOWN, ENDED };
enum class Waited { REACHED, ENDED, TIMED_OUT };

bool main_window_shown(const Session& session)
{
    return !session.windows.empty() && session.windows[0].exposed_ms != 0;
}

// Serves the display until the main window is shown or the child has ended
// (whichever `until` asks for), or `deadline`. `ended_ms` is when the end was
// seen.
Waited wait_for(Watcher& watcher, Session& session, const Child& child, Until until, double deadline,
                double& ended_ms)
{
    for (;;) {
        handle_pending(watcher, session);
        if (until == Until::SHOWN && main_window_shown(session)) {
            return Waited::REACHED;
        }
        const double left = deadline - now_ms();
        if (left <= 0) {
            return Waited::TIMED_OUT;
        }
        pollfd fds[2] = {{ConnectionNumber(watcher.display), POLLIN, 0}, {child.pidfd, POLLIN, 0}};
        poll(fds, 2, static_cast<int>(std::ceil(left)));
        if ((fds[1].revents & POLLIN) != 0) {
            ended_ms = now_ms();
            handle_pending(watcher, session);
            if (until == Until::SHOWN && main_window_shown(session)) {
                return Waited::REACHED;
            }
            return until == Until::ENDED ? Waited::REACHED : Waited::ENDED;
        }
    }
}

double latest_change(const TopLevel& top)
{
    return std::max(top.exposed_ms, top.drawn_ms);
}

// Serves the display until the main window has been quiet for QUIET_MS
// since its first Expose and its latest drawing: REACHED, or ENDED when the
// child ended first, TIMED_OUT when it would not be quiet by `limit`.
Waited wait_until_drawn(Watcher& watcher, Session& session, const Child& child, double limit)
{
    for (;;) {
        const double last = latest_change(session.windows[0]);
        if (last + QUIET_MS > limit) {
            return Waited::TIMED_OUT;
        }
        double ended_ms = 0;
        if (wait_for(watcher, session, child, Until::ENDED, last + QUIET_MS, ended_ms) == Waited::REACHED) {
            return Waited::ENDED;
        }
        if (latest_change(session.windows[0]) == last) {
            return Waited::REACHED;
        }
    }
}

// The watcher's damage records go with the session; those of windows that
// are gone went with them, and the error for them is ignored.
void end_session(Watcher& watcher, Session& session)
{
    for (const TopLevel& top : session.windows) {
        XDamageDestroy(watcher.display, top.damage);
    }
    XFlush(watcher.display);
}

// Waits until the windows of earlier measurements are gone, so that every
// window created from now on belongs to the next process.
void settle(Watcher& watcher)
{
    Session discarded;
    XSync(watcher.display, False);
    const double deadline = now_ms() + SETTLE_LIMIT_MS;
    while (!watcher.live.empty() && now_ms() < deadline) {
        handle_pending(watcher, discarded);
        if (watcher.live.empty()) {
            break;
        }
        pollfd fd = {ConnectionNumber(watcher.display), POLLIN, 0};
        poll(&fd, 1, 50);
    }
    handle_pending(watcher, discarded);
}

void request_close(Watcher& watcher, Window window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = watcher.wm_protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(watcher.wm_delete_window);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(watcher.display, window, False, NoEventMask, &event);
    XFlush(watcher.display);
}

// Moves the pointer onto (x, y) of `window`, wherever the window is when the
// server gets there, and clicks the first button there, as a person would.
void click(Watcher& watcher, Window window, int x, int y)
{
    XWarpPointer(watcher.display, None, window, 0, 0, 0, 0, x, y);
    XTestFakeButtonEvent(watcher.display, 1, True, CurrentTime);
    XTestFakeButtonEvent(watcher.display, 1, False, CurrentTime);
    XFlush(watcher.display);
}

// Starts the child and waits for its main window to be shown and drawn:
// SHOWN, or why not (the child then reaped).
Outcome start_and_show(Watcher& watcher, Launcher& launcher, Session& session, const Strings& argv,
                       const Strings& env, Child& child, Ended& ended)
{
    settle(watcher);
    if (!spawn_child(launcher, argv, env, child)) {
        return Outcome::NOT_STARTED;
    }
    double ended_ms = 0;
    const double limit = child.started_ms + SHOW_LIMIT_MS;
    Waited waited = wait_for(watcher, session, child, Until::SHOWN, limit, ended_ms);
    if (waited == Waited::REACHED) {
        waited = wait_until_drawn(watcher, session, child, limit);
    }
    switch (waited) {
    case Waited::REACHED:
        return Outcome::SHOWN;
    case Waited::ENDED:
        ended = reap_child(launcher, child);
        return Outcome::NOT_OPENED;
    case Waited::TIMED_OUT:
        break;
    }
    ended = kill_child(launcher, child);
    return Outcome::TIMED_OUT;
}

// Serves the display until `client` has an Expose for `window` or `deadline`.
bool wait_for_expose(Watcher& watcher, Session& session, Display* client, Window window, double deadline)
{
    for (;;) {
        handle_pending(watcher, session);
        while (XPending(client) > 0) {
            XEvent event;
            XNextEvent(client, &event);
            if (event.type == Expose && event.xexpose.window == window) {
                return true;
            }
        }
        const double left = deadline - now_ms();
        if (left <= 0) {
            return false;
        }
        pollfd fds[2] = {{ConnectionNumber(watcher.display), POLLIN, 0}, {ConnectionNumber(client), POLLIN, 0}};
        poll(fds, 2, static_cast<int>(std::ceil(left)));
    }
}

}  // namespace

double measure_floor_consoles(Watcher& watcher, Display* client, int count)
{
    settle(watcher);
    Session session;
    const int screen = DefaultScreen(client);
    const double started = now_ms();
    bool shown = true;
    for (int i = 0; shown && i < count; ++i) {
        const Window window = XCreateSimpleWindow(client, RootWindow(client, screen), 0, 0, FLOOR_CONSOLE_WIDTH,
                                                  FLOOR_CONSOLE_HEIGHT, 0, BlackPixel(client, screen),
                                                  WhitePixel(client, screen));
        XStoreName(client, window, FLOOR_CONSOLE_TITLE);
        XSelectInput(client, window, ExposureMask);
        XMapWindow(client, window);
        shown = wait_for_expose(watcher, session, client, window, now_ms() + SHOW_LIMIT_MS);
        if (shown) {
            XDrawString(client, window, DefaultGC(client, screen), 4, 14, FLOOR_CONSOLE_LINE,
                        static_cast<int>(std::strlen(FLOOR_CONSOLE_LINE)));
        }
        XDestroyWindow(client, window);
        XSync(client, False);
    }
    const double ms = now_ms() - started;
    handle_pending(watcher, session);
    end_session(watcher, session);
    return shown ? ms : -1;
}

bool open_watcher(const std::string& display_name, Watcher& watcher, std::string& reason)
{
    watcher.display = XOpenDisplay(display_name.c_str());
    if (watcher.display == nullptr) {
        reason = "cannot open display " + display_name;
        return false;
    }
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(watcher.display, &event_base, &error_base, &major, &minor)) {
        reason = "display " + display_name + " has no XTest extension";
        close_watcher(watcher);
        return false;
    }
    if (!XDamageQueryExtension(watcher.display, &watcher.damage_event_base, &error_base)) {
        reason = "display " + display_name + " has no DAMAGE extension";
        close_watcher(watcher);
        return false;
    }
    watcher.root = DefaultRootWindow(watcher.display);
    watcher.wm_protocols = XInternAtom(watcher.display, "WM_PROTOCOLS", False);
    watcher.wm_delete_window = XInternAtom(watcher.display, "WM_DELETE_WINDOW", False);
    XSetErrorHandler(note_error);
    access_refused = false;
    XSelectInput(watcher.display, watcher.root, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(watcher.display, False);
    if (access_refused) {
        reason = "display " + display_name + " has a window manager already; the bench needs one without";
        close_watcher(watcher);
        return false;
    }
    return true;
}

void close_watcher(Watcher& watcher)
{
    if (watcher.display != nullptr) {
        XCloseDisplay(watcher.display);
        watcher.display = nullptr;
    }
}

WindowRun measure_window(Watcher& watcher, Launcher& launcher, const Strings& argv, const Strings& env)
{
    WindowRun run;
    Session session;
    Child child;
    run.outcome = start_and_show(watcher, launcher, session, argv, env, child, run.ended);
    if (run.outcome != Outcome::SHOWN) {
        end_session(watcher, session);
        return run;
    }
    const TopLevel main_window = session.windows[0];
    run.mapped_ms = main_window.mapped_ms - child.started_ms;
    run.shown_ms = main_window.exposed_ms - child.started_ms;
    run.drawn_ms = std::max(main_window.exposed_ms, main_window.drawn_ms) - child.started_ms;
    request_close(watcher, main_window.window);
    const double closed = now_ms();
    double ended_ms = 0;
    if (wait_for(watcher, session, child, Until::ENDED, closed + CLOSE_LIMIT_MS, ended_ms) != Waited::REACHED) {
        run.ended = kill_child(launcher, child);
        run.outcome = Outcome::NOT_CLOSED;
    } else {
        run.close_ms = ended_ms - closed;
        run.ended = reap_child(launcher, child);
    }
    end_session(watcher, session);
    return run;
}

AllTestsRun measure_all_tests(Watcher& watcher, Launcher& launcher, const Strings& argv, const Strings& env, int x,
                              int y)
{
    AllTestsRun run;
    Session session;
    Child child;
    run.outcome = start_and_show(watcher, launcher, session, argv, env, child, run.ended);
    if (run.outcome != Outcome::SHOWN) {
        end_session(watcher, session);
        return run;
    }
    click(watcher, session.windows[0].window, x, y);
    const double clicked = now_ms();
    double ended_ms = 0;
    if (wait_for(watcher, session, child, Until::ENDED, clicked + RUN_LIMIT_MS, ended_ms) != Waited::REACHED) {
        run.ended = kill_child(launcher, child);
        run.outcome = Outcome::RUN_TIMED_OUT;
        end_session(watcher, session);
        return run;
    }
    run.run_ms = ended_ms - clicked;
    run.ended = reap_child(launcher, child);
    end_session(watcher, session);
    for (std::size_t i = 1; i < session.windows.size(); ++i) {
        const TopLevel& console = session.windows[i];
        if (console.exposed_ms != 0) {
            ++run.consoles;
            run.consoles_ms += console.exposed_ms - console.created_ms;
        }
    }
    return run;
}
