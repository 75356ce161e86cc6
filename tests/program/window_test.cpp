// The program file with its toolkit library in a private X server: the
// window it opens, and where it finds (or misses) the library.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/expected_icon.h"
#include "tests/support/processes.h"
#include "tests/support/tools.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_windows.h"
#include "tests/support/xvfb.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ProgramWindow : public XvfbSuite {
protected:
    void SetUp() override
    {
        ASSERT_NE(server, nullptr) << "Xvfb could not be started";
        display_ = XOpenDisplay(server->display().c_str());
        ASSERT_NE(display_, nullptr);
        char pattern[] = "/tmp/kestrilon-window-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }

    void TearDown() override
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Starts `program` with the test's display, in `cwd`; its standard error
    // goes to `error_file` when one is named. With a `shell_prefix` it starts
    // through /bin/sh, which runs that first and then execs the program;
    // `extra_env` is added to the environment.
    void start(const std::string& program, const std::string& cwd, const std::string& error_file = {},
               const std::string& shell_prefix = "", std::string extra_env = "")
    {
        std::vector<char*> env;
        for (char** e = environ; *e != nullptr; ++e) {
            env.push_back(*e);
        }
        if (!extra_env.empty()) {
            env.push_back(extra_env.data());
        }
        env.push_back(nullptr);
        std::string path = program;
        std::string shell = "/bin/sh";
        std::string dash_c = "-c";
        std::string script = shell_prefix + "; exec \"$0\"";
        char* direct[] = {path.data(), nullptr};
        char* through_shell[] = {shell.data(), dash_c.data(), script.data(), path.data(), nullptr};
        char** argv = shell_prefix.empty() ? direct : through_shell;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        if (!error_file.empty()) {
            posix_spawn_file_actions_addopen(&actions, 2, error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        ASSERT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv, env.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
    }

    int wait_for_exit(std::chrono::milliseconds limit = 20s) { return ::wait_for_exit(pid_, limit); }

    Window find_window(const std::string& title) { return find_viewable_window(display_, title); }

    void request_close(Window window) { send_close_request(display_, window); }

    // A copy of the program file alone in the test's folder.
    std::string lone_program()
    {
        const fs::path copy = fs::path(folder_) / "KestrilonGUI";
        fs::copy_file(KESTRILON_PROGRAM, copy);
        return copy.string();
    }

    Display* display_ = nullptr;
    std::string folder_;
    pid_t pid_ = -1;
};

// What a desktop groups the window by, as xprop reports it: the program's
// class (the desktop entry's StartupWMClass) and its icon at each size,
// with the icon's own pixels.
TEST_F(ProgramWindow, CarriesTheProgramsClassAndIcon)
{
    start(KESTRILON_PROGRAM, folder_);
    const Window window = find_window("Kestrilon GUI");
    ASSERT_NE(window, 0u) << "the window did not appear";
    const WindowIdentity identity = window_identity(server->display(), window);
    EXPECT_EQ(identity.wm_class, "WM_CLASS(STRING) = \"KestrilonGUI\", \"KestrilonGUI\"");
    EXPECT_EQ(identity.icon_sizes, (std::vector<std::string>{"16x16", "32x32", "48x48", "64x64", "128x128"}));
    EXPECT_TRUE(window_icon(display_, window) == expected_icon()) << "the icon property is not the icon's pixels";
    request_close(window);
    EXPECT_EQ(wait_for_exit(), 0);
}

TEST_F(ProgramWindow, OpensAtTheTopLeft435By230TitledAndUnsizable)
{
    start(KESTRILON_PROGRAM, folder_);
    const Window window = find_window("Kestrilon GUI");
    ASSERT_NE(window, 0u) << "the window did not appear";
    XWindowAttributes attributes;
    // Until the window manager has placed it.
    wait_until([&] {
        return XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.x == 0 && attributes.y == 0
               && attributes.width == 435 && attributes.height == 230;
    });
    ASSERT_NE(XGetWindowAttributes(display_, window, &attributes), 0);
    EXPECT_EQ(attributes.x, 0);
    EXPECT_EQ(attributes.y, 0);
    EXPECT_EQ(attributes.width, 435);
    EXPECT_EQ(attributes.height, 230);
    XSizeHints hints = {};
    long supplied = 0;
    ASSERT_NE(XGetWMNormalHints(display_, window, &hints, &supplied), 0);
    ASSERT_TRUE((hints.flags & PMinSize) != 0 && (hints.flags & PMaxSize) != 0);
    EXPECT_EQ(hints.min_width, 435);
    EXPECT_EQ(hints.max_width, 435);
    EXPECT_EQ(hints.min_height, 230);
    EXPECT_EQ(hints.max_height, 230);
    // The close request ends the program normally, having run nothing.
    request_close(window);
    EXPECT_EQ(wait_for_exit(), 0);
}

// The desktop's Xft.dpi sets the scale, KESTRILONGUI_SCALE overrides it,
// and an invalid variable is ignored, which standard error says.
TEST_F(ProgramWindow, TheWindowScalesAsTheDesktopAsks)
{
    struct ScaleCase {
        const char* resources;   // the screen's RESOURCE_MANAGER, or null
        const char* variable;    // KESTRILONGUI_SCALE, or null
        int width;
        int height;
        const char* said;        // on standard error, or null for nothing
    };
    const ScaleCase cases[] = {
        {"Xft.dpi:\t192\n", nullptr, 870, 460, nullptr},
        {"Xft.antialias:\t1\nXft.dpi:\t144\n", nullptr, 653, 345, nullptr},
        {"Xft.dpi:\t96\n", nullptr, 435, 230, nullptr},
        {"Xft.dpi:\t192\n", "1", 435, 230, nullptr},
        {nullptr, "1.5", 653, 345, nullptr},
        {"Xft.dpi:\t144\n", "9", 653, 345,
         "KestrilonGUI: KESTRILONGUI_SCALE=9 is ignored: the scale is a number from 1 to 4\n"},
        {nullptr, "0x2", 435, 230, "KestrilonGUI: KESTRILONGUI_SCALE=0x2 is ignored: the scale is a number from 1 to 4\n"},
        // Any client may set the screen's resources: no other one sets the scale.
        {"KestrilonGUI.kestrilonScale:\t100\n", nullptr, 435, 230, nullptr},
        {"KestrilonGUI.kestrilonScale:\t-1\n", nullptr, 435, 230, nullptr},
        {"KestrilonGUI.kestrilonScale:\t2\nXft.dpi:\t144\n", nullptr, 653, 345, nullptr},
        // The screen is 1024x768: the window is made to fit it.
        {nullptr, "4", 1024, 541,
         "KestrilonGUI: the scale 4 would make the window 1740x920, larger than the screen (1024x768): 2.35 is "
         "used\n"},
        {"Xft.dpi:\t384\n", nullptr, 1024, 541,
         "KestrilonGUI: the scale 4 would make the window 1740x920, larger than the screen (1024x768): 2.35 is "
         "used\n"},
    };
    const Window root = DefaultRootWindow(display_);
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(std::string(c.resources != nullptr ? c.resources : "(none)") + " / " +
                     (c.variable != nullptr ? c.variable : "(unset)"));
        if (c.resources != nullptr) {
            XChangeProperty(display_, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(c.resources),
                            static_cast<int>(std::strlen(c.resources)));
        } else {
            XDeleteProperty(display_, root, XA_RESOURCE_MANAGER);
        }
        XSync(display_, False);
        if (c.variable != nullptr) {
            setenv("KESTRILONGUI_SCALE", c.variable, 1);
        }
        const std::string errors = folder_ + "/stderr.txt";
        start(KESTRILON_PROGRAM, folder_, errors);
        unsetenv("KESTRILONGUI_SCALE");
        const Window window = find_window("Kestrilon GUI");
        ASSERT_NE(window, 0u) << "the window did not appear";
        XWindowAttributes attributes;
        wait_until([&] {
            return XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.width == c.width
                   && attributes.height == c.height;
        });
        ASSERT_NE(XGetWindowAttributes(display_, window, &attributes), 0);
        EXPECT_EQ(attributes.width, c.width);
        EXPECT_EQ(attributes.height, c.height);
        request_close(window);
        EXPECT_EQ(wait_for_exit(), 0);
        std::ifstream said(errors);
        const std::string text((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, c.said != nullptr ? c.said : "");
        // The next window must not be taken for this one.
        wait_until([&] { return viewable_window(display_, "Kestrilon GUI") == 0; }, 2s);
    }
    XDeleteProperty(display_, root, XA_RESOURCE_MANAGER);
    XSync(display_, False);
}

// The font configuration is read on a thread of its own while the window
// opens. A thread's stack is as large as the stack limit: at 2 GiB under a
// 1 GiB address-space limit no thread can be created, while the program
// itself (below 200 MiB) still fits. It then reads the fonts itself.
TEST_F(ProgramWindow, OpensItsWindowWhenNoThreadCanBeCreated)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space limit";
#endif
    start(KESTRILON_PROGRAM, folder_, {}, "ulimit -s 2097152 && ulimit -v 1048576");
    const Window window = find_window("Kestrilon GUI");
    ASSERT_NE(window, 0u) << "the window did not appear; status " << wait_for_exit(1s);
    request_close(window);
    EXPECT_EQ(wait_for_exit(), 0);
}

// What the window cannot open without is said in a line of the program's
// own, and the program ends with 1: a stack limit too small for loading the
// toolkit and opening the window (they crashed), a font configuration that
// offers no fonts (FLTK ended the program with its own words).
TEST_F(ProgramWindow, WhatTheWindowCannotOpenWithoutIsSaid)
{
    const std::string errors = folder_ + "/stderr";
    const std::string config = folder_ + "/fonts.conf";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" << folder_
                          << "/cache</cachedir></fontconfig>\n";
    const std::string stack_line = "KestrilonGUI: intuisup.library cannot be loaded: the stack limit (ulimit -s) is ";
    struct Case {
        const char* name;
        std::string prefix;
        std::string environment;
        std::string line;
        bool stack;
    };
    const Case cases[] = {
        // The environment's strings take the stack's room too: with the tests' own, 16 KiB would leave the
        // system's loader too little to load the C library, before the program runs at all.
        {"a stack limit of 16 KiB", "exec env -i DISPLAY=\"$DISPLAY\" /bin/sh -c 'ulimit -s 16; exec \"$0\"' \"$0\"", "",
         stack_line + "16 KiB, and loading it takes 256 KiB\n", true},
        {"a stack limit of 64 KiB", "ulimit -s 64", "", stack_line + "64 KiB, and loading it takes 256 KiB\n", true},
        {"no fonts", "true", "FONTCONFIG_FILE=" + config,
         "KestrilonGUI: the window cannot be opened: the font configuration (fontconfig) offers no fonts\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
#if defined(__SANITIZE_ADDRESS__)
        if (c.stack) {
            continue;   // the address checks' frames are larger: their report of the overflow comes first
        }
#endif
        start(KESTRILON_PROGRAM, folder_, errors, c.prefix, c.environment);
        EXPECT_EQ(wait_for_exit(), 1);
        std::ifstream in(errors);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), c.line);
    }
}

