// What the console sends its tool for each key, beside xterm: the same key
// presses (XTEST, by key code, so that each keyboard layout gives its own
// characters) go to an xterm and to the console, each running a reader in
// raw mode, and the bytes they read must be the same. Also Ctrl-C as the
// terminal's interrupt and the menu's hard stop of a line.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
#include "host/exec/signals.h"
#include "platform/exec.h"
#include "tests/support/console_menu_places.h"
#include "tests/support/processes.h"
#include "tests/support/tools.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_windows.h"
#include "tests/support/xvfb.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string CON = " >CON:0/0/640/250/KestrilonGUI";
const std::string CLOSING = "\nClose this window to end KestrilonGUI.";

std::string read_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// Bytes as C escapes, so that a difference can be read.
std::string shown(const std::string& bytes)
{
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        char escaped[8];
        if (byte == 0x1B) {
            text += "\\e";
        } else if (byte < 0x20 || byte >= 0x7F) {
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        } else {
            text += c;
        }
    }
    return text;
}

// Bytes as printf's octal escapes.
std::string octal(const std::string& bytes)
{
    std::string text;
    for (const char c : bytes) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\%03o", static_cast<unsigned char>(c));
        text += escaped;
    }
    return text;
}

// The keyboard as a user presses it, by XTEST on a connection of its own:
// each press names its key by the symbol it has in the US layout, so that
// under another layout the same key gives that layout's character.
class Keyboard {
public:
    Keyboard() : display_(XOpenDisplay(XvfbSuite::server->display().c_str())) {}
    ~Keyboard()
    {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    bool connected() const { return display_ != nullptr; }
    Display* display() const { return display_; }

    // The layout (setxkbmap's words), with Num Lock off.
    bool use_layout(const Words& layout)
    {
        Words words = {"setxkbmap"};
        words.insert(words.end(), layout.begin(), layout.end());
        if (run_tool(words, XvfbSuite::server->display()) != 0) {
            return false;
        }
        XkbStateRec state = {};
        XkbGetState(display_, XkbUseCoreKbd, &state);
        if ((state.locked_mods & Mod2Mask) != 0) {
            press("Num_Lock");
        }
        return true;
    }

    // The key codes of the US layout, for every later layout.
    void learn_codes()
    {
        codes_.clear();
        int first = 0;
        int last = 0;
        XDisplayKeycodes(display_, &first, &last);
        for (int code = first; code <= last; ++code) {
            const KeySym symbol = XkbKeycodeToKeysym(display_, static_cast<KeyCode>(code), 0, 0);
            if (symbol != NoSymbol) {
                codes_.push_back({symbol, static_cast<KeyCode>(code)});
            }
        }
    }

    void focus(Window window)
    {
        XSetInputFocus(display_, window, RevertToParent, CurrentTime);
        XSync(display_, False);
    }

    // Presses such as "ctrl+alt+a" or "Super_R", parted by spaces.
    bool press(const std::string& presses)
    {
        std::istringstream words(presses);
        std::string one;
        bool known = true;
        while (words >> one) {
            known = press_one(one) && known;
        }
        XSync(display_, False);
        return known;
    }

private:
    struct Code {
        KeySym symbol;
        KeyCode code;
    };

    KeyCode code_of(const std::string& name)
    {
        static const std::pair<const char*, const char*> modifiers[] = {
            {"ctrl", "Control_L"}, {"alt", "Alt_L"}, {"shift", "Shift_L"}};
        std::string symbol_name = name;
        for (const auto& [short_name, full] : modifiers) {
            symbol_name = name == short_name ? full : symbol_name;
        }
        const KeySym symbol = XStringToKeysym(symbol_name.c_str());
        for (const Code& code : codes_) {
            if (code.symbol == symbol) {
                return code.code;
            }
        }
        return symbol != NoSymbol ? spare_code(symbol) : 0;
    }

    // A character no key of the layout has (日, an emoji), as xdotool types
    // it: put on a key that has none; 0 when there is no such key.
    KeyCode spare_code(KeySym symbol)
    {
        int first = 0;
        int last = 0;
        XDisplayKeycodes(display_, &first, &last);
        int per_code = 0;
        KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(first), last - first + 1, &per_code);
        KeyCode spare = 0;
        for (int code = last; code >= first && spare == 0 && map != nullptr; --code) {
            bool empty = true;
            for (int i = 0; i < per_code; ++i) {
                empty = empty && map[(code - first) * per_code + i] == NoSymbol;
            }
            spare = empty ? static_cast<KeyCode>(code) : 0;
        }
        if (map != nullptr) {
            XFree(map);
        }
        if (spare != 0) {
            KeySym both[] = {symbol, symbol};
            XChangeKeyboardMapping(display_, spare, 2, both, 1);
            XSync(display_, False);
        }
        return spare;
    }

