/*
 * Runs a private Xvfb, and openbox when asked, as child processes of the test program. Starting
 * the server blocks on a pipe until Xvfb reports its display number, which then goes into DISPLAY
 * and display_. Starting the window manager needs that display_, and polls over a connection of
 * its own until a probe window is framed. Stopping, which the destructor also does, goes by the
 * two stored pids, where -1 means no child to end. The suite fixture keeps one such server for all
 * its tests.
 */
#include "tests/support/xvfb.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

// The window that `property` of `window` names, or None.
Window named_window(Display* display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    Window named = None;
    // A property of another type than WINDOW comes back with zero items, so it counts as naming
    // nothing.
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &items, &left,
                           &data) == Success && data != nullptr && items == 1) {
        // Xlib hands format 32 data over as longs, the size of a Window, so one item is read as a
        // whole Window.
        named = *reinterpret_cast<Window*>(data);
    }
    // Xlib may allocate a buffer even for an empty property, so it is freed whether or not the
    // value was used.
    if (data != nullptr) {
        XFree(data);
    }
    return named;
}

// A window manager names its check window on the root window once it has
// taken the screen, and the check window names itself.
bool screen_is_managed(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Window named = named_window(display, DefaultRootWindow(display), check);
    return named != None && named_window(display, named, check) == named;
}

// Whether the window manager takes on a window mapped now: it reparents it
// into a frame. Openbox names its check window before it is ready, and a
// window mapped in between is never taken on, so a probe window tells.
bool takes_on_new_windows(Display* display, std::chrono::milliseconds limit)
{
    const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // Selected before the window is mapped, so that a quick reparenting cannot be missed.
    XSelectInput(display, probe, StructureNotifyMask);
    XMapWindow(display, probe);
    XFlush(display);
    const auto end = std::chrono::steady_clock::now() + limit;
    bool framed = false;
    XEvent event;
    while (!framed && std::chrono::steady_clock::now() < end) {
        if (XCheckTypedWindowEvent(display, probe, ReparentNotify, &event) != 0) {
            // Being reparented to the root is no frame, so only another parent counts.
            framed = event.xreparent.parent != DefaultRootWindow(display);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    XDestroyWindow(display, probe);
    // Waits until the server has handled the destruction, so the probe is gone before a caller
    // looks at the screen's windows.
    XSync(display, False);
    return framed;
}

}  // namespace

XvfbServer::~XvfbServer()
{
    stop();
}

bool XvfbServer::start(const char* screen)
{
    int fds[2];
    if (pipe(fds) != 0) {
        return false;
    }
    pid_ = fork();
    if (pid_ < 0) {
        return false;
    }
    if (pid_ == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        // With -displayfd Xvfb picks a free display number and writes it to the pipe; -noreset
        // keeps it from resetting when its last client leaves, as happens between tests.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // While the parent held this end open, a failed Xvfb would never show as end of file and the
    // read below would hang.
    close(fds[1]);
    // Xvfb writes its display number once it accepts connections.
    char number[32] = {};
    std::size_t used = 0;
    // The number may arrive in pieces. At most 31 of the 32 bytes are filled, so the text stays
    // terminated.
    while (used < sizeof number - 1) {
        const ssize_t n = read(fds[0], number + used, sizeof number - 1 - used);
        if (n <= 0) {
            break;
        }
        used += static_cast<std::size_t>(n);
        if (std::memchr(number, '\n', used) != nullptr) {
            break;
        }
    }
    close(fds[0]);
    if (used == 0) {
        stop();
        return false;
    }
    // For example, "99\n" becomes "99", and the display ":99".
    number[std::strcspn(number, "\n")] = '\0';
    display_ = std::string(":") + number;
    setenv("DISPLAY", display_.c_str(), 1);
    return true;
}

bool XvfbServer::start_window_manager()
{
    char home[] = "/tmp/kestrilon-wm-XXXXXX";
    if (display_.empty() || mkdtemp(home) == nullptr) {
        return false;
    }
    // Kept before the fork, so that stop() removes the folder even when a later step fails.
    window_manager_home_ = home;
    window_manager_ = fork();
    if (window_manager_ < 0) {
        return false;
    }
    if (window_manager_ == 0) {
        setenv("HOME", home, 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_CACHE_HOME");
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    Display* display = XOpenDisplay(display_.c_str());
    if (display == nullptr) {
        return false;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool managed = false;
    while (!managed && std::chrono::steady_clock::now() < end) {
        // Zero means still running. Otherwise the child is reaped already, and its pid is cleared
        // so that stop() does not signal a process that has since got the same number.
        if (waitpid(window_manager_, nullptr, WNOHANG) != 0) {
            window_manager_ = -1;   // it ended: openbox is missing, or another manager runs
            break;
        }
        if (screen_is_managed(display)) {
            // A probe that is not framed within its half second leads to another round with a new
            // probe, until the ten seconds are over.
            managed = takes_on_new_windows(display, std::chrono::milliseconds(500));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    XCloseDisplay(display);
    return managed;
}

void XvfbServer::stop()
{
    // The window manager is a client of the server, so it ends first; its folder goes once it can
    // no longer write there.
    if (window_manager_ > 0) {
        kill(window_manager_, SIGTERM);
        waitpid(window_manager_, nullptr, 0);
        window_manager_ = -1;
    }
    if (!window_manager_home_.empty()) {
        // The error code overload reports a failed removal without throwing, which matters because
        // the destructor comes through here.
        std::error_code ignored;
        std::filesystem::remove_all(window_manager_home_, ignored);
        window_manager_home_.clear();
    }
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

XvfbServer* XvfbSuite::server = nullptr;

void XvfbSuite::SetUpTestSuite()
{
    server = new XvfbServer;
    if (!server->start()) {
        // Back to null, which is how a test can tell that there is no server.
        delete server;
        server = nullptr;
    }
}

void XvfbSuite::TearDownTestSuite()
{
    delete server;
    server = nullptr;
}
