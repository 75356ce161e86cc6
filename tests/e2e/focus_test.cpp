// The whole program on a desktop: where the keyboard focus goes as its
// consoles open (the user's typing stays where the user is), and that each
// window, with the frame a window manager puts around it, fits the screen.
// Each test has a private X server, with openbox where the case says, and a
// private home and folder.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/processes.h"
#include "tests/support/recorded_argv.h"
#include "tests/support/tools.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_windows.h"
#include "tests/support/xvfb.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr std::size_t ALL_TESTS_LINES = 15;
const char* const CONSOLE_TITLE = "KestrilonGUI";
const char* const SINK_TITLE = "another program";

// A request to make a window the active one, as a window manager gets it.
struct Activation {
    Window window;
    long source;
    Time time;
};

class Desktop : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (HasFailure()) {
            std::cerr << "The program's standard error:\n" << said();
        }
        for (pid_t* pid : {&program_, &sink_}) {
            if (*pid > 0) {
                kill(*pid, SIGKILL);
                waitpid(*pid, nullptr, 0);
            }
        }
        for (Display* display : {display_, observer_}) {
            if (display != nullptr) {
                XCloseDisplay(display);
            }
        }
        server_.stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // The X server, with openbox when asked for, the test's folder, and
    // connections of the test's own: one that acts and looks, one that
    // sees the requests sent to the window manager.
    void start_desktop(bool window_manager, const char* screen = "1024x768x24")
    {
        ASSERT_TRUE(server_.start(screen)) << "Xvfb could not be started";
        if (window_manager) {
            ASSERT_TRUE(server_.start_window_manager()) << "openbox could not be started";
        }
        char pattern[] = "/tmp/kestrilon-focus-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        std::filesystem::create_directory(folder_ + "/home");
        display_ = XOpenDisplay(server_.display().c_str());
        observer_ = XOpenDisplay(server_.display().c_str());
        ASSERT_NE(display_, nullptr);
        ASSERT_NE(observer_, nullptr);
        XSelectInput(observer_, DefaultRootWindow(observer_), SubstructureNotifyMask);
        XSync(observer_, False);
        clock_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(display_, clock_, PropertyChangeMask);
    }

    // The stand-in scanner: records its arguments, then runs `rest`.
    void write_scanner(const std::string& rest)
    {
        const std::string tool = folder_ + "/Kestrilon";
        std::ofstream script(tool);
        script << "#!/bin/sh\n" << record_argv_command(folder_ + "/argv.log") << rest;
        script.close();
        chmod(tool.c_str(), 0755);
    }

    void start_program(const std::vector<std::string>& extra_env = {})
    {
        std::vector<std::string> env = extra_env;
        env.push_back("PATH=" + folder_ + ":/usr/bin:/bin");
        env.push_back("DISPLAY=" + server_.display());
        env.push_back("HOME=" + folder_ + "/home");
        program_ = spawn({KESTRILON_PROGRAM}, env, folder_ + "/stderr.txt");
        ASSERT_GT(program_, 0);
    }

    // Another program's window, which the user clicks into and types into.
    Window start_sink()
    {
        sink_ = spawn({KEY_SINK, SINK_TITLE, folder_ + "/typed.txt"}, {"DISPLAY=" + server_.display()},
                      folder_ + "/sink-errors.txt");
        EXPECT_GT(sink_, 0);
        const Window sink = find_viewable_window(display_, SINK_TITLE);
        EXPECT_NE(sink, 0u) << "the other program's window did not appear";
        return sink;
    }

    // Started with our environment (the sanitizers' settings, the locale),
    // `env` in place of ours of the same names; no input method.
    static pid_t spawn(std::vector<std::string> words, std::vector<std::string> env, const std::string& errors)
    {
        std::vector<std::string> names = {"XMODIFIERS="};
        for (const std::string& entry : env) {
            names.push_back(entry.substr(0, entry.find('=') + 1));
        }
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            if (std::none_of(names.begin(), names.end(),
                             [&text](const std::string& name) { return text.compare(0, name.size(), name) == 0; })) {
                env.push_back(text);
            }
        }
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& entry : env) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = -1;
        const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return started == 0 ? pid : -1;
    }

    std::string read(const std::string& name) const
    {
        std::ifstream in(folder_ + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string said() const { return read("stderr.txt"); }
    std::size_t records() const { return read_recorded_argv(folder_ + "/argv.log").size(); }
    bool wait_for_records(std::size_t count)
    {
        return wait_until([&] { return records() >= count; }, 10s) && records() == count;
    }

    Window focus()
    {
        Window focused = None;
        int revert = 0;
        XGetInputFocus(display_, &focused, &revert);
        return focused;
    }
    bool wait_for_focus(Window window)
    {
        return wait_until([&] { return focus() == window; });
    }
    // The console shown now, once it has the keyboard focus.
    Window wait_for_focused_console()
    {
        Window console = 0;
        wait_until([&] {
            console = viewable_window(display_, CONSOLE_TITLE);
            return console != 0 && focus() == console;
        });
        return console != 0 && focus() == console ? console : 0;
    }

    // The server's time now, as a window manager compares it with a request's.
    Time server_time()
    {
        XChangeProperty(display_, clock_, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
        XEvent event;
        XWindowEvent(display_, clock_, PropertyChangeMask, &event);
        return event.xproperty.time;
    }

    // The requests to activate a window seen since the last call.
    std::vector<Activation> activations()
    {
        XSync(observer_, False);
        const Atom active = XInternAtom(observer_, "_NET_ACTIVE_WINDOW", False);
        std::vector<Activation> seen;
        while (XPending(observer_) > 0) {
            XEvent event;
            XNextEvent(observer_, &event);
            if (event.type == ClientMessage && event.xclient.message_type == active) {
                seen.push_back({event.xclient.window, event.xclient.data.l[0],
                                static_cast<Time>(event.xclient.data.l[1])});
            }
        }
        return seen;
    }

    // The window's _NET_WM_USER_TIME, or -1 when it has none.
    long user_time(Window window)
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        long time = -1;
        if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_USER_TIME", False), 0, 1, False,
                               XA_CARDINAL, &type, &format, &items, &left, &data) == Success &&
            data != nullptr && items == 1) {
            time = *reinterpret_cast<long*>(data);
        }
        if (data != nullptr) {
            XFree(data);
        }
        return time;
    }

    void keys(const std::string& names) { ASSERT_EQ(xdotool_keys(server_.display(), 20, names), 0) << names; }
    void type(const std::string& text) { ASSERT_EQ(xdotool_type(server_.display(), 20, text), 0) << text; }

    XvfbServer server_;
    std::string folder_;
    Display* display_ = nullptr;
    Display* observer_ = nullptr;
    Window clock_ = 0;
    pid_t program_ = -1;
    pid_t sink_ = -1;
};