    bool press_one(const std::string& chord)
    {
        std::vector<KeyCode> held;
        std::size_t start = 0;
        while (start <= chord.size()) {
            std::size_t plus = chord.find('+', start + 1);
            plus = plus == std::string::npos ? chord.size() : plus;
            const KeyCode code = code_of(chord.substr(start, plus - start));
            if (code == 0) {
                return false;
            }
            held.push_back(code);
            start = plus + 1;
        }
        for (const KeyCode code : held) {
            XTestFakeKeyEvent(display_, code, True, CurrentTime);
        }
        for (auto code = held.rbegin(); code != held.rend(); ++code) {
            XTestFakeKeyEvent(display_, *code, False, CurrentTime);
        }
        return true;
    }

    Display* display_;
    std::vector<Code> codes_;
};

// Sent after each case: its bytes part one case's from the next.
const char* const SEPARATOR_KEY = "ctrl+alt+shift+F12";
const std::string SEPARATOR = "\033[24;8~";

// Each sent under each layout and mode, to xterm and to the console.
const char* const KEY_CASES[] = {
    // Characters of the layout, with Shift, Ctrl and Alt.
    "a", "a a", "shift+a", "ctrl+a", "ctrl+shift+b", "alt+a", "ctrl+alt+a", "alt+shift+a", "q", "ctrl+d", "ctrl+r",
    "ctrl+l", "ctrl+z", "ctrl+u", "ctrl+w", "ctrl+x", "ctrl+o", "ctrl+c", "ctrl+i", "ctrl+m", "ctrl+j", "ctrl+h",
    "semicolon", "shift+apostrophe", "comma", "period", "slash", "grave", "shift+grave", "bracketleft", "1",
    "shift+4", "shift+7",
    // Ctrl with @ [ \ ] ^ _ ? and the digits, and Space.
    "ctrl+shift+2", "ctrl+bracketleft", "ctrl+backslash", "ctrl+bracketright", "ctrl+shift+6", "ctrl+shift+minus",
    "ctrl+slash", "ctrl+shift+slash", "ctrl+2", "ctrl+3", "ctrl+5", "ctrl+7", "ctrl+8", "ctrl+1", "ctrl+minus",
    "ctrl+period", "space", "shift+space", "ctrl+space", "alt+space", "ctrl+alt+space",
    // Keys of their own.
    "Return", "ctrl+Return", "shift+Return", "BackSpace", "ctrl+BackSpace", "alt+BackSpace",
    "shift+BackSpace", "ctrl+alt+BackSpace", "Tab", "shift+Tab", "ctrl+Tab", "alt+Tab", "Escape", "alt+Escape",
    // Cursor and editing keys, plain and with each modifier.
    "Up", "Down", "Left", "Right", "Home", "End", "shift+Up", "ctrl+Left", "alt+Right", "ctrl+shift+Down",
    "ctrl+alt+Home", "alt+End", "Insert", "Delete", "Prior", "Next", "ctrl+Delete", "ctrl+Prior", "alt+Next",
    // Function keys.
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "shift+F1", "ctrl+F4", "alt+F5",
    "ctrl+shift+F9", "alt+shift+F12", "ctrl+alt+F2", "Menu",
    // The keypad without Num Lock, then with it.
    "KP_Home", "KP_Up", "KP_Prior", "KP_Left", "KP_Begin", "KP_Right", "KP_End", "KP_Down", "KP_Next", "KP_Insert",
    "KP_Delete", "KP_Enter", "KP_Add", "KP_Subtract", "KP_Multiply", "KP_Divide", "shift+KP_Enter",
    "ctrl+KP_Enter", "alt+KP_Add", "ctrl+KP_Up", "Num_Lock KP_Home KP_Up KP_Delete KP_Enter KP_Add Num_Lock",
};

