// The mouse in the console, in a private X server: a tool that asks for
// the mouse is told of it byte for byte as xterm tells it (a recorder in a
// console and in an xterm of the same size, both played the same pointer),
// vim follows a click, and with no tool asking the mouse selects words,
// lines and wrapped lines, and the wheel scrolls back.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/dos/command_runner.h"
#include "tests/support/console_menu_places.h"
#include "tests/support/processes.h"
#include "tests/support/tools.h"
#include "tests/support/user_thread.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_windows.h"
#include "tests/support/xvfb.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

const std::string RECORDER = TERMINAL_RECORDER;
const std::string CLOSING = "\nClose this window to end KestrilonGUI.";

std::string file_text(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

void write_file(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Bytes as a reader of a failed comparison wants them: controls escaped.
std::string shown(const std::string& bytes)
{
    std::string text;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x20 || value >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", value);
            text += escaped;
        } else {
            text += byte;
        }
    }
    return text;
}

// Where a terminal's cells are in its window, from the size the recorder
// read from its terminal: xterm counts its border (2 pixels each side) into
// the pixels, the console only its grid, which starts 2 pixels in.
struct Grid {
    int rows = 0;
    int columns = 0;
    double cell_width = 0;
    double cell_height = 0;
    int left = 0;
    int top = 0;

    int x(int column) const { return left + static_cast<int>((column + 0.5) * cell_width); }
    int y(int row) const { return top + static_cast<int>((row + 0.5) * cell_height); }
};

Grid read_grid(const std::string& folder, int border, int left, int top)
{
    Grid grid;
    int x_pixels = 0;
    int y_pixels = 0;
    std::istringstream size(file_text(folder + "/size"));
    size >> grid.rows >> grid.columns >> x_pixels >> y_pixels;
    if (grid.rows > 0 && grid.columns > 0) {
        grid.cell_width = static_cast<double>(x_pixels - 2 * border) / grid.columns;
        grid.cell_height = static_cast<double>(y_pixels - 2 * border) / grid.rows;
    }
    grid.left = left;
    grid.top = top;
    return grid;
}

Grid console_grid(const std::string& folder)
{
    return read_grid(folder, 0, 2, 0);
}

// The user's side: a connection of its own, used by one thread only.
class Person {
public:
    Person() : display_(XOpenDisplay(XvfbSuite::server->display().c_str())) {}
    ~Person()
    {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }
    Person(const Person&) = delete;
    Person& operator=(const Person&) = delete;

    bool connected() const { return display_ != nullptr; }
    Window find(const std::string& title) { return find_viewable_window(display_, title, 10s); }

    void focus(Window window)
    {
        XSetInputFocus(display_, window, RevertToNone, CurrentTime);
        XSync(display_, False);
    }
    void unfocus()
    {
        XSetInputFocus(display_, None, RevertToNone, CurrentTime);
        XSync(display_, False);
    }

    void keys(Window window, const std::string& names)
    {
        focus(window);
        EXPECT_EQ(xdotool_keys(XvfbSuite::server->display(), 50, names), 0) << names;
    }

    // Pointer and keys, in words: "move ROW COLUMN", "down B", "up B",
    // "click B", "hold KEY", "let KEY", "away" (the window loses the
    // focus), "back" (it gets it again). One xdotool run plays the words
    // between focus changes, a little apart.
    void act(Window window, const Grid& grid, const std::string& actions)
    {
        std::istringstream words(actions);
        std::string word;
        Words played;
        const auto play = [&] {
            if (!played.empty()) {
                EXPECT_EQ(xdotool(XvfbSuite::server->display(), played), 0) << actions;
                played.clear();
            }
        };
        while (words >> word) {
            std::string what;
            if (word == "move") {
                int row = 0;
                int column = 0;
                words >> row >> column;
                played.insert(played.end(), {"mousemove", "--window", std::to_string(window),
                                             std::to_string(grid.x(column)), std::to_string(grid.y(row))});
            } else if (word == "down" || word == "up") {
                words >> what;
                played.insert(played.end(), {"mouse" + word, what});
            } else if (word == "click") {
                // xdotool's own click waits 100 ms after it.
                words >> what;
                played.insert(played.end(), {"mousedown", what, "mouseup", what});
            } else if (word == "hold" || word == "let") {
                words >> what;
                played.insert(played.end(), {word == "hold" ? "keydown" : "keyup", what});
            } else if (word == "away" || word == "back") {
                play();
                if (word == "away") {
                    unfocus();
                } else {
                    focus(window);
                }
            } else {
                ADD_FAILURE() << "no such action: " << word;
            }
            played.insert(played.end(), {"sleep", "0.02"});
        }
        play();
    }