// The user starts all tests, then clicks into another program and types
// there while the run goes on: each line's console opens as the letters are
// typed, and every letter reaches the other program.
TEST_F(Desktop, KeysTypedIntoAnotherProgramDuringAllTestsStayThere)
{
    start_desktop(true);
    // Each line waits for "go", which the test gives once it has typed.
    write_scanner("while [ ! -e \"$(dirname \"$0\")/go\" ]; do sleep 0.02; done\nrm -f \"$(dirname \"$0\")/go\"\n");
    const Window sink = start_sink();
    ASSERT_NE(sink, 0u);
    start_program();
    const Window main = find_viewable_window(display_, "Kestrilon GUI");
    ASSERT_NE(main, 0u) << "the main window did not appear";
    ASSERT_TRUE(wait_for_focus(main)) << "the new main window did not get the focus";
    keys("alt+r");
    ASSERT_TRUE(wait_for_records(1));
    // The user was with the program: its first console has the focus.
    ASSERT_NE(wait_for_focused_console(), 0u) << "the first console did not take the focus";
    ASSERT_EQ(xdotool_click(server_.display(), sink, 50, 50), 0);
    ASSERT_TRUE(wait_for_focus(sink)) << "the click did not give the other program the focus";
    activations();

    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
    std::string typed;
    for (std::size_t line = 1; line <= ALL_TESTS_LINES; ++line) {
        SCOPED_TRACE("line " + std::to_string(line));
        ASSERT_TRUE(wait_for_records(line));
        const Window console = find_viewable_window(display_, CONSOLE_TITLE);
        ASSERT_NE(console, 0u) << "the line's console did not appear";
        if (line > 1) {
            // Opened while the user was elsewhere: no window manager is to focus it.
            EXPECT_EQ(user_time(console), 0);
        }
        const std::string letters = alphabet.substr(2 * line % alphabet.size(), 2);
        type(letters);
        typed += letters;
        EXPECT_EQ(focus(), sink) << "the console took the focus";
        std::ofstream(folder_ + "/go").close();
    }
    EXPECT_EQ(wait_for_exit(program_, 20s), 0);
    EXPECT_TRUE(activations().empty()) << "a window was asked to be activated while the user was elsewhere";
    EXPECT_TRUE(wait_until([&] { return read("typed.txt") == typed; }));
    EXPECT_EQ(read("typed.txt"), typed);
}