// An input-method server named in XMODIFIERS is asked for, as Xlib asks:
// through the selection that the server's entry in the root window's
// XIM_SERVERS names. This one refuses, and the window opens without it,
// which standard error says.
TEST_F(ProgramWindow, TheInputMethodInXmodifiersIsAskedFor)
{
    const Window root = DefaultRootWindow(display_);
    const Window owner = XCreateSimpleWindow(display_, root, 0, 0, 1, 1, 0, 0, 0);
    // Xlib asks only once a server has made the atoms of its protocol.
    XInternAtom(display_, "LOCALES", False);
    XInternAtom(display_, "TRANSPORT", False);
    const Atom im_server = XInternAtom(display_, "@server=kestrilon_test", False);
    const Atom servers = XInternAtom(display_, "XIM_SERVERS", False);
    XSetSelectionOwner(display_, im_server, owner, CurrentTime);
    XChangeProperty(display_, root, servers, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&im_server), 1);
    XSync(display_, False);
    const std::string errors = folder_ + "/stderr.txt";
    start(KESTRILON_PROGRAM, folder_, errors, "", "XMODIFIERS=@im=kestrilon_test");

    bool asked = false;
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!asked && std::chrono::steady_clock::now() < end) {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != SelectionRequest || event.xselectionrequest.selection != im_server) {
                continue;
            }
            asked = true;
            XSelectionEvent refusal = {};
            refusal.type = SelectionNotify;
            refusal.requestor = event.xselectionrequest.requestor;
            refusal.selection = im_server;
            refusal.target = event.xselectionrequest.target;
            refusal.property = None;
            refusal.time = event.xselectionrequest.time;
            XSendEvent(display_, refusal.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&refusal));
            XFlush(display_);
        }
        // The step between looks for the program's request.
        std::this_thread::sleep_for(5ms);
    }
    const Window window = find_window("Kestrilon GUI");
    XDeleteProperty(display_, root, servers);
    XDestroyWindow(display_, owner);
    XSync(display_, False);
    EXPECT_TRUE(asked) << "the program did not ask for the input method named in XMODIFIERS";
    ASSERT_NE(window, 0u) << "the window did not appear";
    request_close(window);
    EXPECT_EQ(wait_for_exit(), 0);
    std::ifstream said(errors);
    const std::string text((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "XOpenIM() failed\n");
}

