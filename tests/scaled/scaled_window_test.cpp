// The toolkit and the console at twice the size, as KESTRILONGUI_SCALE=2
// asks: the window, a gadget's rectangle with its bevel, a click on it, and
// the console's window. The factor is one per process, hence a test program
// of its own.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "host/dos/command_runner.h"
#include "host/exec/ports.h"
#include "platform/exec.h"
#include "tests/support/tools.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_windows.h"
#include "tests/support/xvfb.h"
#include "ui/layout.h"
#include "ui/toolkit/toolkit.h"

namespace {

using namespace std::chrono_literals;

constexpr int SCALE = 2;

// A screen on which both windows fit at twice the size: on a smaller one
// the consoles are made to fit at a lower factor.
struct Scaled : XvfbSuite {
    static void SetUpTestSuite()
    {
        setenv("KESTRILONGUI_SCALE", "2", 1);
        server = new XvfbServer;
        if (!server->start("1600x1200x24")) {
            delete server;
            server = nullptr;
        }
    }
};

// FLTK's grey ramp: the outer ring of a recessed bevel, its inner ring, and
// the light edge opposite.
constexpr unsigned long OUTER_DARK = 0x8A8A8A;
constexpr unsigned long INNER_DARK = 0x000000;
constexpr unsigned long LIGHT = 0xF5F5F5;
constexpr unsigned long BACKGROUND = 0xC0C0C0;
constexpr unsigned long FIELD = 0xFFFFFF;

TEST_F(Scaled, TheWindowAndItsGadgetsAreTwiceTheSize)
{
    ASSERT_NE(server, nullptr) << "Xvfb could not be started";
    Display* display = XOpenDisplay(server->display().c_str());
    ASSERT_NE(display, nullptr);
    Library* base = OpenLibrary(TOOLKIT_NAME, TOOLKIT_MIN_VERSION);
    ASSERT_NE(base, nullptr);
    ScreenContext* context = open_screen_context(base);
    ASSERT_NE(context, nullptr);
    ToolkitWindow* window = open_toolkit_window(base, context, &window_def);
    ASSERT_NE(window, nullptr);
    GadgetList* list = build_gadgets(base, context, gadget_table);
    ASSERT_NE(list, nullptr);
    show_gadgets(base, window, list);
    MsgPort* port = window->port;
    auto pump_for = [&](std::chrono::milliseconds time) {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
            port->pump(port, port->pump_context);
        }
    };
    Window xid = 0;
    for (int attempt = 0; attempt < 200 && xid == 0; ++attempt) {
        xid = viewable_window(display, "Kestrilon GUI");
        pump_for(20ms);
    }
    ASSERT_NE(xid, 0u) << "the window did not appear";
    // It maps where it is placed with its first frame drawn; it has settled once it has the focus.
    const auto settled = std::chrono::steady_clock::now() + 5s;
    while (!focus_within(display, xid) && std::chrono::steady_clock::now() < settled) {
        pump_for(10ms);
    }

    XWindowAttributes attributes;
    ASSERT_NE(XGetWindowAttributes(display, xid, &attributes), 0);
    EXPECT_EQ(attributes.x, 0);
    EXPECT_EQ(attributes.y, 0);
    EXPECT_EQ(attributes.width, 435 * SCALE);
    EXPECT_EQ(attributes.height, 230 * SCALE);