struct FocusCase {
    const char* name;
    bool window_manager;
};

void PrintTo(const FocusCase& c, std::ostream* os)
{
    *os << c.name;
}

class UserWithTheProgram : public Desktop, public ::testing::WithParamInterface<FocusCase> {};

// The user stays with the program through all tests: each console takes
// the focus as it opens, and the word typed reaches its line's scanner.
// Under a window manager each console is asked to be activated, from the
// program, with the time of the user's last input to it: the first with
// that of the key that started the run.
TEST_P(UserWithTheProgram, EachConsoleTakesTheFocusAndTheKeysReachItsScanner)
{
    start_desktop(GetParam().window_manager);
    write_scanner("echo 'a word, please:'\nread word < /dev/tty\necho \"$word\" >> \"$(dirname \"$0\")/words\"\n");
    start_program();
    const Window main = find_viewable_window(display_, "Kestrilon GUI");
    ASSERT_NE(main, 0u) << "the main window did not appear";
    ASSERT_TRUE(wait_for_focus(main)) << "the new main window did not get the focus";
    activations();
    const Time before_start = server_time();
    keys("alt+r");
    std::string words;
    std::vector<Window> consoles;
    Time after_start = 0;
    for (std::size_t line = 1; line <= ALL_TESTS_LINES; ++line) {
        SCOPED_TRACE("line " + std::to_string(line));
        ASSERT_TRUE(wait_for_records(line));
        const Window console = wait_for_focused_console();
        ASSERT_NE(console, 0u) << "the line's console did not take the focus";
        if (line == 1) {
            after_start = server_time();
            // The window typed into says when: the key that started the run.
            const long typed_at = user_time(main);
            EXPECT_GE(typed_at, static_cast<long>(before_start));
            EXPECT_LE(typed_at, static_cast<long>(after_start));
        }
        consoles.push_back(console);
        const std::string word = "word" + std::to_string(line);
        type(word);
        keys("Return");
        words += word + "\n";
    }
    EXPECT_EQ(wait_for_exit(program_, 20s), 0);
    EXPECT_EQ(read("words"), words);
    const std::vector<Activation> asked = activations();
    if (!GetParam().window_manager) {
        EXPECT_TRUE(asked.empty()) << "a request to a window manager that is not there";
        return;
    }
    for (const Activation& request : asked) {
        EXPECT_EQ(request.source, 1) << "not said to come from an application";
        EXPECT_GE(request.time, before_start) << "a time older than the user's input";
    }
    for (std::size_t i = 0; i < consoles.size(); ++i) {
        const bool asked_for = std::any_of(asked.begin(), asked.end(), [&](const Activation& request) {
            return request.window == consoles[i];
        });
        EXPECT_TRUE(asked_for) << "console " << i + 1 << " was not asked to be activated";
    }
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front().window, consoles.front());
    EXPECT_LE(asked.front().time, after_start) << "the first console's request is not for the key that started the run";
}

