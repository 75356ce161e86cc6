// The console handler in a private X server: the runner opens the real
// console.handler for a CON: line, and a second thread plays the user with
// its own X connection and xdotool.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/dos/command_runner.h"
#include "host/exec/signals.h"
#include "platform/exec.h"
#include "tests/support/console_menu_places.h"
#include "tests/support/expected_icon.h"
#include "tests/support/incr_sender.h"
#include "tests/support/owner_process.h"
#include "tests/support/tools.h"
#include "tests/support/user_thread.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_windows.h"
#include "tests/support/xvfb.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string CON = " >CON:0/0/640/250/KestrilonGUI";
// A failed line's console at the program's end: it waits to be closed.
const std::string CLOSING = "\nClose this window to end KestrilonGUI.";

// The user's side: a connection of its own, used by one thread only.
class User {
public:
    User() : display_(XOpenDisplay(XvfbSuite::server->display().c_str())) {}
    ~User()
    {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }
    User(const User&) = delete;
    User& operator=(const User&) = delete;

    // The viewable top-level window with this title, or 0 once `limit` has passed.
    Window find_window(const std::string& title, std::chrono::milliseconds limit = 10s)
    {
        return find_viewable_window(display_, title, limit);
    }

    Window viewable_window(const std::string& title) { return ::viewable_window(display_, title); }

    XWindowAttributes attributes(Window window)
    {
        XWindowAttributes result = {};
        XGetWindowAttributes(display_, window, &result);
        return result;
    }

    void keys(Window window, const std::string& names)
    {
        XSetInputFocus(display_, window, RevertToParent, CurrentTime);
        XSync(display_, False);
        EXPECT_EQ(xdotool_keys(XvfbSuite::server->display(), 50, names), 0) << names;
    }

    // All of the console's text, by the user's way: select all and copy.
    std::string copy_all(Window window)
    {
        keys(window, "ctrl+shift+a ctrl+shift+c");
        return clipboard();
    }

    // The text once it ends with `last`, or as it is after a few seconds.
    std::string copy_when_ended(Window window, const std::string& last)
    {
        const auto end = Clock::now() + 5s;
        std::string text = copy_all(window);
        while (!text.ends_with(last) && Clock::now() < end) {
            std::this_thread::sleep_for(50ms);
            text = copy_all(window);
        }
        return text;
    }

    // The text once it holds `part`, or as it is after a few seconds.
    std::string copy_when_shown(Window window, const std::string& part)
    {
        const auto end = Clock::now() + 5s;
        std::string text = copy_all(window);
        while (text.find(part) == std::string::npos && Clock::now() < end) {
            std::this_thread::sleep_for(50ms);
            text = copy_all(window);
        }
        return text;
    }

    std::string clipboard() { return read_clipboard(display_); }

    std::vector<unsigned long> icon(Window window) { return window_icon(display_, window); }

    void request_close(Window window) { send_close_request(display_, window); }

    void click(Window window, int x, int y, int button)
    {
        EXPECT_EQ(xdotool_click(XvfbSuite::server->display(), window, x, y, button), 0) << x << "," << y;
    }

    // Right-clicks at x,y in the window and waits for the menu's own window;
    // false when none appears.
    bool open_menu(Window window, int x, int y)
    {
        const unsigned before = viewable_count();
        click(window, x, y, 3);
        const auto end = Clock::now() + 5s;
        while (viewable_count() == before && Clock::now() < end) {
            std::this_thread::sleep_for(20ms);
        }
        std::this_thread::sleep_for(100ms);
        return viewable_count() > before;
    }

    // Clicks the entry labelled `label` of a menu opened at x,y.
    void choose(Window window, int x, int y, std::string_view label)
    {
        click(window, x + 20, console_menu_entry_y(y, label), 1);
        std::this_thread::sleep_for(200ms);
    }

    unsigned viewable_count()
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
        unsigned viewable = 0;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display_, children[i], &attributes) != 0 && attributes.map_state == IsViewable) {
                ++viewable;
            }
        }
        if (children != nullptr) {
            XFree(children);
        }
        return viewable;
    }

    bool connected() const { return display_ != nullptr; }

    // What the console shows once a click has ended the selection a copy
    // made and the console is drawn again; the caller destroys the image.
    XImage* picture(Window window, int width, int height)
    {
        click(window, 300, 200, 1);
        std::this_thread::sleep_for(300ms);
        if (const char* screenshot = std::getenv("KESTRILON_CONSOLE_SCREENSHOT")) {
            run_tool({"import", "-window", "root", screenshot}, XvfbSuite::server->display());
        }
        return snapshot(window, width, height);
    }

    // What the console shows now; the caller destroys the image.
    XImage* snapshot(Window window, int width, int height)
    {
        return XGetImage(display_, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                         AllPlanes, ZPixmap);
    }

    // The window's title as the window manager reads it (WM_NAME and
    // _NET_WM_NAME), by xprop.
    std::string title(Window window)
    {
        std::string names;
        run_tool_output({"xprop", "-display", XvfbSuite::server->display(), "-id", std::to_string(window), "WM_NAME",
                         "_NET_WM_NAME"},
                        names);
        return names;
    }

private:
    Display* display_;
};

long peak_memory_kb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

class ConsoleWindowTest : public XvfbSuite {
protected:
    static void TearDownTestSuite()
    {
        release_runner(runner);
        XvfbSuite::TearDownTestSuite();
    }

    void SetUp() override
    {
        ASSERT_NE(server, nullptr) << "Xvfb could not be started";
        char pattern[] = "/tmp/kestrilon-console-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        const char* path = std::getenv("PATH");
        old_path_ = path != nullptr ? path : "";
        setenv("PATH", (folder_ + ":/usr/bin:/bin").c_str(), 1);
    }