    // The file/dir field, 200/207/227/18 at 1x: each ring of its bevel two
    // pixels thick, the background just outside.
    const GadgetDef& field = gadget_table[GADGET_FILE_DIR];
    const int left = field.left * SCALE;
    const int top = field.top * SCALE;
    const int right = (field.left + field.width) * SCALE - 1;
    const int bottom = (field.top + field.height) * SCALE - 1;
    const int mid_y = (top + bottom) / 2;
    const int mid_x = left + 20;
    XImage* image = XGetImage(display, xid, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    struct Probe {
        int x, y;
        unsigned long colour;
    };
    const Probe probes[] = {
        {left - 1, mid_y, BACKGROUND}, {left, mid_y, OUTER_DARK}, {left + 1, mid_y, OUTER_DARK},
        {left + 2, mid_y, INNER_DARK}, {left + 3, mid_y, INNER_DARK}, {right, mid_y, LIGHT},
        {right + 1, mid_y, BACKGROUND}, {mid_x, top - 1, BACKGROUND}, {mid_x, top, OUTER_DARK},
        {mid_x, top + 3, INNER_DARK}, {mid_x, top + 4, FIELD}, {mid_x, bottom, LIGHT},
        {mid_x, bottom + 1, BACKGROUND},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(XGetPixel(image, p.x, p.y) & 0xFFFFFF, p.colour) << "at " << p.x << "," << p.y;
    }
    XDestroyImage(image);

    // A click in the middle of the start button's scaled rectangle presses it.
    const GadgetDef& start = gadget_table[GADGET_START];
    ASSERT_EQ(xdotool_click(server->display(), xid, (start.left + start.width / 2) * SCALE,
                            (start.top + start.height / 2) * SCALE),
              0);
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (port_empty(*port) && std::chrono::steady_clock::now() < end) {
        port->pump(port, port->pump_context);
    }
    ToolkitMessage* message = next_toolkit_message(base, port);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->msg_class, CLASS_GADGET);
    EXPECT_EQ(message->code, GADGET_START);
    reply_toolkit_message(base, message);

    hide_gadgets(base, list);
    release_gadgets(base, list);
    close_toolkit_window(base, window);
    close_screen_context(base, context);
    CloseLibrary(base);
    XCloseDisplay(display);
}

TEST_F(Scaled, TheConsoleIsTwiceTheSize)
{
    ASSERT_NE(server, nullptr) << "Xvfb could not be started";
    char pattern[] = "/tmp/kestrilon-scaled-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    {
        std::ofstream tool(folder + "/Kestrilon");
        tool << "#!/bin/sh\necho scanning\nexit 2\n";
    }
    chmod((folder + "/Kestrilon").c_str(), 0755);
    const char* old_path = std::getenv("PATH");
    const std::string kept_path = old_path != nullptr ? old_path : "";
    setenv("PATH", (folder + ":/usr/bin:/bin").c_str(), 1);
    XWindowAttributes seen = {};
    std::atomic<bool> ended{false};
    std::thread user([&] {
        Display* display = XOpenDisplay(server->display().c_str());
        ASSERT_NE(display, nullptr);
        // The run waits for this close, so the console is looked for as long
        // as the test may take: a loaded machine can take over 10 s to show it.
        const Window window = find_viewable_window(display, "KestrilonGUI", std::chrono::seconds(50));
        if (window != 0) {
            wait_until([&] {
                return XGetWindowAttributes(display, window, &seen) != 0 && seen.x == 0 && seen.y == 0
                       && seen.width == 640 * SCALE && seen.height == 250 * SCALE;
            });
            XGetWindowAttributes(display, window, &seen);
        }
        // The failed line's console waits to be closed, and so does the
        // failure summary at the runner's end: in that console, or in one of
        // its own when the close came first.
        while (window != 0 && !ended) {
            if (const Window shown = viewable_window(display, "KestrilonGUI")) {
                send_close_request(display, shown);
            }
            // The step between looks for the next console to close.
            std::this_thread::sleep_for(50ms);
        }
        XCloseDisplay(display);
    });
    Runner runner;
    EXPECT_EQ(run_command_line(runner, "Kestrilon -1 >CON:0/0/640/250/KestrilonGUI"), 0);
    release_runner(runner);
    ended = true;
    user.join();
    setenv("PATH", kept_path.c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    EXPECT_EQ(seen.x, 0);
    EXPECT_EQ(seen.y, 0);
    EXPECT_EQ(seen.width, 640 * SCALE);
    EXPECT_EQ(seen.height, 250 * SCALE);
}

}  // namespace