    std::string primary() { return read_selection(display_, "PRIMARY"); }
    // The primary selection once it is `expected`, or as it is after a few
    // seconds (the console takes it as it handles the button's release).
    std::string primary_when(const std::string& expected)
    {
        std::string text;
        wait_until([&] {
            text = primary();
            return text == expected;
        });
        return text;
    }
    std::string clipboard() { return read_clipboard(display_); }
    void request_close(Window window) { send_close_request(display_, window); }

private:
    Display* display_;
};

// A key pressed after the pointer's actions: once the recorder has got its
// letter, it has got all that the actions sent before it, however slowly
// the terminal goes (no report ends with this byte).
constexpr const char* LAST_KEY = "z";

// What the recorder in `folder` got in round `round`, up to LAST_KEY.
std::string recorded(const std::string& folder, int round)
{
    const std::string path = folder + "/got." + std::to_string(round);
    std::string got;
    wait_until([&] {
        got = file_text(path);
        return got.ends_with(LAST_KEY);
    });
    EXPECT_TRUE(got.ends_with(LAST_KEY)) << "the last key did not come: " << shown(got);
    return got.substr(0, got.size() - (got.ends_with(LAST_KEY) ? 1 : 0));
}

// Starts round `round` of the recorder in `folder` with `modes` written to
// its terminal; false when it did not get ready.
bool start_round(const std::string& folder, int round, const std::string& modes)
{
    write_file(folder + "/go." + std::to_string(round), modes);
    return wait_until([&] { return exists(folder + "/ready." + std::to_string(round)); });
}

class ConsoleMouseTest : public XvfbSuite {
protected:
    static void TearDownTestSuite()
    {
        release_runner(runner);
        XvfbSuite::TearDownTestSuite();
    }

    void SetUp() override
    {
        ASSERT_NE(server, nullptr) << "Xvfb could not be started";
        char pattern[] = "/tmp/kestrilon-mouse-XXXXXX";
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
        write_file(path, "#!/bin/sh\n" + body);
        chmod(path.c_str(), 0755);
    }

    std::string folder(const std::string& name)
    {
        const std::string path = folder_ + "/" + name;
        std::filesystem::create_directory(path);
        return path;
    }

    std::int32_t run(const std::string& line) { return run_command_line(runner, line.c_str()); }
    static void end_program() { finish_failures(runner.failures, runner.console_handler); }

    static Runner runner;
    std::string folder_;
    std::string old_path_;
};

Runner ConsoleMouseTest::runner;