// Characters that no key of the layout has, each put on a key of its own:
// xterm sends something for each, or the key was not made.
const char* const CHARACTER_CASES[] = {
    "EuroSign", "U65E5", "U1F600", "Cyrillic_zhe", "alt+U65E5", "ctrl+Greek_lambda",
};

// The layouts: characters of their own (Russian, Greek), and dead keys with
// Compose (the right Windows key) in the international US layout.
const Words LAYOUTS[] = {
    {"-layout", "us", "-option", ""},
    {"-layout", "ru", "-option", ""},
    {"-layout", "gr", "-option", ""},
    {"-layout", "us", "-variant", "intl", "-option", "", "-option", "compose:rwin"},
};

// Presses only the last layout gives meaning to, sent under each too.
const char* const LAYOUT_CASES[] = {
    "apostrophe e", "shift+grave n", "shift+6 o", "apostrophe space", "Super_R o c", "Super_R e equal",
    "Super_R shift+apostrophe a", "Super_R minus minus period",
};

// The modes a tool may set: none, application cursor keys and keypad
// (DECCKM, DECKPAM), and the application keypad by DECNKM.
const char* const MODES[] = {"", "\033[?1h\033=", "\033[?66h"};

class ConsoleKeysTest : public XvfbSuite {
protected:
    static void TearDownTestSuite()
    {
        release_runner(runner);
        XvfbSuite::TearDownTestSuite();
    }

    void SetUp() override
    {
        ASSERT_NE(server, nullptr) << "Xvfb could not be started";
        char pattern[] = "/tmp/kestrilon-keys-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        const char* path = std::getenv("PATH");
        old_path_ = path != nullptr ? path : "";
        setenv("PATH", (folder_ + ":/usr/bin:/bin").c_str(), 1);
        const char* home = std::getenv("HOME");
        old_home_ = home != nullptr ? home : "";
        std::filesystem::create_directory(folder_ + "/home");
        setenv("HOME", (folder_ + "/home").c_str(), 1);
    }

    void TearDown() override
    {
        setenv("PATH", old_path_.c_str(), 1);
        setenv("HOME", old_home_.c_str(), 1);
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

    // The readers, one after the other, for each mode: "key_reader FILE MODES; ...".
    std::string readers(const std::string& prefix) const
    {
        std::string commands;
        for (std::size_t mode = 0; mode < std::size(MODES); ++mode) {
            commands += std::string(KEY_READER) + " '" + folder_ + "/" + prefix + std::to_string(mode) + "' \"$(printf '"
                        + octal(MODES[mode]) + "')\"\n";
        }
        return commands;
    }

    std::int32_t run(const std::string& line) { return run_command_line(runner, line.c_str()); }
    static void end_program() { finish_failures(runner.failures, runner.console_handler); }

    static Runner runner;
    std::string folder_;
    std::string old_path_;
    std::string old_home_;
};

Runner ConsoleKeysTest::runner;

std::size_t separators_in(const std::string& bytes)
{
    std::size_t found = 0;
    for (std::size_t at = bytes.find(SEPARATOR); at != std::string::npos; at = bytes.find(SEPARATOR, at + 1)) {
        ++found;
    }
    return found;
}

// Sends each case, then the separator, to the focused terminal, whose reader
// writes to `path`, and returns each case's bytes. The separator comes once
// the case's bytes are read; one that a dead key or an unfinished Compose
// sequence took is sent again.
std::vector<std::string> send_cases(Keyboard& keyboard, const std::vector<const char*>& cases, const std::string& path)
{
    const std::string before = read_file(path);
    std::size_t expected = separators_in(before);
    for (const char* keys : cases) {
        EXPECT_TRUE(keyboard.press(keys)) << keys;
        ++expected;
        bool read = false;
        for (int attempt = 0; attempt < 3 && !read; ++attempt) {
            keyboard.press(SEPARATOR_KEY);
            read = wait_until([&] { return separators_in(read_file(path)) >= expected; }, attempt == 0 ? 300ms : 3s, 1ms);
        }
        if (!read) {
            ADD_FAILURE() << path << ": the bytes of \"" << keys << "\" did not arrive";
            return {};
        }
    }
    const std::string bytes = read_file(path).substr(before.size());
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t end = bytes.find(SEPARATOR); end != std::string::npos; end = bytes.find(SEPARATOR, start)) {
        pieces.push_back(bytes.substr(start, end - start));
        start = end + SEPARATOR.size();
    }
    if (pieces.size() != cases.size()) {
        ADD_FAILURE() << path << ": " << pieces.size() << " pieces for " << cases.size() << " cases";
    }
    return pieces;
}