    void TearDown() override
    {
        setenv("PATH", old_path_.c_str(), 1);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    void write_tool(const std::string& body)
    {
        const std::string path = folder_ + "/Kestrilon";
        std::ofstream script(path);
        script << "#!/bin/sh\n" << body;
        script.close();
        chmod(path.c_str(), 0755);
    }

    std::int32_t run(const std::string& line) { return run_command_line(runner, line.c_str()); }
    // As the program's end: a failed line's console waits there to be closed.
    static void end_program() { finish_failures(runner.failures, runner.console_handler); }

    // One runner for the whole program, as in the program: the handler is loaded once.
    static Runner runner;
    std::string folder_;
    std::string old_path_;
};

Runner ConsoleWindowTest::runner;

TEST_F(ConsoleWindowTest, ShowsTheOutputInTheWindowThatTheLineAsksFor)
{
    write_tool("echo 'Kestrilon 1.0: scanning Libs:'\n"
               "printf 'M\\303\\274ll \\344 \\033[1mbold\\033[0m\\n'\n"
               "printf 'progress 10%%\\rprogress 100%%\\n'\n"
               "printf 'tab\\tstop\\n' >&2\n"
               "exit 2\n");
    XWindowAttributes seen = {};
    std::string window_class;
    std::vector<unsigned long> icon;
    std::string text;
    UserThread user(XvfbSuite::server->display(), "KestrilonGUI", [&] {
        User person;
        ASSERT_TRUE(person.connected());
        const Window window = person.find_window("KestrilonGUI");
        ASSERT_NE(window, 0u) << "the console window did not appear";
        wait_until([&] {
            const XWindowAttributes now = person.attributes(window);
            return now.x == 0 && now.y == 0 && now.width == 640 && now.height == 250;
        });
        seen = person.attributes(window);
        run_tool_output({"xprop", "-display", XvfbSuite::server->display(), "-id", std::to_string(window), "WM_CLASS"},
                        window_class);
        icon = person.icon(window);
        if (const char* screenshot = std::getenv("KESTRILON_CONSOLE_SCREENSHOT")) {
            run_tool({"import", "-window", "root", screenshot}, XvfbSuite::server->display());
        }
        text = person.copy_when_ended(window, CLOSING);
        person.request_close(window);
    });
    const std::string line = "Kestrilon -1 -a -s -f -o -v \"Libs:\"" + CON;
    EXPECT_EQ(run(line), 0);
    end_program();
    user.join();
    EXPECT_EQ(seen.x, 0);
    EXPECT_EQ(seen.y, 0);
    EXPECT_EQ(seen.width, 640);
    EXPECT_EQ(seen.height, 250);
    // The desktop groups it with the main window, under the program's entry and icon.
    EXPECT_EQ(window_class, "WM_CLASS(STRING) = \"KestrilonGUI\", \"KestrilonGUI\"\n");
    EXPECT_TRUE(icon == expected_icon()) << "the icon property is not the program's icon";
    EXPECT_EQ(text, line + "\n"
                    "Kestrilon 1.0: scanning Libs:\n"
                    "M\xC3\xBCll \xC3\xA4 bold\n"
                    "progress 100%\n"
                    "tab     stop\n"
                    "Kestrilon: ended with return code 2" + CLOSING);
}

// The chooser opens in the current folder with a name proposed: Return saves there.
TEST_F(ConsoleWindowTest, TheRightButtonsMenuCopiesSelectsAllAndSaves)
{
    write_tool("echo 'Kestrilon 1.0: scanning Libs:'\nprintf 'M\\303\\274ll\\n'\nexit 2\n");
    const std::string saved = folder_ + "/KestrilonGUI.txt";
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    bool menu_seen = false;
    bool chooser_seen = false;
    std::string copied;
    UserThread user(XvfbSuite::server->display(), "KestrilonGUI", [&] {
        User person;
        ASSERT_TRUE(person.connected());
        const Window window = person.find_window("KestrilonGUI");
        ASSERT_NE(window, 0u) << "the console window did not appear";
        person.copy_when_ended(window, CLOSING);
        menu_seen = person.open_menu(window, 100, 60);
        person.choose(window, 100, 60, "Select all");
        if (person.open_menu(window, 100, 60)) {
            person.choose(window, 100, 60, "Copy");
        }
        copied = person.clipboard();
        if (person.open_menu(window, 100, 60)) {
            person.choose(window, 100, 60, "Save output as...");
        }
        const Window chooser = person.find_window("Save output as", 5s);
        chooser_seen = chooser != 0;
        if (chooser_seen) {
            std::this_thread::sleep_for(300ms);
            EXPECT_EQ(xdotool_keys(XvfbSuite::server->display(), 50, "Return"), 0);
            wait_until([&] { return std::filesystem::exists(saved); });
        }
        person.request_close(window);
    });
    const std::string line = "Kestrilon -1" + CON;
    EXPECT_EQ(run(line), 0);
    end_program();
    user.join();
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_TRUE(menu_seen);
    const std::string text =
        line + "\nKestrilon 1.0: scanning Libs:\nM\xC3\xBCll\nKestrilon: ended with return code 2" + CLOSING;
    EXPECT_EQ(copied, text);
    EXPECT_TRUE(chooser_seen);
    std::ifstream file(saved, std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    EXPECT_EQ(contents.str(), text + "\n");
}

// Standard error on a file while the console runs.
class CapturedError {
public:
    explicit CapturedError(const std::string& path) : saved_(dup(STDERR_FILENO))
    {
        std::fflush(stderr);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    ~CapturedError()
    {
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    CapturedError(const CapturedError&) = delete;
    CapturedError& operator=(const CapturedError&) = delete;

private:
    int saved_;
};

std::string file_text(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// A path longer than the chooser can hold (it works on paths in buffers of
// 2,048 bytes, and cuts a longer one to its first 2,047 characters) is
// refused, and the refusal said; nothing is saved anywhere along it.
TEST_F(ConsoleWindowTest, TheChooserRefusesAPathItCannotHold)
{
    write_tool("echo 'some output'\nexit 2\n");
    // Folders along the path as far as its cut would reach, the rest of it not there.
    const std::string component = std::string(98, 'c') + "/";
    std::string path = folder_ + "/";
    while (path.size() + component.size() < 2200) {
        path += component;
    }
    ASSERT_TRUE(std::filesystem::create_directories(path));
    while (path.size() + component.size() < 4217) {
        path += component;
    }
    path += std::string(4217 - path.size(), 'f');
    ASSERT_EQ(path.size(), 4217u);
    bool chooser_seen = false;
    UserThread user(XvfbSuite::server->display(), "KestrilonGUI", [&] {
        User person;
        ASSERT_TRUE(person.connected());
        const Window window = person.find_window("KestrilonGUI");
        ASSERT_NE(window, 0u) << "the console window did not appear";
        person.copy_when_ended(window, CLOSING);
        if (person.open_menu(window, 100, 60)) {
            person.choose(window, 100, 60, "Save output as...");
        }
        const Window chooser = person.find_window("Save output as", 5s);
        chooser_seen = chooser != 0;
        if (chooser_seen) {
            std::this_thread::sleep_for(300ms);
            // The proposed name goes, then the path is typed as a user types it.
            EXPECT_EQ(xdotool_keys(XvfbSuite::server->display(), 50, "ctrl+a BackSpace"), 0);
            EXPECT_EQ(xdotool_type(XvfbSuite::server->display(), 1, path), 0);
            EXPECT_EQ(xdotool_keys(XvfbSuite::server->display(), 50, "Return"), 0);
            EXPECT_TRUE(wait_until([&] { return person.viewable_window("Save output as") == 0; }));
            std::this_thread::sleep_for(300ms);
        }
        person.request_close(window);
    });
    const std::string errors = folder_ + "/stderr";
    {
        const CapturedError captured(errors);
        EXPECT_EQ(run("Kestrilon -1" + CON), 0);
        end_program();
        user.join();
    }
    EXPECT_TRUE(chooser_seen);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_)) {
        if (entry.is_regular_file() && entry.path() != errors && entry.path().filename() != "Kestrilon") {
            files.push_back(entry.path().string().substr(folder_.size()));
        }
    }
    EXPECT_TRUE(files.empty()) << "saved to " << (files.empty() ? "" : files.front());
    EXPECT_NE(file_text(errors).find("KestrilonGUI: the console's output was not saved: the file chooser holds paths "
                                     "of at most 2046 characters\n"),
              std::string::npos)
        << file_text(errors);
}

TEST_F(ConsoleWindowTest, AToolThatEndsWellClosesItsConsole)
{
    write_tool("echo done\nsleep 0.5\n");
    bool appeared = false;
    UserThread user(XvfbSuite::server->display(), "KestrilonGUI", [&] {
        User person;
        appeared = person.connected() && person.find_window("KestrilonGUI") != 0;
    });
    EXPECT_EQ(run("Kestrilon -1" + CON), -1);
    user.join();
    EXPECT_TRUE(appeared);
    User person;
    EXPECT_EQ(person.viewable_window("KestrilonGUI"), 0u);
}

// 100 MB of output: the tool is not held up and the scrollback stays bounded.
TEST_F(ConsoleWindowTest, AFloodOfOutputNeitherStallsNorGrowsMemory)
{
    write_tool("yes 'Libs:some.library 45.3 (01.02.2003) found, 12345 bytes, checked' | head -c 100000000\n");
    const long before = peak_memory_kb();
    const auto start = Clock::now();
    EXPECT_EQ(run("Kestrilon -1" + CON), -1);
    const auto taken = Clock::now() - start;
#if defined(__SANITIZE_ADDRESS__)
    // Built with the address checks, every byte costs a few times more: the
    // bound stays within the test's own time limit (120 s).
    constexpr auto bound = 110s;
#else
    constexpr auto bound = 60s;
#endif
    EXPECT_LT(taken, bound);
    EXPECT_LT(peak_memory_kb() - before, 64 * 1024) << "kB more at the peak";
}

// The user stops the running tool from its console, by Ctrl-C (the
// terminal's interrupt, which this tool heeds; the terminal echoes it) or by
// closing it, also while output floods in: the console still takes its
// keys and its close button, and the tool ends at once.
struct StopCase {
    const char* name;
    const char* tool;
    std::chrono::milliseconds running;   // how long the tool runs before the user acts
    bool closes;                         // closes the console; else presses Ctrl-C
    bool whole_text;                     // the console's whole text is known; else a flood's is checked in part
};

// A flood is under way after a second.
constexpr StopCase STOP_CASES[] = {
    {"Ctrl-C", "echo ready\nwhile :; do sleep 0.1; done\n", 300ms, false, true},
    {"closed during a flood", "exec yes 'endless output'\n", 1s, true, false},
    {"Ctrl-C during a flood", "exec yes 'endless output'\n", 1s, false, false},
};

TEST_F(ConsoleWindowTest, TheUserStopsTheToolFromItsConsole)
{
    const std::string ending = "Kestrilon: ended by signal 2 (Interrupt)";
    for (const StopCase& c : STOP_CASES) {
        SCOPED_TRACE(c.name);
        // The last row's console has gone, so that this row's is the one found.
        User watcher;
        EXPECT_TRUE(wait_until([&] { return watcher.viewable_window("KestrilonGUI") == 0; }));
        write_tool(c.tool);
        std::string text;
        Clock::time_point acted_at;
        Clock::duration taken{};
        UserThread user(XvfbSuite::server->display(), "KestrilonGUI", [&] {
            User person;
            ASSERT_TRUE(person.connected());
            const Window window = person.find_window("KestrilonGUI");
            ASSERT_NE(window, 0u) << "the console window did not appear";
            std::this_thread::sleep_for(c.running);
            acted_at = Clock::now();
            if (c.closes) {
                person.request_close(window);
                return;
            }
            person.keys(window, "ctrl+c");
            text = person.copy_when_shown(window, ending);
            taken = Clock::now() - acted_at;
            text = person.copy_when_ended(window, CLOSING);
            person.request_close(window);
        });
        const std::string line = "Kestrilon -1" + CON;
        EXPECT_EQ(run(line), 0);
        const auto ended_at = Clock::now();
        if (c.closes) {
            user.join();
            EXPECT_LT(ended_at - acted_at, 1500ms);
            // Closing the console of the running tool stops the whole launch.
            EXPECT_TRUE(break_pending());
            // After a break the program's end shows nothing more.
            end_program();
            set_signal(0, SIGBREAKF_CTRL_C);
            continue;
        }
        end_program();
        user.join();
        EXPECT_LT(taken, 1500ms);
        if (c.whole_text) {
            EXPECT_EQ(text, line + "\nready\n^C\n" + ending + CLOSING);
        } else {
            // The tool may be stopped in the middle of a line; the ending has a line of its own.
            EXPECT_NE(text.find("endless output\n"), std::string::npos);
            EXPECT_NE(text.find("\n" + ending), std::string::npos)
                << text.substr(text.size() < 200 ? 0 : text.size() - 200);
        }
    }
}

}  // namespace

namespace {

// The console as a terminal, with real programs: what is typed reaches
// /dev/tty through a terminal's line discipline, and the terminal says the
// console's size and type.
TEST_F(ConsoleWindowTest, ALineTypedIntoTheConsoleIsReadFromTheTerminal)
{
    write_tool("IFS= read -r line </dev/tty\n"
               "echo \"got: $line\"\n"
               "echo \"TERM=$TERM COLUMNS=${COLUMNS-unset}\"\n"
               "stty size </dev/tty\n"
               "stty -a </dev/tty | tr ' ' '\\n' | grep -xE -- '-?(icanon|echo|iutf8|isig|opost|onlcr|icrnl)' | tr '\\n' ' '\n"
               "echo\n"
               "printf '%300s\\n' '' | tr ' ' x\n"
               "exit 3\n");
    std::string text;
    UserThread user(XvfbSuite::server->display(), "KestrilonGUI", [&] {
        User person;
        ASSERT_TRUE(person.connected());
        const Window window = person.find_window("KestrilonGUI");
        ASSERT_NE(window, 0u) << "the console window did not appear";
        std::this_thread::sleep_for(300ms);
        person.keys(window, "shift+End");
        EXPECT_EQ(xdotool_type(XvfbSuite::server->display(), 10, "h\xC3\xA9llo there"), 0);
        person.keys(window, "Return");
        text = person.copy_when_ended(window, CLOSING);
        person.request_close(window);
    });
    EXPECT_EQ(run("Kestrilon -1" + CON), 0);
    end_program();
    user.join();
    // Echoed as typed, then read as a line.
    EXPECT_NE(text.find("\nh\xC3\xA9llo there\ngot: h\xC3\xA9llo there\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nTERM=xterm-256color COLUMNS=unset\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nicrnl iutf8 opost onlcr isig icanon echo\n"), std::string::npos) << text;
    int rows = 0;
    int columns = 0;
    const std::size_t size_at = text.find("COLUMNS=unset\n");
    ASSERT_NE(size_at, std::string::npos);
    ASSERT_EQ(std::sscanf(text.c_str() + size_at + 14, "%d %d", &rows, &columns), 2) << text;
    // 250 pixels high and 640 wide less the scroll bar, at Courier 12.
    EXPECT_GE(rows, 12);
    EXPECT_LE(rows, 21);
    EXPECT_GE(columns, 70);
    EXPECT_LE(columns, 100);
    // The 300-character line, wrapped over the rows, is copied as the one line it is.
    EXPECT_NE(text.find("\n" + std::string(300, 'x') + "\nKestrilon: ended with return code 3"), std::string::npos)
        << text;
}

// Full-screen programs as in xterm: each draws its screen (seen while it
// runs), takes its keys and quits; the main screen comes back after it. The
// tool's standard input is NIL:, so those that read their keys from
// standard input (top, vim) are given the terminal, as a scanner would.
struct FullScreenCase {
    const char* name;
    const char* command;
    const char* drawn;   // on its screen while it runs
    const char* page;    // keys that page on, and what is shown then; empty: none
    const char* paged;
    const char* quit;    // keys that quit it
    bool alternate;      // its screen is the alternate one, gone when it quits
};

const FullScreenCase full_screen_cases[] = {
    {"less", "seq 1 500 | less", "\n10\n", "space", "\n25\n", "q", true},
    {"top", "top -d 1 </dev/tty", "PID USER", "", "", "q", false},
    {"vim", "vim.tiny -u NONE -i NONE -N </dev/tty", "\n~\n~\n", "", "", "colon q Return", true},
};

TEST_F(ConsoleWindowTest, FullScreenProgramsDrawAndQuit)
{
    for (const FullScreenCase& c : full_screen_cases) {
        SCOPED_TRACE(c.name);
        write_tool(std::string(c.command) + "\necho \"ended $?\"\nexit 4\n");
        std::string running;
        std::string paged;
        std::string text;
        UserThread user(XvfbSuite::server->display(), "KestrilonGUI", [&] {
            User person;
            ASSERT_TRUE(person.connected());
            const Window window = person.find_window("KestrilonGUI");
            ASSERT_NE(window, 0u) << "the console window did not appear";
            running = person.copy_when_shown(window, c.drawn);
            if (c.page[0] != '\0') {
                person.keys(window, c.page);
                paged = person.copy_when_shown(window, c.paged);
            }
            person.keys(window, c.quit);
            text = person.copy_when_ended(window, CLOSING);
            person.request_close(window);
        });
        EXPECT_EQ(run("Kestrilon -1" + CON), 0);
        end_program();
        user.join();
        EXPECT_NE(running.find(c.drawn), std::string::npos) << running;
        EXPECT_NE(paged.find(c.paged), std::string::npos) << paged;
        const std::string after = "\nended 0\nKestrilon: ended with return code 4" + CLOSING;
        if (c.alternate) {
            // The main screen has only what came after it.
            EXPECT_EQ(text, "Kestrilon -1" + CON + after);
        } else {
            EXPECT_TRUE(text.ends_with(after)) << text;
        }
    }
}

// Rows of pixels with anything but the background on them, in bands.
struct InkBand {
    int top;
    int bottom;   // past the last
};

std::vector<InkBand> ink_bands(XImage* image, int width, int height, unsigned long background = 0xFFFFFF)
{
    std::vector<InkBand> bands;
    bool open = false;
    for (int y = 0; y < height; ++y) {
        bool ink = false;
        for (int x = 0; x < width - 20 && !ink; ++x) {
            ink = (XGetPixel(image, x, y) & 0xFFFFFF) != background;
        }
        if (ink && !open) {
            bands.push_back({y, y + 1});
        } else if (ink) {
            bands.back().bottom = y + 1;
        }
        open = ink;
    }
    return bands;
}

// What the console draws: SGR red in red, and CJK characters with their own
// glyphs from a fallback font (missing-glyph boxes would all look alike).
TEST_F(ConsoleWindowTest, DrawsColoursAndCharactersTheFontLacks)
{
    write_tool("printf '\\033[31mRED RED RED RED\\033[0m\\n'\n"
               "printf '\\344\\270\\255\\344\\270\\255\\344\\270\\255\\344\\270\\255\\n'\n"
               "printf '\\346\\226\\207\\346\\226\\207\\346\\226\\207\\346\\226\\207\\n'\n"
               "exit 5\n");
    long red = 0;
    std::vector<InkBand> bands;
    long differing = 0;
    long cjk_ink = 0;
    UserThread user(XvfbSuite::server->display(), "KestrilonGUI", [&] {
        User person;
        ASSERT_TRUE(person.connected());
        const Window window = person.find_window("KestrilonGUI");
        ASSERT_NE(window, 0u) << "the console window did not appear";
        person.copy_when_ended(window, CLOSING);
        XImage* image = person.picture(window, 640, 250);
        ASSERT_NE(image, nullptr);
        for (int y = 0; y < 250; ++y) {
            for (int x = 0; x < 620; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                red += ((pixel >> 16) & 0xFF) > 150 && ((pixel >> 8) & 0xFF) < 90 && (pixel & 0xFF) < 90 ? 1 : 0;
            }
        }
        bands = ink_bands(image, 640, 250);
        // The command line, the red row, then the two CJK rows.
        if (bands.size() >= 4) {
            const int height = std::min(bands[2].bottom - bands[2].top, bands[3].bottom - bands[3].top);
            for (int dy = 0; dy < height; ++dy) {
                for (int x = 0; x < 200; ++x) {
                    const bool first = (XGetPixel(image, x, bands[2].top + dy) & 0xFFFFFF) != 0xFFFFFF;
                    const bool second = (XGetPixel(image, x, bands[3].top + dy) & 0xFFFFFF) != 0xFFFFFF;
                    cjk_ink += first ? 1 : 0;
                    differing += first != second ? 1 : 0;
                }
            }
        }
        XDestroyImage(image);
        person.request_close(window);
    });
    EXPECT_EQ(run("Kestrilon -1" + CON), 0);
    end_program();
    user.join();
    EXPECT_GT(red, 100) << "red pixels";
    ASSERT_GE(bands.size(), 4u);
    EXPECT_GT(cjk_ink, 100);
    EXPECT_GT(differing, 50) << "the two CJK rows look alike: boxes?";
}

long ink_in(XImage* image, int top, int bottom, unsigned long background)
{
    long ink = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < 600; ++x) {
            ink += (XGetPixel(image, x, y) & 0xFFFFFF) != background ? 1 : 0;
        }
    }
    return ink;
}

// Drawn as xterm draws it, on a reverse screen: the console's own colours
// swapped (a black background), a cell's own ones not (a red background
// stays red), bold in the first eight colours as the
// bright eight (the two rows alike, pixel for pixel), concealed text not
// drawn yet copied, blinking text shown and hidden in turn. The tool's
// title is not taken: the console keeps the line's own.
TEST_F(ConsoleWindowTest, DrawsBoldConcealedBlinkingAndAReverseScreenAsXterm)
{
    write_tool("printf '\\033[?5h\\033]0;Taken title\\007\\033]2;Taken too\\033\\\\'\n"
               "for i in 0 1 2 3 4 5 6 7; do printf '\\033[1;3%dmMM' $i; done; printf '\\033[0m\\n'\n"
               "for i in 0 1 2 3 4 5 6 7; do printf '\\033[1;9%dmMM' $i; done; printf '\\033[0m\\n'\n"
               "printf '\\033[8mHIDDEN TEXT\\033[0m\\nSHOWN\\n\\033[5mBLINK BLINK\\033[0m\\n\\033[41m      \\033[0m\\n'\n"
               "exit 5\n");
    constexpr unsigned long BLACK = 0x000000;
    std::string text;
    std::string title;
    unsigned long background = 0;
    long red = 0;
    std::vector<InkBand> bands;
    long differing = -1;
    bool blink_shown = false;
    bool blink_hidden = false;
    UserThread user(XvfbSuite::server->display(), "KestrilonGUI", [&] {
        User person;
        ASSERT_TRUE(person.connected());
        const Window window = person.find_window("KestrilonGUI");
        ASSERT_NE(window, 0u) << "the console window did not appear";
        text = person.copy_when_ended(window, CLOSING);
        title = person.title(window);
        XImage* image = person.picture(window, 640, 250);
        ASSERT_NE(image, nullptr);
        background = XGetPixel(image, 600, 240) & 0xFFFFFF;
        bands = ink_bands(image, 640, 250, BLACK);
        // The command line, the two bold rows, then SHOWN after the concealed row
        // (capitals only: each row's ink starts as far below its top).
        if (bands.size() >= 4) {
            const int pitch = bands[2].top - bands[1].top;
            // The row of red cells, below the blinking one.
            const int red_top = bands[3].bottom + pitch;
            for (int y = red_top; y < std::min(250, red_top + pitch); ++y) {
                for (int x = 0; x < 600; ++x) {
                    const unsigned long pixel = XGetPixel(image, x, y);
                    red += ((pixel >> 16) & 0xFF) > 150 && ((pixel >> 8) & 0xFF) < 90 && (pixel & 0xFF) < 90 ? 1 : 0;
                }
            }
            differing = 0;
            for (int dy = 0; dy < bands[1].bottom - bands[1].top; ++dy) {
                for (int x = 0; x < 600; ++x) {
                    differing += XGetPixel(image, x, bands[1].top + dy) != XGetPixel(image, x, bands[2].top + dy) ? 1 : 0;
                }
            }
            // The blinking row, one row below SHOWN (from below SHOWN's capitals
            // to below its own), watched for a few of its phases.
            const int top = bands[3].bottom;
            const auto end = Clock::now() + 4s;
            while (!(blink_shown && blink_hidden) && Clock::now() < end) {
                XImage* now = person.snapshot(window, 640, 250);
                ASSERT_NE(now, nullptr);
                const long ink = ink_in(now, top, top + pitch, BLACK);
                blink_shown = blink_shown || ink > 50;
                blink_hidden = blink_hidden || ink == 0;
                XDestroyImage(now);
                std::this_thread::sleep_for(50ms);
            }
        }
        XDestroyImage(image);
        person.request_close(window);
    });
    EXPECT_EQ(run("Kestrilon -1" + CON), 0);
    end_program();
    user.join();
    EXPECT_NE(text.find("\nHIDDEN TEXT\nSHOWN\nBLINK BLINK\n"), std::string::npos) << text;
    EXPECT_EQ(title, "WM_NAME(STRING) = \"KestrilonGUI\"\n_NET_WM_NAME(UTF8_STRING) = \"KestrilonGUI\"\n");
    EXPECT_EQ(background, BLACK) << std::hex << background;
    EXPECT_GT(red, 100) << "the red background is not drawn red";
    ASSERT_GE(bands.size(), 4u);
    EXPECT_EQ(differing, 0) << "bold in the first eight colours is not drawn as the bright eight";
    const int pitch = bands[2].top - bands[1].top;
    EXPECT_EQ(bands[3].top - bands[2].top, 2 * pitch) << "the concealed row is drawn";
    EXPECT_TRUE(blink_shown);
    EXPECT_TRUE(blink_hidden);
}

// Plain, bold, italic and bold italic text each in a face of its own: the
// same words in each differ from their three others in many pixels (one
// face would draw them alike, pixel for pixel).
TEST_F(ConsoleWindowTest, EachStyleIsDrawnInAFaceOfItsOwn)
{
    write_tool("word='Each face draws its own'\n"
               "printf '%s\\n\\033[1m%s\\033[0m\\n\\033[3m%s\\033[0m\\n\\033[1;3m%s\\033[0m\\n' \"$word\" \"$word\" \"$word\" \"$word\"\n"
               "exit 5\n");
    constexpr const char* STYLES[] = {"plain", "bold", "italic", "bold italic"};
    constexpr int STYLE_COUNT = 4;
    long differing[STYLE_COUNT][STYLE_COUNT] = {};
    std::size_t band_count = 0;
    UserThread user(XvfbSuite::server->display(), "KestrilonGUI", [&] {
        User person;
        ASSERT_TRUE(person.connected());
        const Window window = person.find_window("KestrilonGUI");
        ASSERT_NE(window, 0u) << "the console window did not appear";
        person.copy_when_ended(window, CLOSING);
        XImage* image = person.picture(window, 640, 250);
        ASSERT_NE(image, nullptr);
        // The command line, then a row for each style.
        const std::vector<InkBand> bands = ink_bands(image, 640, 250);
        band_count = bands.size();
        if (band_count >= 1 + STYLE_COUNT) {
            for (int a = 0; a < STYLE_COUNT; ++a) {
                for (int b = a + 1; b < STYLE_COUNT; ++b) {
                    const InkBand& first = bands[1 + a];
                    const InkBand& second = bands[1 + b];
                    const int height = std::max(first.bottom - first.top, second.bottom - second.top);
                    for (int dy = 0; dy < height; ++dy) {
                        for (int x = 0; x < 200; ++x) {
                            const long one = static_cast<long>(XGetPixel(image, x, first.top + dy) & 0xFF);
                            const long other = static_cast<long>(XGetPixel(image, x, second.top + dy) & 0xFF);
                            differing[a][b] += std::abs(one - other) > 64 ? 1 : 0;
                        }
                    }
                }
            }
        }
        XDestroyImage(image);
        person.request_close(window);
    });
    EXPECT_EQ(run("Kestrilon -1" + CON), 0);
    end_program();
    user.join();
    ASSERT_GE(band_count, 1u + STYLE_COUNT);
    for (int a = 0; a < STYLE_COUNT; ++a) {
        for (int b = a + 1; b < STYLE_COUNT; ++b) {
            EXPECT_GT(differing[a][b], 100) << STYLES[a] << " looks like " << STYLES[b] << ": " << differing[a][b];
        }
    }
}

}  // namespace