// The recorder in an xterm of the console's grid; its pid, -1 when xterm
// could not be started.
pid_t start_xterm(const Grid& grid, const std::string& folder)
{
    const std::string geometry = std::to_string(grid.columns) + "x" + std::to_string(grid.rows) + "+0+300";
    std::vector<std::string> words = {"xterm", "-geometry", geometry, "-fa", "DejaVu Sans Mono", "-fs", "6",
                                      "-T", "xterm beside", "-e", RECORDER, folder};
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, "xterm", nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

struct MouseCase {
    const char* name;
    const char* modes;     // what the tool writes to ask for the mouse
    const char* actions;   // the user's, in Person::act's words
    bool told;             // xterm tells the tool something
};

constexpr const char* BUTTONS = "move 2 3 click 1 click 2 click 3 click 4 click 5 "
                                "hold alt click 1 let alt hold ctrl click 5 let ctrl";
constexpr const char* DRAG = "move 1 2 down 1 move 1 3 move 1 3 move 2 6 up 1 move 2 9 down 3 move 3 9 up 3";

const MouseCase mouse_cases[] = {
    {"presses only (9)", "\x1B[?9h", BUTTONS, true},
    {"buttons (1000)", "\x1B[?1000h", BUTTONS, true},
    {"buttons in UTF-8 (1005), also beyond column 95", "\x1B[?1000h\x1B[?1005h",
     "move 3 100 click 1 move 1 20 click 3", true},
    {"buttons as SGR (1006)", "\x1B[?1000h\x1B[?1006h", BUTTONS, true},
    {"buttons as urxvt (1015)", "\x1B[?1000h\x1B[?1015h", BUTTONS, true},
    {"drags (1002)", "\x1B[?1002h", DRAG, true},
    {"drags as SGR", "\x1B[?1002h\x1B[?1006h", DRAG, true},
    {"every move (1003)", "\x1B[?1003h\x1B[?1006h", "move 1 1 move 1 2 move 2 5 click 1 move 4 7", true},
    {"the focus (1004)", "\x1B[?1004h", "away back", true},
    {"Shift selects instead", "\x1B[?1000h\x1B[?1006h",
     "hold shift move 1 2 click 1 down 1 move 2 8 up 1 let shift move 1 1 click 1", true},
    {"a full reset ends the reports", "\x1B[?1000h\x1B" "c", "move 1 1 click 1 click 4", false},
    {"another mode ends the one before", "\x1B[?1003h\x1B[?1000h", "move 1 1 move 2 2 click 1", true},
};

constexpr const char* NO_MODES = "\x1B[?9l\x1B[?1000l\x1B[?1002l\x1B[?1003l\x1B[?1004l\x1B[?1005l\x1B[?1006l\x1B[?1015l";

// Every case in turn, in one terminal's window: what its recorder got.
std::vector<std::string> play_cases(Person& person, Window window, const Grid& grid, const std::string& folder)
{
    std::vector<std::string> got;
    person.focus(window);
    int round = 0;
    for (const MouseCase& c : mouse_cases) {
        ++round;
        EXPECT_TRUE(start_round(folder, round, std::string(NO_MODES) + c.modes)) << c.name;
        person.act(window, grid, c.actions);
        person.keys(window, LAST_KEY);
        got.push_back(recorded(folder, round));
    }
    write_file(folder + "/stop", "");
    return got;
}

TEST_F(ConsoleMouseTest, TellsAToolOfTheMouseAsXtermDoes)
{
    const std::string in_console = folder("console");
    const std::string in_xterm = folder("xterm");
    write_tool("exec " + RECORDER + " " + in_console + "\n");
    std::vector<std::string> from_console;
    std::vector<std::string> from_xterm;
    Grid grid;
    Grid xterm_grid;
    UserThread user(XvfbSuite::server->display(), "KestrilonGUI", [&] {
        Person person;
        ASSERT_TRUE(person.connected());
        const Window console = person.find("KestrilonGUI");
        ASSERT_NE(console, 0u) << "the console window did not appear";
        ASSERT_TRUE(wait_until([&] { return exists(in_console + "/size"); }));
        grid = console_grid(in_console);
        pid_t xterm = start_xterm(grid, in_xterm);
        ASSERT_GT(xterm, 0) << "xterm could not be started";
        const Window beside = person.find("xterm beside");
        if (beside != 0 && wait_until([&] { return exists(in_xterm + "/size"); })) {
            xterm_grid = read_grid(in_xterm, 2, 2, 2);
            from_xterm = play_cases(person, beside, xterm_grid, in_xterm);
        }
        if (wait_for_exit(xterm, 5s) < 0) {
            kill(xterm, SIGKILL);
            wait_for_exit(xterm, 5s);
        }
        from_console = play_cases(person, console, grid, in_console);
    });
    run("Kestrilon -1 >CON:0/0/1000/200/KestrilonGUI");
    user.join();
    ASSERT_EQ(xterm_grid.rows, grid.rows) << "xterm's grid is not the console's";
    ASSERT_EQ(xterm_grid.columns, grid.columns) << "xterm's grid is not the console's";
    ASSERT_GT(grid.columns, 100);
    ASSERT_EQ(from_xterm.size(), std::size(mouse_cases));
    ASSERT_EQ(from_console.size(), std::size(mouse_cases));
    for (std::size_t i = 0; i < std::size(mouse_cases); ++i) {
        SCOPED_TRACE(mouse_cases[i].name);
        EXPECT_EQ(mouse_cases[i].told, !from_xterm[i].empty()) << shown(from_xterm[i]);
        EXPECT_EQ(shown(from_console[i]), shown(from_xterm[i]));
    }
}

// vim with the mouse on: a click puts its cursor there, where r replaces
// the character.
TEST_F(ConsoleMouseTest, VimMovesItsCursorToAClick)
{
    const std::string text = folder_ + "/text.txt";
    write_file(text, "line one\nline two\nline three\n");
    const std::string size = folder("size");
    write_tool(RECORDER + " " + size + " size\nvim.tiny -u NONE -i NONE -N --cmd 'set mouse=a' " + text + " </dev/tty\n");
    UserThread user(XvfbSuite::server->display(), "KestrilonGUI", [&] {
        Person person;
        ASSERT_TRUE(person.connected());
        const Window console = person.find("KestrilonGUI");
        ASSERT_NE(console, 0u) << "the console window did not appear";
        ASSERT_TRUE(wait_until([&] { return exists(size + "/size"); }));
        const Grid grid = console_grid(size);
        // vim has drawn its screen (and set its modes before that).
        EXPECT_TRUE(wait_until([&] {
            person.keys(console, "ctrl+shift+a ctrl+shift+c");
            return person.clipboard().find("line three") != std::string::npos;
        }));
        person.act(console, grid, "move 1 6 click 1");
        person.keys(console, "r X Escape colon w q Return");
    });
    run("Kestrilon -1 >CON:0/0/640/250/KestrilonGUI");
    user.join();
    EXPECT_EQ(file_text(text), "line one\nline tXo\nline three\n");
}

// With no tool asking for the mouse: two clicks take a word (of xterm's
// classes), three a line with its line feed, a drag after two clicks grows
// by words, a quick drag ends where the button is let go, and a line that
// wrapped is one line when selected, copied and saved.
TEST_F(ConsoleMouseTest, ClicksSelectWordsLinesAndWrappedLines)
{
    const std::string size = folder("size");
    const std::string wrapped(300, 'x');
    write_tool(RECORDER + " " + size + " size\n"
               "echo 'alpha beta-gamma path/to/file.txt'\n"
               "echo 'second line here'\n"
               "echo " + wrapped + "\n"
               "exit 3\n");
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    struct Selected {
        const char* name;
        std::string actions;
        std::string text;
    };
    const std::string line = "Kestrilon -1 >CON:0/0/640/250/KestrilonGUI";
    std::vector<Selected> selections = {
        {"a word between signs", "move 1 13 click 1 click 1", "gamma"},
        {"a word in a path", "move 1 26 click 1 click 1", "file"},
        {"a line", "move 2 3 click 1 click 1 click 1", "second line here\n"},
        {"a wrapped line", "move 4 3 click 1 click 1 click 1", wrapped + "\n"},
        {"by words", "move 1 2 click 1 down 1 move 1 18 up 1", "alpha beta-gamma path"},
    };
    std::vector<std::string> got;
    std::string quick;
    std::string copied;
    UserThread user(XvfbSuite::server->display(), "KestrilonGUI", [&] {
        Person person;
        ASSERT_TRUE(person.connected());
        const Window console = person.find("KestrilonGUI");
        ASSERT_NE(console, 0u) << "the console window did not appear";
        ASSERT_TRUE(wait_until([&] { return exists(size + "/size"); }));
        const Grid grid = console_grid(size);
        EXPECT_TRUE(wait_until([&] {
            person.keys(console, "ctrl+shift+a ctrl+shift+c");
            copied = person.clipboard();
            return copied.ends_with(CLOSING);
        }));
        for (const Selected& selection : selections) {
            person.act(console, grid, selection.actions);
            // The pointer moves to the next place first: its first click is a first one again.
            got.push_back(person.primary_when(selection.text));
        }
        // Pressed at the start of "second", let go after it, with one move between.
        const int top = grid.y(2);
        const auto edge = [&](int column) { return std::to_string(grid.left + static_cast<int>(column * grid.cell_width) + 1); };
        EXPECT_EQ(xdotool(XvfbSuite::server->display(),
                          {"mousemove", "--window", std::to_string(console), edge(0), std::to_string(top), "mousedown", "1",
                           "mousemove", "--window", std::to_string(console), edge(6), std::to_string(top), "mouseup",
                           "1"}),
                  0);
        quick = person.primary_when("second");
        EXPECT_EQ(xdotool_click(XvfbSuite::server->display(), console, 100, 60, 3), 0);
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(xdotool_click(XvfbSuite::server->display(), console, 120, console_menu_entry_y(60, "Save output as..."), 1), 0);
        EXPECT_TRUE(wait_until([&] { return person.find("Save output as") != 0; }));
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(xdotool_keys(XvfbSuite::server->display(), 50, "Return"), 0);
        EXPECT_TRUE(wait_until([&] { return exists(folder_ + "/KestrilonGUI.txt"); }));
        person.request_close(console);
    });
    EXPECT_EQ(run(line), 0);
    end_program();
    user.join();
    ASSERT_EQ(chdir("/"), 0);
    ASSERT_EQ(got.size(), selections.size());
    for (std::size_t i = 0; i < selections.size(); ++i) {
        EXPECT_EQ(got[i], selections[i].text) << selections[i].name;
    }
    EXPECT_EQ(quick, "second");
    const std::string all = line + "\nalpha beta-gamma path/to/file.txt\nsecond line here\n" + wrapped
                            + "\nKestrilon: ended with return code 3" + CLOSING;
    EXPECT_EQ(copied, all);
    EXPECT_EQ(file_text(folder_ + "/KestrilonGUI.txt"), all + "\n");
}

// The line at the view's top, by the user's way: three clicks (with Shift,
// which selects also while the tool asks for the mouse).
std::string top_line(Person& person, Window console, const Grid& grid, int expected)
{
    person.act(console, grid, "hold shift move 0 1 click 1 click 1 click 1 let shift");
    return person.primary_when(std::to_string(expected) + "\n");
}

TEST_F(ConsoleMouseTest, TheWheelScrollsBackUnlessAToolAsksForTheMouse)
{
    const std::string recorder = folder("recorder");
    write_tool("seq 1 100\nexec " + RECORDER + " " + recorder + "\n");
    std::string at_end;
    std::string scrolled;
    std::string asked;
    std::string told;
    Grid grid;
    UserThread user(XvfbSuite::server->display(), "KestrilonGUI", [&] {
        Person person;
        ASSERT_TRUE(person.connected());
        const Window console = person.find("KestrilonGUI");
        ASSERT_NE(console, 0u) << "the console window did not appear";
        ASSERT_TRUE(wait_until([&] { return exists(recorder + "/size"); }));
        grid = console_grid(recorder);
        // 100 lines and the cursor's row below them: the view shows the last rows.
        const int last_top = 101 - grid.rows + 1;
        at_end = top_line(person, console, grid, last_top);
        person.act(console, grid, "move 2 2 click 4 click 4");
        scrolled = top_line(person, console, grid, last_top - 6);
        EXPECT_TRUE(start_round(recorder, 1, "\x1B[?1000h"));
        person.act(console, grid, "move 2 2 click 4 click 4");
        asked = top_line(person, console, grid, last_top - 6);
        person.keys(console, LAST_KEY);
        told = recorded(recorder, 1);
        write_file(recorder + "/stop", "");
    });
    run("Kestrilon -1 >CON:0/0/640/250/KestrilonGUI");
    user.join();
    EXPECT_EQ(at_end, std::to_string(101 - grid.rows + 1) + "\n");
    EXPECT_EQ(scrolled, std::to_string(101 - grid.rows + 1 - 6) + "\n");
    EXPECT_EQ(asked, scrolled);
    const std::string wheel_up = std::string("\x1B[M`") + static_cast<char>(33 + 2) + static_cast<char>(33 + 2);
    EXPECT_EQ(shown(told), shown(wheel_up + wheel_up));
}

}  // namespace