const FocusCase focus_cases[] = {
    {"BareServer", false},
    {"Openbox", true},
};

std::string focus_name(const ::testing::TestParamInfo<FocusCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Desktops, UserWithTheProgram, ::testing::ValuesIn(focus_cases), focus_name);

struct FitCase {
    const char* name;
    const char* screen;
    int width;
    int height;
    const char* scale;
    bool window_manager;
};

void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScreenFit : public Desktop, public ::testing::WithParamInterface<FitCase> {
protected:
    // The window's outer edge lies on the screen, and reaches within a few
    // pixels of its right edge when the width decided the factor.
    void expect_on_screen(Window window, const char* what, bool widest)
    {
        bool framed = false;
        const ScreenRect edge = outer_edge(display_, window, framed, GetParam().window_manager ? 5s : 0s);
        EXPECT_EQ(framed, GetParam().window_manager) << what;
        EXPECT_GE(edge.x, 0) << what << ": " << edge;
        EXPECT_GE(edge.y, 0) << what << ": " << edge;
        EXPECT_LE(edge.x + edge.width, GetParam().width) << what << ": " << edge;
        EXPECT_LE(edge.y + edge.height, GetParam().height) << what << ": " << edge;
        if (widest) {
            EXPECT_GE(edge.x + edge.width, GetParam().width - 2) << what << " was made smaller than it must: " << edge;
        }
    }
};

// With a scale at which a window would reach past the screen, the window
// and each console are made to fit it, frames included; a window that fits
// keeps the factor.
TEST_P(ScreenFit, EveryWindowAndItsFrameAreOnTheScreen)
{
    const FitCase& c = GetParam();
    start_desktop(c.window_manager, c.screen);
    write_scanner("while [ ! -e \"$(dirname \"$0\")/go\" ]; do sleep 0.02; done\n");
    start_program({std::string("KESTRILONGUI_SCALE=") + c.scale});
    const Window main = find_viewable_window(display_, "Kestrilon GUI");
    ASSERT_NE(main, 0u) << "the main window did not appear";
    const double factor = std::atof(c.scale);
    const bool main_lowered = 435 * factor > c.width - 2 || 230 * factor > c.height - 30;
    expect_on_screen(main, "the main window", main_lowered);
    if (!main_lowered) {
        XWindowAttributes attributes = {};
        XGetWindowAttributes(display_, main, &attributes);
        EXPECT_EQ(attributes.width, static_cast<int>(435 * factor)) << "a window that fits was made smaller";
    }
    ASSERT_TRUE(wait_for_focus(main));
    keys("alt+t");
    ASSERT_TRUE(wait_for_records(1));
    const Window console = find_viewable_window(display_, CONSOLE_TITLE);
    ASSERT_NE(console, 0u) << "the console did not appear";
    expect_on_screen(console, "the console", true);
    std::ofstream(folder_ + "/go").close();
    EXPECT_EQ(wait_for_exit(program_, 20s), 0);
    EXPECT_NE(said().find("is used for the consoles"), std::string::npos) << "the consoles' lower factor is not said";
}

const FitCase fit_cases[] = {
    // The main window fits at 2; a console, 1280 wide, does not.
    {"Scale2On1024x768", "1024x768x24", 1024, 768, "2", true},
    // Neither fits at 4: the main window is lowered, and a console below it.
    {"Scale4On1280x800", "1280x800x24", 1280, 800, "4", true},
    {"Scale2On1024x768WithoutWindowManager", "1024x768x24", 1024, 768, "2", false},
};

std::string fit_name(const ::testing::TestParamInfo<FitCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenFit, ::testing::ValuesIn(fit_cases), fit_name);

}  // namespace