// The xterm that the console is compared with: xterm's defaults, but for
// Alt, which sends an escape before the key (as the console does); its
// locale's characters are UTF-8, whatever the test's locale.
pid_t start_xterm(const std::string& geometry, const std::string& commands)
{
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("LC_ALL", "C.UTF-8", 1);
        execlp("xterm", "xterm", "-T", "key reader", "-xrm", "XTerm*metaSendsEscape: true", "-geometry", geometry.c_str(), "-e", "/bin/sh",
               "-c", commands.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

TEST_F(ConsoleKeysTest, EveryKeySendsWhatXtermSends)
{
    const std::string commands = readers("console") + "exit 0\n";
    write_tool(commands);
    std::vector<const char*> cases(std::begin(KEY_CASES), std::end(KEY_CASES));
    cases.insert(cases.end(), std::begin(LAYOUT_CASES), std::end(LAYOUT_CASES));
    const std::size_t characters_from = cases.size();
    cases.insert(cases.end(), std::begin(CHARACTER_CASES), std::end(CHARACTER_CASES));
    std::vector<std::string> xterm_cases[std::size(MODES)][std::size(LAYOUTS)];
    std::vector<std::string> console_cases[std::size(MODES)][std::size(LAYOUTS)];
    std::string console_size;
    std::string xterm_size;
    pid_t xterm = -1;
    std::thread user([&] {
        Keyboard keyboard;
        ASSERT_TRUE(keyboard.connected());
        const Window console = find_viewable_window(keyboard.display(), "KestrilonGUI", 10s);
        ASSERT_NE(console, 0u) << "the console window did not appear";
        const std::string first = folder_ + "/console0";
        ASSERT_TRUE(wait_until([&] { return std::filesystem::exists(first + ".size"); }, 10s));
        console_size = read_file(first + ".size");
        int rows = 0;
        int columns = 0;
        ASSERT_EQ(std::sscanf(console_size.c_str(), "%d %d", &rows, &columns), 2);
        xterm = start_xterm(std::to_string(columns) + "x" + std::to_string(rows) + "+0+300", readers("xterm"));
        const Window terminal = find_viewable_window(keyboard.display(), "key reader", 10s);
        ASSERT_NE(terminal, 0u) << "xterm did not appear";
        ASSERT_TRUE(keyboard.use_layout(LAYOUTS[0]));
        keyboard.learn_codes();
        for (std::size_t mode = 0; mode < std::size(MODES); ++mode) {
            const std::string name = "/" + std::to_string(mode);
            for (const char* reader : {"console", "xterm"}) {
                const std::string bytes = folder_ + "/" + reader + std::to_string(mode);
                ASSERT_TRUE(wait_until([&] { return std::filesystem::exists(bytes); }, 10s)) << bytes;
            }
            if (mode == 0) {
                xterm_size = read_file(folder_ + "/xterm0.size");
            }
            for (std::size_t layout = 0; layout < std::size(LAYOUTS); ++layout) {
                ASSERT_TRUE(keyboard.use_layout(LAYOUTS[layout]));
                for (const auto& [window, reader, seen] :
                     {std::tuple{terminal, "xterm", &xterm_cases}, std::tuple{console, "console", &console_cases}}) {
                    keyboard.focus(window);
                    (*seen)[mode][layout] = send_cases(keyboard, cases, folder_ + "/" + reader + std::to_string(mode));
                }
            }
            for (const char* reader : {"console", "xterm"}) {
                std::ofstream(folder_ + "/" + reader + std::to_string(mode) + ".end");
            }
        }
        keyboard.use_layout(LAYOUTS[0]);
    });
    EXPECT_EQ(run("Kestrilon" + CON), -1);
    user.join();
    if (xterm > 0) {
        EXPECT_EQ(wait_for_exit(xterm, 5s), 0);
    }
    EXPECT_EQ(console_size, xterm_size) << "the grids differ";
    for (std::size_t mode = 0; mode < std::size(MODES); ++mode) {
        for (std::size_t layout = 0; layout < std::size(LAYOUTS); ++layout) {
            const std::vector<std::string>& seen = xterm_cases[mode][layout];
            const std::vector<std::string>& got = console_cases[mode][layout];
            ASSERT_EQ(seen.size(), cases.size());
            ASSERT_EQ(got.size(), cases.size());
            for (std::size_t i = 0; i < cases.size(); ++i) {
                EXPECT_TRUE(i < characters_from || !seen[i].empty()) << cases[i] << " reached xterm as nothing";
                EXPECT_EQ(shown(got[i]), shown(seen[i]))
                    << cases[i] << ", layout " << LAYOUTS[layout][1] << (layout == 3 ? "(intl)" : "") << ", modes "
                    << shown(MODES[mode]);
            }
        }
    }
}

}  // namespace

namespace {

// The user's side for the console's own keys and its menu.
// Before a line starts: the last line's console has gone, so that the
// next one found is this line's.
void expect_no_console()
{
    Keyboard watcher;
    EXPECT_TRUE(wait_until([&] { return viewable_window(watcher.display(), "KestrilonGUI") == 0; }, 10s));
}

struct ConsoleUser {
    Keyboard keyboard;
    Window window = 0;

    bool open()
    {
        window = keyboard.connected() ? find_viewable_window(keyboard.display(), "KestrilonGUI", 10s) : 0;
        if (window != 0) {
            keyboard.focus(window);
        }
        return window != 0;
    }

    void keys(const std::string& names)
    {
        keyboard.focus(window);
        EXPECT_EQ(xdotool_keys(XvfbSuite::server->display(), 30, names), 0) << names;
    }

    void type(const std::string& text)
    {
        keyboard.focus(window);
        EXPECT_EQ(xdotool_type(XvfbSuite::server->display(), 10, text), 0) << text;
    }

    // The console's text once it holds `part` (select all, copy), or as it
    // is after a few seconds. At the program's end the console may have
    // given way to the failure summary's.
    std::string text_when_shown(const std::string& part)
    {
        std::string text;
        wait_until(
            [&] {
                if (const Window now = viewable_window(keyboard.display(), "KestrilonGUI")) {
                    window = now;
                }
                keys("ctrl+shift+a ctrl+shift+c");
                text = read_clipboard(keyboard.display());
                return text.find(part) != std::string::npos;
            },
            8s, 50ms);
        return text;
    }

    // Closes the console, and the failure summary that may follow it at the program's end.
    void close_all()
    {
        Display* display = keyboard.display();
        const auto end = Clock::now() + 10s;
        while (Clock::now() < end) {
            const Window now = find_viewable_window(display, "KestrilonGUI", 1s);
            if (now == 0) {
                return;
            }
            send_close_request(display, now);
            wait_until([&] { return viewable_window(display, "KestrilonGUI") != now; }, 2s);
        }
    }

    // Right-clicks at x,y and clicks the menu's entry labelled `label`.
    void choose(int x, int y, std::string_view label)
    {
        const std::string display = XvfbSuite::server->display();
        EXPECT_EQ(xdotool_click(display, window, x, y, 3), 0);
        std::this_thread::sleep_for(400ms);
        EXPECT_EQ(xdotool_click(display, window, x + 20, console_menu_entry_y(y, label), 1), 0);
    }
};

// A shell in the console: Ctrl-C ends its foreground job (sleep), through
// the terminal's line discipline, and the shell goes on to its next command.
TEST_F(ConsoleKeysTest, CtrlCInterruptsTheForegroundJobAndTheShellStays)
{
    write_tool("PS1='ready$ ' exec sh -i </dev/tty\n");
    expect_no_console();
    std::string before;
    std::string after;
    std::string ended;
    Clock::duration taken{};
    std::thread user([&] {
        ConsoleUser person;
        ASSERT_TRUE(person.open()) << "the console window did not appear";
        before = person.text_when_shown("ready$");
        person.type("sleep 30\n");
        std::this_thread::sleep_for(500ms);
        const auto pressed = Clock::now();
        person.keys("ctrl+c");
        person.type("echo alive $((6*7))\n");
        after = person.text_when_shown("alive 42\n");
        taken = Clock::now() - pressed;
        person.type("exit 7\n");
        ended = person.text_when_shown(CLOSING);
        person.close_all();
    });
    EXPECT_EQ(run("Kestrilon" + CON), 0);
    end_program();
    user.join();
    EXPECT_NE(before.find("\nready$"), std::string::npos) << before;
    EXPECT_NE(after.find("sleep 30\n"), std::string::npos) << after;
    EXPECT_NE(after.find("alive 42\n"), std::string::npos) << after;
    // The sleep was cut short: the shell read its next command well before 30 s.
    EXPECT_LT(taken, 10s);
    EXPECT_NE(ended.find("Kestrilon: ended with return code 7"), std::string::npos) << ended;
    EXPECT_FALSE(break_pending());
}

struct HardStopCase {
    const char* name;
    bool by_menu;   // else by its shortcut
};

constexpr HardStopCase HARD_STOP_CASES[] = {{"menu", true}, {"shortcut", false}};

// A line whose tool heeds no Ctrl-C (it ignores SIGINT) is stopped hard from
// the console: its line fails, and the next line runs.
TEST_F(ConsoleKeysTest, StopThisLineEndsAHangingLineAndTheNextLineRuns)
{
    runner.watch.step_delay = 300ms;
    write_tool("if [ \"$1\" = next ]; then echo ran >\"$0.next\"; exit 0; fi\n"
               "trap '' INT\necho hanging\ni=0; while [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done\nexit 3\n");
    const std::string next_file = folder_ + "/Kestrilon.next";
    for (const HardStopCase& c : HARD_STOP_CASES) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(next_file);
        expect_no_console();
        std::string ignored;
        std::string stopped;
        std::thread user([&] {
            ConsoleUser person;
            ASSERT_TRUE(person.open()) << "the console window did not appear";
            person.text_when_shown("\nhanging");
            // Ctrl-C is only the terminal's interrupt: this tool ignores it.
            person.keys("ctrl+c");
            std::this_thread::sleep_for(800ms);
            ignored = person.text_when_shown("\nhanging\n^C");

            if (c.by_menu) {
                person.choose(100, 60, "Stop this line");
            } else {
                person.keys("ctrl+shift+k");
            }
            stopped = person.text_when_shown(CLOSING);
            person.close_all();
        });
        EXPECT_EQ(run("Kestrilon" + CON), 0);
        EXPECT_EQ(run("Kestrilon next"), -1);
        end_program();
        user.join();
        EXPECT_EQ(ignored.find("ended by"), std::string::npos) << ignored;
        // The summary of the failed line.
        EXPECT_NE(stopped.find("\n  Kestrilon: ended by signal 15 (Terminated)\n"), std::string::npos) << stopped;
        EXPECT_EQ(read_file(next_file), "ran\n");
        EXPECT_FALSE(break_pending());
    }
    runner.watch.step_delay = BREAK_STEP_DELAY;
}

}  // namespace