TEST_F(ProgramWindow, AMissingOrTooOldToolkitInTheProgramsFolderGivesOne)
{
    const std::string program = lone_program();
    // The build folder, which holds a toolkit, as the current directory.
    start(program, fs::path(KESTRILON_TOOLKIT).parent_path().string());
    ASSERT_EQ(wait_for_exit(), 1);
    fs::copy_file(KESTRILON_OLD_TOOLKIT, fs::path(folder_) / "intuisup.library");
    start(program, folder_);
    EXPECT_EQ(wait_for_exit(), 1);
}

// Each library that cannot be opened ends the program with 1 and one line on
// standard error that names the file and says why; none crashes the loader.
TEST_F(ProgramWindow, AToolkitThatCannotBeOpenedIsNamedWithTheReason)
{
    const std::string program = lone_program();
    const std::string library = folder_ + "/intuisup.library";
    const std::string errors = folder_ + "/stderr";
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string line;
    };
    const auto truncate_copy = [&](std::size_t bytes) {
        std::ifstream in(KESTRILON_TOOLKIT, std::ios::binary);
        std::string content(bytes, '\0');
        in.read(content.data(), static_cast<std::streamsize>(bytes));
        std::ofstream(library, std::ios::binary | std::ios::trunc) << content;
    };
    const Case cases[] = {
        {"missing", [] {},
         "KestrilonGUI: intuisup.library: not found next to the program (in " + folder_ + ") nor in " + folder_
             + "/../lib/KestrilonGUI\n"},
        {"too old", [&] { fs::copy_file(KESTRILON_OLD_TOOLKIT, library, fs::copy_options::overwrite_existing); },
         "KestrilonGUI: " + library + " is version 3; version 4 or later is needed\n"},
        {"truncated to 4 KiB", [&] { truncate_copy(4096); },
         "KestrilonGUI: " + library + " cannot be loaded: its section headers lie past its end (a truncated file?)\n"},
        {"truncated to half", [&] { truncate_copy(fs::file_size(KESTRILON_TOOLKIT) / 2); },
         "KestrilonGUI: " + library + " cannot be loaded: its section headers lie past its end (a truncated file?)\n"},
        {"not a library", [&] { std::ofstream(library, std::ios::trunc) << "#!/bin/sh\n"; },
         "KestrilonGUI: " + library + " cannot be loaded: not an ELF file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        start(program, "/", errors);
        EXPECT_EQ(wait_for_exit(), 1);
        std::ifstream in(errors);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), c.line);
    }
}