namespace {

// A console made larger tells its scanner the new size (SIGWINCH).
TEST_F(ConsoleWindowTest, AResizedConsoleTellsTheToolItsNewSize)
{
    write_tool("trap 'echo \"size $(stty size </dev/tty)\"' WINCH\n"
               "echo \"ready $(stty size </dev/tty)\"\n"
               "i=0; while [ $i -lt 100 ]; do sleep 0.05; i=$((i+1)); done\n");
    std::string before;
    std::string after;
    UserThread user(XvfbSuite::server->display(), "KestrilonGUI", [&] {
        User person;
        ASSERT_TRUE(person.connected());
        const Window window = person.find_window("KestrilonGUI");
        ASSERT_NE(window, 0u) << "the console window did not appear";
        before = person.copy_when_shown(window, "ready ");
        EXPECT_EQ(xdotool(XvfbSuite::server->display(), {"windowsize", std::to_string(window), "900", "400"}), 0);
        after = person.copy_when_shown(window, "\nsize ");
        person.request_close(window);
    });
    EXPECT_EQ(run("Kestrilon -1" + CON), 0);
    user.join();
    int rows = 0;
    int columns = 0;
    int new_rows = 0;
    int new_columns = 0;
    ASSERT_EQ(std::sscanf(before.c_str() + before.find("ready ") + 6, "%d %d", &rows, &columns), 2) << before;
    ASSERT_NE(after.find("\nsize "), std::string::npos) << after;
    ASSERT_EQ(std::sscanf(after.c_str() + after.find("\nsize ") + 6, "%d %d", &new_rows, &new_columns), 2) << after;
    EXPECT_GT(new_rows, rows);
    EXPECT_GT(new_columns, columns);
    // Closing the running line's console was a break of the launch.
    EXPECT_TRUE(break_pending());
    end_program();
    set_signal(0, SIGBREAKF_CTRL_C);
}


// Output that crashed the terminal library: 35 repeats of 65535 in one
// write, then insert mode and screen alignment before the user makes the
// console shorter and the tool writes on.
TEST_F(ConsoleWindowTest, RepeatsInsertModeAndAShorterConsoleLeaveItRunning)
{
    std::string repeats = "x";
    for (int i = 0; i < 35; ++i) {
        repeats += "\\033[65535b";
    }
    write_tool("printf '" + repeats + "\\r\\nrepeated\\r\\n'\n"
               "trap 'resized=yes' WINCH\n"
               "printf '\\033[4h\\033#8ready'\n"
               "while [ -z \"$resized\" ]; do sleep 0.05; done\n"
               "printf 'ydone\\r\\n'\n"
               "exit 2\n");
    std::string text;
    UserThread user(XvfbSuite::server->display(), "KestrilonGUI", [&] {
        User person;
        ASSERT_TRUE(person.connected());
        const Window window = person.find_window("KestrilonGUI");
        ASSERT_NE(window, 0u) << "the console window did not appear";
        person.copy_when_shown(window, "ready");
        EXPECT_EQ(xdotool(XvfbSuite::server->display(), {"windowsize", std::to_string(window), "640", "120"}), 0);
        text = person.copy_when_ended(window, CLOSING);
        person.request_close(window);
    });
    EXPECT_EQ(run("Kestrilon -1" + CON), 0);
    end_program();
    user.join();
    EXPECT_NE(text.find("\n" + std::string(40, 'x')), std::string::npos) << text;
    EXPECT_NE(text.find("ydone"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("\nKestrilon: ended with return code 2" + CLOSING)) << text;
}
}  // namespace

namespace {

// A paste goes to the scanner's terminal as typed text: Ctrl-Shift-V from
// the clipboard, the middle button from the primary selection.
TEST_F(ConsoleWindowTest, PastedTextReachesTheTerminal)
{
    write_tool("IFS= read -r first </dev/tty\nIFS= read -r second </dev/tty\n"
               "echo \"read: $first|$second\"\nexit 6\n");
    OwnerProcess clipboard;
    OwnerProcess primary;
    ASSERT_TRUE(clipboard.start(SELECTION_OWNER, {"CLIPBOARD", "string", "from the clipboard"}));
    ASSERT_TRUE(primary.start(SELECTION_OWNER, {"PRIMARY", "string", "from the primary"}));
    const auto idle = [] { std::this_thread::sleep_for(10ms); };
    ASSERT_EQ(clipboard.next_line(idle, 5s), "ready");
    ASSERT_EQ(primary.next_line(idle, 5s), "ready");
    std::string text;
    UserThread user(XvfbSuite::server->display(), "KestrilonGUI", [&] {
        User person;
        ASSERT_TRUE(person.connected());
        const Window window = person.find_window("KestrilonGUI");
        ASSERT_NE(window, 0u) << "the console window did not appear";
        std::this_thread::sleep_for(300ms);
        // Each owner says when it has sent its text; then the line is ended.
        person.click(window, 300, 200, 2);
        EXPECT_EQ(primary.next_line(idle, 5s).rfind("sent ", 0), 0u);
        person.keys(window, "Return");
        person.keys(window, "ctrl+shift+v");
        EXPECT_EQ(clipboard.next_line(idle, 5s).rfind("sent ", 0), 0u);
        person.keys(window, "Return");
        text = person.copy_when_ended(window, CLOSING);
        person.request_close(window);
    });
    EXPECT_EQ(run("Kestrilon -1" + CON), 0);
    end_program();
    user.join();
    EXPECT_NE(text.find("\nread: from the primary|from the clipboard\n"), std::string::npos) << text;
}

}  // namespace

namespace {

// A large paste, also one sent incrementally (INCR) without a size and in
// small pieces, reaches a tool that reads its terminal whole and in order,
// and keys typed while it is still being written follow it.
struct LargePasteCase {
    const char* name;
    const char* selection;
    const char* mode;        // the owner's way of sending
    std::size_t bytes;
    const char* piece;       // of an incremental transfer; empty: the owner's own
    bool clipboard;          // Ctrl-Shift-V; else the middle button
};

const LargePasteCase large_paste_cases[] = {
    {"4 MB on the primary selection", "PRIMARY", "incr", 4000000, "", false},
    {"65,000 bytes on the clipboard in 16 KiB pieces", "CLIPBOARD", "incr", 65000, "16384", true},
    {"100,000 bytes on the clipboard at once", "CLIPBOARD", "whole", 100000, "", true},
};

TEST_F(ConsoleWindowTest, ALargePasteReachesAToolThatReadsItsTerminal)
{
    for (const LargePasteCase& c : large_paste_cases) {
        SCOPED_TRACE(c.name);
        User watcher;
        EXPECT_TRUE(wait_until([&] { return watcher.viewable_window("KestrilonGUI") == 0; }));
        const std::string got = folder_ + "/got";
        std::filesystem::remove(got);
        // It reads only after a while, so that the keys come while the paste is still being written.
        write_tool("stty -icanon -echo </dev/tty\necho ready\nsleep 1\n"
                   "head -c " + std::to_string(c.bytes + 4) + " </dev/tty >\"" + got + "\"\necho read\nexit 3\n");
        std::vector<std::string> arguments = {c.selection, c.mode, std::to_string(c.bytes)};
        if (c.piece[0] != '\0') {
            arguments.emplace_back(c.piece);
        }
        const auto idle = [] { std::this_thread::sleep_for(10ms); };
        std::string sent;
        std::string text;
        UserThread user(XvfbSuite::server->display(), "KestrilonGUI", [&] {
            User person;
            ASSERT_TRUE(person.connected());
            const Window window = person.find_window("KestrilonGUI");
            ASSERT_NE(window, 0u) << "the console window did not appear";
            // Copying the console's text makes it the owner of both selections: the test's owner comes after.
            person.copy_when_shown(window, "\nready");
            OwnerProcess owner;
            ASSERT_TRUE(owner.start(SELECTION_OWNER, arguments));
            ASSERT_EQ(owner.next_line(idle, 5s), "ready");
            if (c.clipboard) {
                person.keys(window, "ctrl+shift+v");
            } else {
                person.click(window, 300, 200, 2);
            }
            sent = owner.next_line(idle, 10s);
            person.keys(window, "a b c Return");
            text = person.copy_when_ended(window, CLOSING);
            person.request_close(window);
        });
        EXPECT_EQ(run("Kestrilon -1" + CON), 0);
        end_program();
        user.join();
        set_signal(0, SIGBREAKF_CTRL_C);   // should the user have closed the console of a tool still running
        EXPECT_EQ(sent, "sent " + std::to_string(c.bytes));
        EXPECT_NE(text.find("\nread\nKestrilon: ended with return code 3"), std::string::npos) << text;
        std::ifstream file(got, std::ios::binary);
        std::stringstream contents;
        contents << file.rdbuf();
        const std::string read = contents.str();
        EXPECT_EQ(read.size(), c.bytes + 4);
        EXPECT_TRUE(read == digits(c.bytes) + "abc\n") << "the paste or the keys after it did not arrive whole and in order";
    }
}

// A paste to a tool that does not read it: what its terminal did not take
// when the tool ended is said, with how much it was.
TEST_F(ConsoleWindowTest, APasteTheToolDoesNotReadIsSaid)
{
    // The terminal echoes what it takes, so that the user sees the paste going out; the tool ends when told.
    const std::string go = folder_ + "/go";
    write_tool("stty -icanon </dev/tty\necho ready\nwhile [ ! -e \"" + go + "\" ]; do sleep 0.05; done\nexit 3\n");
    std::string sent;
    std::string echoed;
    UserThread user(XvfbSuite::server->display(), "KestrilonGUI", [&] {
        User person;
        ASSERT_TRUE(person.connected());
        const Window window = person.find_window("KestrilonGUI");
        ASSERT_NE(window, 0u) << "the console window did not appear";
        person.copy_when_shown(window, "\nready");
        OwnerProcess owner;
        ASSERT_TRUE(owner.start(SELECTION_OWNER, {"PRIMARY", "whole", "4000000"}));
        const auto idle = [] { std::this_thread::sleep_for(10ms); };
        ASSERT_EQ(owner.next_line(idle, 5s), "ready");
        person.click(window, 300, 200, 2);
        sent = owner.next_line(idle, 10s);
        echoed = person.copy_when_shown(window, "0123456789");
        std::ofstream(go).close();
        person.copy_when_ended(window, CLOSING);
        person.request_close(window);
    });
    const std::string errors = folder_ + "/stderr";
    {
        const CapturedError captured(errors);
        EXPECT_EQ(run("Kestrilon -1" + CON), 0);
        end_program();
        user.join();
    }
    EXPECT_EQ(sent, "sent 4000000");
    EXPECT_NE(echoed.find("0123456789"), std::string::npos);
    const std::string said = file_text(errors);
    const std::string tail = " bytes typed or pasted into the console were not sent: the tool's terminal has closed\n";
    const std::size_t tail_at = said.find(tail);
    ASSERT_NE(tail_at, std::string::npos) << said;
    const std::size_t line_at = said.rfind("KestrilonGUI: ", tail_at);
    ASSERT_NE(line_at, std::string::npos) << said;
    std::size_t unsent = 0;
    ASSERT_EQ(std::sscanf(said.c_str() + line_at, "KestrilonGUI: %zu bytes", &unsent), 1) << said;
    // The terminal takes a few KiB at most from a tool that does not read.
    EXPECT_GT(unsent, 3900000u);
    EXPECT_LE(unsent, 4000000u);
}

}  // namespace

namespace {

// The summary of several failed lines opens at its top, where the count stands
// (drawn in the command line's blue), though its text is longer than the window.
TEST_F(ConsoleWindowTest, TheFailureSummaryOpensAtItsTop)
{
    write_tool("for i in 1 2 3 4 5 6; do echo \"line $i\"; done\nexit 2\n");
    std::string text;
    long blue = 0;
    long red = 0;
    UserThread user(XvfbSuite::server->display(), "KestrilonGUI", [&] {
        User person;
        ASSERT_TRUE(person.connected());
        const auto end = Clock::now() + 20s;
        while (text.rfind("KestrilonGUI: 3 of 3 lines failed", 0) != 0 && Clock::now() < end) {
            const Window seen = person.find_window("KestrilonGUI");
            text = seen != 0 ? person.copy_all(seen) : "";
        }
        // The keys go to the focused window: the copy may have been aimed at
        // the last line's console, which closes as the summary opens. The one
        // shown once the summary's text was read is the summary.
        const Window window = person.find_window("KestrilonGUI");
        ASSERT_NE(window, 0u);
        XImage* image = person.picture(window, 600, 12);
        ASSERT_NE(image, nullptr);
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 600; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                const unsigned long r = (pixel >> 16) & 0xFF;
                const unsigned long g = (pixel >> 8) & 0xFF;
                const unsigned long b = pixel & 0xFF;
                blue += b > 80 && r < 60 && g < 60 ? 1 : 0;
                red += r > 80 && g < 60 && b < 60 ? 1 : 0;
            }
        }
        XDestroyImage(image);
        person.request_close(window);
    });
    for (int line = 0; line < 3; ++line) {
        EXPECT_EQ(run("Kestrilon -1" + CON), 0);
    }
    end_program();
    user.join();
    EXPECT_TRUE(text.ends_with(CLOSING)) << text;
    EXPECT_GT(blue, 50) << "the first row is not the count";
    EXPECT_EQ(red, 0);
}

}  // namespace