TEST_F(ProgramWindow, TheToolkitIsFoundNextToTheProgramFile)
{
    const std::string program = lone_program();
    fs::copy_file(KESTRILON_TOOLKIT, fs::path(folder_) / "intuisup.library");
    fs::copy_file(KESTRILON_FLTK_PART, fs::path(folder_) / fs::path(KESTRILON_FLTK_PART).filename());
    start(program, "/");
    const Window window = find_window("Kestrilon GUI");
    ASSERT_NE(window, 0u) << "the window did not appear";
    request_close(window);
    EXPECT_EQ(wait_for_exit(), 0);
}

// The toolkit's front loads the FLTK part from its own folder; without it,
// or with a part cut short, the window cannot be opened, and the program
// says why, without the loader's SIGBUS.
TEST_F(ProgramWindow, AToolkitWithoutAWholeFltkPartGivesOneAndSaysWhy)
{
    const std::string program = lone_program();
    fs::copy_file(KESTRILON_TOOLKIT, fs::path(folder_) / "intuisup.library");
    const std::string part = folder_ + "/" + fs::path(KESTRILON_FLTK_PART).filename().string();
    const std::string errors = folder_ + "/errors.txt";
    struct Case {
        const char* name;
        std::size_t bytes;   // of the part copied next to the toolkit; 0: none
        std::string said;
    };
    const Case cases[] = {
        {"missing", 0, "KestrilonGUI: " + part + " cannot be loaded: No such file or directory\n"},
        {"truncated to half", fs::file_size(KESTRILON_FLTK_PART) / 2,
         "KestrilonGUI: " + part + " cannot be loaded: its section headers lie past its end (a truncated file?)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes != 0) {
            std::ifstream in(KESTRILON_FLTK_PART, std::ios::binary);
            std::string content(c.bytes, '\0');
            in.read(content.data(), static_cast<std::streamsize>(c.bytes));
            std::ofstream(part, std::ios::binary | std::ios::trunc) << content;
        }
        start(program, "/", errors);
        EXPECT_EQ(wait_for_exit(), 1);
        std::ifstream in(errors);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str().substr(0, c.said.size()), c.said);
    }
}

TEST(ProgramFile, LinksNoGuiLibrary)
{
    std::string listing;
    ASSERT_EQ(run_tool_output({"ldd", KESTRILON_PROGRAM}, listing), 0) << listing;
    EXPECT_NE(listing.find("libc.so"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("fltk"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("libX"), std::string::npos) << listing;
}

}  // namespace
