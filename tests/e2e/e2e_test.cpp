// The whole program in a real X server: a person's clicks and keys, a
// stand-in scanner on PATH that records its argument vectors, and the
// program's exit status.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/support/console_menu_places.h"
#include "tests/support/owner_process.h"
#include "tests/support/processes.h"
#include "tests/support/recorded_argv.h"
#include "tests/support/tools.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_windows.h"
#include "tests/support/xvfb.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

const Args LIBS = {"-1", "-a", "-s", "-f", "-o", "-v", "Libs:"};

class EndToEnd : public XvfbSuite {
protected:
    void SetUp() override
    {
        if (x_ == nullptr) {
            x_ = server;
        }
        ASSERT_NE(x_, nullptr) << "Xvfb could not be started";
        char pattern[] = "/tmp/kestrilon-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        record_ = folder_ + "/argv.log";
        write_scanner("");
        display_ = XOpenDisplay(x_->display().c_str());
        ASSERT_NE(display_, nullptr);
    }

    // The stand-in scanner: records each argument vector (its count, then each
    // argument, NUL-terminated), then runs `rest`.
    void write_scanner(const std::string& rest)
    {
        const std::string tool = folder_ + "/Kestrilon";
        std::ofstream script(tool);
        script << "#!/bin/sh\n" << record_argv_command(record_) << rest;
        script.close();
        chmod(tool.c_str(), 0755);
    }

    void TearDown() override
    {
        if (HasFailure()) {
            std::cerr << "The program's standard error:\n" << said();
        }
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Its standard error goes to a file (see said()); `extra_env` is added to
    // its environment, in place of ours of the same name.
    void start_program(bool with_display = true, const std::vector<std::string>& extra_env = {})
    {
        std::vector<std::string> env_strings = extra_env;
        const auto replaced = [&extra_env](const std::string& entry) {
            return std::any_of(extra_env.begin(), extra_env.end(), [&entry](const std::string& added) {
                return entry.compare(0, added.find('=') + 1, added, 0, added.find('=') + 1) == 0;
            });
        };
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("PATH=", 0) != 0 && entry.rfind("DISPLAY=", 0) != 0 &&
                entry.rfind("XMODIFIERS=", 0) != 0 && !replaced(entry)) {
                env_strings.push_back(entry);
            }
        }
        env_strings.push_back("PATH=" + folder_ + ":/usr/bin:/bin");
        if (with_display) {
            env_strings.push_back("DISPLAY=" + x_->display());
        }
        std::vector<char*> env;
        for (std::string& entry : env_strings) {
            env.push_back(entry.data());
        }
        env.push_back(nullptr);
        std::vector<std::string> words = launcher_;
        words.push_back(KESTRILON_PROGRAM);
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (folder_ + "/stderr.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int started = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), env.data());
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(started, 0);
    }

    // What the program wrote on its standard error.
    std::string said() const
    {
        std::ifstream in(folder_ + "/stderr.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    int wait_for_exit(std::chrono::milliseconds limit = 20s) { return ::wait_for_exit(pid_, limit); }

    Window find_window(const std::string& title, std::chrono::milliseconds limit = 10s)
    {
        return find_viewable_window(display_, title, limit);
    }

    Window main_window()
    {
        const Window window = find_window("Kestrilon GUI");
        EXPECT_NE(window, 0u) << "the main window did not appear";
        // It maps with its first frame drawn; keys reach it once it has the focus.
        wait_until([&] { return focus_within(display_, window); });
        return window;
    }

    void xdotool(const Words& arguments) { ASSERT_EQ(::xdotool(x_->display(), arguments), 0) << arguments[0]; }
    void keys(const std::string& names, int delay_ms = 30)
    {
        ASSERT_EQ(xdotool_keys(x_->display(), delay_ms, names), 0) << names;
    }
    void click(Window window, int x, int y, int button = 1)
    {
        ASSERT_EQ(xdotool_click(x_->display(), window, x, y, button), 0) << x << "," << y;
    }

    void request_close(Window window) { send_close_request(display_, window); }

    // Opens the console's menu with a right click, once it is shown.
    void open_console_menu(Window console)
    {
        const std::vector<Window> before = viewable_top_levels(display_);
        click(console, 100, 60, 3);
        wait_for_new_top_level(display_, before);
    }

    // The dialog titled `title`, once it takes keys. A modal dialog takes
    // them in any of the program's windows and shows no sign of when it
    // starts to; so a little time, after it is mapped, is all there is to wait on.
    Window ready_dialog(const std::string& title)
    {
        const Window dialog = find_window(title, 5s);
        std::this_thread::sleep_for(300ms);
        return dialog;
    }

    std::vector<Args> recorded() const { return read_recorded_argv(record_); }

    XvfbServer* x_ = nullptr;   // the X server the program is started on
    Words launcher_;            // what starts the program, with the program's path as its last word
    std::string folder_;
    std::string record_;
    Display* display_ = nullptr;
    pid_t pid_ = -1;
};

TEST_F(EndToEnd, StartAtOnceRunsTheLibrariesScan)
{
    start_program();
    main_window();
    keys("alt+t");
    EXPECT_EQ(wait_for_exit(), 0);
    EXPECT_EQ(recorded(), std::vector<Args>{LIBS});
}

TEST_F(EndToEnd, ClickingStartWorksLikeItsShortcut)
{
    start_program();
    const Window window = main_window();
    // The start button's row: left 4, top 150, 111 by 25.
    click(window, 59, 162);
    EXPECT_EQ(wait_for_exit(), 0);
    EXPECT_EQ(recorded(), std::vector<Args>{LIBS});
}

TEST_F(EndToEnd, AClassCategoryRunsItsTwoLines)
{
    start_program();
    main_window();
    // "c" steps the category list on: five steps reach "Classes .class".
    keys("c c c c c");
    keys("alt+t");
    EXPECT_EQ(wait_for_exit(), 0);
    const std::vector<Args> expected = {
        {"-0s", ".class", "-0l", "ClassList", "-0n", "CLASS", "-a", "-f", "-m", "-o", "-v", "-s", "MUI:"},
        {"-0s", ".class", "-0l", "ClassList", "-0n", "CLASS", "-a", "-f", "-m", "-o", "-v", "Sys:Classes"},
    };
    EXPECT_EQ(recorded(), expected);
}

TEST_F(EndToEnd, AllTestsRunsTheFifteenLines)
{
    start_program();
    main_window();
    keys("alt+r");
    EXPECT_EQ(wait_for_exit(60s), 0);
    const std::vector<Args> runs = recorded();
    ASSERT_EQ(runs.size(), 15u);
    EXPECT_EQ(runs[0], (Args{"-1", "-a", "-s", "-f", "-n", "-o", "-v", "Libs:"}));
    EXPECT_EQ(runs[4], (Args{"-5", "-a", "-s", "-f", "-n", "-o", "-v", "l:"}));
    EXPECT_EQ(runs[13],
              (Args{"-0s", ".decoder", "-0l", "DecoderList", "-0n", "CLASSDEC", "-a", "-f", "-m", "-n", "-o", "-v",
                    "-s", "MUI:"}));
    EXPECT_EQ(runs[14],
              (Args{"-0s", ".decoder", "-0l", "DecoderList", "-0n", "CLASSDEC", "-a", "-f", "-m", "-n", "-o", "-v",
                    "Sys:Classes"}));
}

TEST_F(EndToEnd, ATypedDirectoryIsUsedWhenStartFollowsAtOnce)
{
    start_program();
    main_window();
    keys("alt+d ctrl+a");
    ASSERT_EQ(xdotool_type(x_->display(), 20, "Work:My \"Disk\"*"), 0);
    keys("alt+t");
    EXPECT_EQ(wait_for_exit(), 0);
    EXPECT_EQ(recorded(), (std::vector<Args>{{"-1", "-a", "-s", "-f", "-o", "-v", "Work:My \"Disk\"*"}}));
}

// The peak resident set of process `pid` so far, in KiB; -1 when unknown.
long peak_resident_kib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

struct PasteCase {
    const char* name;
    const char* selection;          // the selection the owner offers
    const char* mode;               // the owner's: incr BYTES, or string TEXT
    std::string offer;
    const char* trigger;            // xdotool keys, or "middle" for a middle click on the field
    std::string directory;          // the scanner's last argument then
};

// Clipboard tools send a large text incrementally (INCR), often without
// announcing its size; a text offered only as STRING is ISO-8859-1. The
// field takes its first 120 characters, and the next Start uses them.
TEST_F(EndToEnd, APasteOfAnySizeGivesTheDirectoryItsFirstCharacters)
{
    std::string digits;
    for (int i = 0; i < 12; ++i) {
        digits += "0123456789";
    }
    const PasteCase cases[] = {
        {"2 MB by Ctrl+V", "CLIPBOARD", "incr", "2097152", "ctrl+v", digits},
        {"20 MB by Ctrl+V", "CLIPBOARD", "incr", "20971520", "ctrl+v", digits},
        {"2 MB by Shift+Insert", "CLIPBOARD", "incr", "2097152", "shift+Insert", digits},
        {"2 MB by a middle click", "PRIMARY", "incr", "2097152", "middle", digits},
        {"20 MB by a middle click", "PRIMARY", "incr", "20971520", "middle", digits},
        {"STRING by Ctrl+V", "CLIPBOARD", "string", "caf\xE9 \xFF", "ctrl+v", "caf\u00E9 \u00FF"},
        {"STRING by a middle click", "PRIMARY", "string", "\xE9t\xE9", "middle", "\u00E9t\u00E9"},
    };
    // The step between looks at what the owner has said.
    const auto wait_a_little = [] { std::this_thread::sleep_for(10ms); };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(record_.c_str());
        start_program();
        const Window window = main_window();
        keys("alt+d ctrl+a BackSpace");
        OwnerProcess owner;
        ASSERT_TRUE(owner.start(SELECTION_OWNER, {c.selection, c.mode, c.offer}));
        ASSERT_EQ(owner.next_line(wait_a_little, 5s), "ready");
        const long peak_before = peak_resident_kib(pid_);
        if (std::string(c.trigger) == "middle") {
            // The middle of file/dir: left 200, top 207, 227 by 18.
            click(window, 313, 216, 2);
        } else {
            keys(c.trigger);
        }
        // All of it is taken, so that the owner is not left waiting, but
        // only what the field can hold is kept.
        const std::size_t sent = std::string(c.mode) == "incr" ? std::stoul(c.offer) : c.offer.size();
        EXPECT_EQ(owner.next_line(wait_a_little, 30s), "sent " + std::to_string(sent));
        EXPECT_LT(peak_resident_kib(pid_) - peak_before, 4 * 1024);
        keys("alt+t");
        EXPECT_EQ(wait_for_exit(), 0);
        EXPECT_EQ(recorded(), (std::vector<Args>{{"-1", "-a", "-s", "-f", "-o", "-v", c.directory}}));
    }
}

// A window id that names no window: ours, made and destroyed at once.
Window vanished_window(Display* display)
{
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, window);
    XSync(display, False);
    return window;
}

void send_xdnd(Display* display, Window target, const char* message, Window source)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(display, message, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(source);
    // XdndEnter: version 5, its types listed on the source's window.
    event.xclient.data.l[1] = std::string(message) == "XdndEnter" ? (5L << 24) | 1 : 0;
    event.xclient.data.l[2] = std::string(message) == "XdndPosition" ? (10L << 16) | 10 : CurrentTime;
    event.xclient.data.l[4] = static_cast<long>(XInternAtom(display, "XdndActionCopy", False));
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// Requests that concern other clients' windows fail when those windows are
// gone: a selection's requestor destroyed at once, XDND messages naming a
// window that does not exist. The program passes over each, says each kind
// once, and goes on.
TEST_F(EndToEnd, AnotherClientsVanishedWindowEndsNothing)
{
    // Should the program end, the test's own messages to its window fail.
    const XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    start_program();
    const Window window = main_window();
    // file/dir owns PRIMARY once its word is selected.
    xdotool({"mousemove", "--window", std::to_string(window), "313", "216", "click", "--repeat", "2", "1"});
    EXPECT_TRUE(wait_until([&] { return XGetSelectionOwner(display_, XA_PRIMARY) != None; }));
    for (int round = 0; round < 2; ++round) {
        const Window requestor = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XConvertSelection(display_, XA_PRIMARY, XInternAtom(display_, "UTF8_STRING", False),
                          XInternAtom(display_, "KESTRILON_TEST", False), requestor, CurrentTime);
        XDestroyWindow(display_, requestor);
        XFlush(display_);
        for (const char* message : {"XdndEnter", "XdndPosition", "XdndDrop"}) {
            send_xdnd(display_, window, message, vanished_window(display_));
            // The messages come apart, as in a drag; the program answers none that could be waited on.
            std::this_thread::sleep_for(100ms);
        }
    }
    // That the program does not end: nothing to wait on but time.
    std::this_thread::sleep_for(500ms);
    int status = 0;
    XSetErrorHandler(before);
    ASSERT_EQ(waitpid(pid_, &status, WNOHANG), 0) << "the program ended: " << status << "\n" << said();
    keys("alt+t");
    EXPECT_EQ(wait_for_exit(), 0);
    EXPECT_EQ(recorded(), (std::vector<Args>{{"-1", "-a", "-s", "-f", "-o", "-v", "Libs:"}}));
    // Each kind of refusal once, though each happened twice.
    std::istringstream lines(said());
    std::vector<std::string> refusals;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("an X request was refused") != std::string::npos) {
            EXPECT_EQ(std::count(refusals.begin(), refusals.end(), line), 0) << line;
            refusals.push_back(line);
        }
    }
    EXPECT_FALSE(refusals.empty());
}

// An owner that never sends the last piece of its text is cut off, which
// standard error says; the field keeps its first characters, and the next
// paste is read as always.
TEST_F(EndToEnd, AnEndlessPasteIsCutOffAndTheNextOneWorks)
{
    start_program();
    main_window();
    keys("alt+d ctrl+a BackSpace");
    // The step between looks at what the owner has said.
    const auto wait_a_little = [] { std::this_thread::sleep_for(10ms); };
    OwnerProcess endless;
    ASSERT_TRUE(endless.start(SELECTION_OWNER, {"CLIPBOARD", "endless", "65536"}));
    ASSERT_EQ(endless.next_line(wait_a_little, 5s), "ready");
    keys("ctrl+v");
    wait_until([&] { return said().find("is not read") != std::string::npos; }, 15s);
    EXPECT_NE(said().find("KestrilonGUI: the rest of the clipboard is not read: its owner sent more than 64 MiB\n"),
              std::string::npos)
        << said();
    OwnerProcess next;
    ASSERT_TRUE(next.start(SELECTION_OWNER, {"CLIPBOARD", "string", "/next"}));
    ASSERT_EQ(next.next_line(wait_a_little, 5s), "ready");
    keys("ctrl+a BackSpace ctrl+v");
    EXPECT_EQ(next.next_line(wait_a_little, 5s), "sent 5");
    keys("alt+t");
    EXPECT_EQ(wait_for_exit(), 0);
    EXPECT_EQ(recorded(), (std::vector<Args>{{"-1", "-a", "-s", "-f", "-o", "-v", "/next"}}));
}

enum class SaidIn { STANDARD_ERROR, CONSOLE };

struct FaultCase {
    const char* name;
    const char* call;       // what the preloaded fail_call makes fail
    SaidIn where;
    const char* said;
    bool scanned;           // the scan still runs
};

// The preloaded fault injector; a sanitized build accepts a library loaded before its runtime.
std::vector<std::string> failing_call(const char* call)
{
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {std::string("LD_PRELOAD=") + FAIL_CALL, std::string("KESTRILON_FAIL_CALL=") + call,
            std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan + std::string(":") : "") +
                "verify_asan_link_order=0"};
}

// A call whose failure would go unseen is checked: the program acts on it and says why.
TEST_F(EndToEnd, AFailingSystemCallIsActedOnAndSaid)
{
    const FaultCase cases[] = {
        {"Ctrl-C cannot be caught", "sigaction:2", SaidIn::STANDARD_ERROR,
         "KestrilonGUI: Ctrl-C cannot be caught (Invalid argument): it ends the program at once\n", true},
        {"SIGTERM cannot be caught while the tool runs", "sigaction:15", SaidIn::STANDARD_ERROR,
         "KestrilonGUI: cannot catch signal 15 while the tool runs (Invalid argument)\n", true},
        {"the terminal's settings", "tcsetattr", SaidIn::CONSOLE,
         "cannot open a terminal: its settings cannot be changed (Input/output error)", false},
        {"the terminal's reading without waiting", "fcntl", SaidIn::CONSOLE,
         "cannot open a terminal: it cannot be read without waiting (Operation not permitted)", false},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(record_.c_str());
        start_program(true, failing_call(c.call));
        main_window();
        keys("alt+t");
        if (c.where == SaidIn::CONSOLE) {
            // The console shows why and stays until the user closes it.
            const Window console = find_window("KestrilonGUI");
            ASSERT_NE(console, 0u) << "the console did not appear";
            std::string copied;
            wait_until([&] {
                XSetInputFocus(display_, console, RevertToParent, CurrentTime);
                XSync(display_, False);
                keys("ctrl+shift+a ctrl+shift+c");
                copied = read_clipboard(display_);
                return copied.find(c.said) != std::string::npos;
            });
            EXPECT_NE(copied.find(c.said), std::string::npos) << copied;
            request_close(console);
        }
        EXPECT_EQ(wait_for_exit(), 0);
        if (c.where == SaidIn::STANDARD_ERROR) {
            EXPECT_NE(said().find(c.said), std::string::npos) << said();
        }
        EXPECT_EQ(recorded(), c.scanned ? std::vector<Args>{LIBS} : std::vector<Args>{});
    }
}

// The program's own path, cut short, could name another folder: no library is looked for there.
TEST_F(EndToEnd, AProgramPathCutShortIsSaidAndLoadsNothing)
{
    start_program(true, failing_call("readlink"));
    EXPECT_EQ(wait_for_exit(), 1);
    EXPECT_NE(said().find("KestrilonGUI: the program's own folder cannot be read (path too long)\n"),
              std::string::npos)
        << said();
    EXPECT_EQ(recorded(), std::vector<Args>{});
}

// Dead keys compose in a text field, through Xlib's own compose processing
// when XMODIFIERS names no input method.
TEST_F(EndToEnd, DeadKeysComposeInATextField)
{
    start_program();
    main_window();
    keys("alt+d ctrl+a");
    keys("dead_acute e dead_diaeresis y");
    keys("alt+t");
    EXPECT_EQ(wait_for_exit(), 0);
    EXPECT_EQ(recorded(), (std::vector<Args>{{"-1", "-a", "-s", "-f", "-o", "-v", "\xC3\xA9\xC3\xBF"}}));
}

// The calls that create, change or remove a file, as strace names them.
const char* const FILE_CHANGING_CALLS =
    "open,openat,openat2,creat,mkdir,mkdirat,rename,renameat,renameat2,unlink,unlinkat,rmdir,chmod,fchmodat,"
    "link,linkat,symlink,symlinkat,truncate";

// Each call in a trace of `strace -f` that would write, create or remove a
// file (asked for, whatever its result), but those of the scanner (the
// processes that executed another program than `program`) and those on
// devices (the console's pseudo-terminal).
std::vector<std::string> file_changes(const std::string& trace, const std::string& program)
{
    // Each line: the process id, then the call with its arguments.
    struct Call {
        std::string pid;
        std::string text;
        std::string line;
    };
    std::vector<Call> calls;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        Call call;
        words >> call.pid >> std::ws;
        std::getline(words, call.text);
        call.line = line;
        calls.push_back(call);
    }
    std::vector<std::string> scanners;
    for (const Call& call : calls) {
        if (call.text.rfind("execve(\"", 0) == 0 && call.text.compare(8, program.size() + 1, program + "\"") != 0) {
            scanners.push_back(call.pid);
        }
    }
    std::vector<std::string> changes;
    for (const Call& call : calls) {
        const std::string& text = call.text;
        // A call that another thread interrupted has its arguments on the
        // line that began it; a signal or an exit is no call.
        if (text.rfind("<...", 0) == 0 || text.rfind("---", 0) == 0 || text.rfind("+++", 0) == 0 ||
            text.rfind("execve(", 0) == 0 ||
            std::find(scanners.begin(), scanners.end(), call.pid) != scanners.end()) {
            continue;
        }
        const bool opens = text.rfind("open", 0) == 0;
        const bool writes = text.find("O_WRONLY") != std::string::npos || text.find("O_RDWR") != std::string::npos ||
                            text.find("O_CREAT") != std::string::npos || text.find("O_TRUNC") != std::string::npos;
        const std::size_t quote = text.find('"');
        const bool on_device = quote != std::string::npos && text.compare(quote + 1, 5, "/dev/") == 0;
        if ((!opens || writes) && !on_device) {
            changes.push_back(call.line);
        }
    }
    return changes;
}

// Neither the program nor its libraries write a file of their own: traced,
// with a home of its own, the program touches no file but the console's
// pseudo-terminal (the scanner writes its record) and the one the user
// names in a console's chooser, and its home stays empty.
class CleanHome : public EndToEnd {
protected:
    void start_traced()
    {
        ASSERT_EQ(mkdir(home().c_str(), 0700), 0);
        launcher_ = {"strace", "-f", "-qq", "-o", trace(), "-e", std::string("trace=execve,") + FILE_CHANGING_CALLS};
        // In the sanitizer build: LeakSanitizer cannot run under a tracer.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        const std::string no_leak_check = std::string("ASAN_OPTIONS=") +
                                          (sanitizer != nullptr ? std::string(sanitizer) + ":" : "") +
                                          "detect_leaks=0";
        start_program(true, {"HOME=" + home(), no_leak_check});
    }

    // The traced changes but those in `chosen`, the folder the user saved into.
    std::vector<std::string> changes_outside(const std::string& chosen) const
    {
        std::vector<std::string> outside;
        for (const std::string& change : file_changes(trace(), KESTRILON_PROGRAM)) {
            if (change.find("\"" + chosen + "/") == std::string::npos) {
                outside.push_back(change);
            }
        }
        return outside;
    }

    std::string home() const { return folder_ + "/home"; }
    std::string trace() const { return folder_ + "/trace.txt"; }
};

TEST_F(CleanHome, AWholeStartWritesNoFile)
{
    start_traced();
    main_window();
    // A gadget takes the focus (the first focus change), then Start runs.
    keys("Tab alt+a alt+t");
    EXPECT_EQ(wait_for_exit(), 0);
    EXPECT_EQ(recorded(), (std::vector<Args>{{"-1", "-s", "-f", "-o", "-v", "Libs:"}}));
    EXPECT_EQ(file_changes(trace(), KESTRILON_PROGRAM), std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::is_empty(home()));
}

// FLTK's chooser keeps settings of its own (a file in the home folder once a
// chooser has been open): opened and cancelled, then opened again and a
// file saved, it leaves nothing but the file the user named.
TEST_F(CleanHome, TheSaveChooserWritesOnlyTheChosenFile)
{
    const std::string chosen = folder_ + "/saved";
    ASSERT_EQ(mkdir(chosen.c_str(), 0700), 0);
    write_scanner("echo the output\nexit 5\n");
    // The chooser proposes its name in the program's current folder.
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(chosen);
    start_traced();
    std::filesystem::current_path(here);
    main_window();
    keys("alt+t");
    const Window console = find_window("KestrilonGUI");
    ASSERT_NE(console, 0u) << "the failed line's console did not stay";
    for (const char* answer : {"Escape", "Return"}) {
        SCOPED_TRACE(answer);
        open_console_menu(console);
        click(console, 120, console_menu_entry_y(60, "Save output as..."));
        ASSERT_NE(ready_dialog("Save output as"), 0u);
        keys(answer);
        EXPECT_TRUE(wait_until([&] { return find_window("Save output as", 0ms) == 0; }, 5s));
    }
    const auto saved = [&] {
        std::ifstream in(chosen + "/KestrilonGUI.txt");
        std::stringstream content;
        content << in.rdbuf();
        return content.str().find("the output") != std::string::npos;
    };
    EXPECT_TRUE(wait_until(saved));
    request_close(console);
    EXPECT_EQ(wait_for_exit(), 0);
    EXPECT_EQ(changes_outside(chosen), std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::is_empty(home()));
}

// A desktop groups every window of the program under its entry and shows
// its icon at each size: the main window and a console alike.
TEST_F(EndToEnd, EveryWindowCarriesTheProgramsClassAndIcon)
{
    write_scanner("exit 5\n");
    start_program();
    const Window window = main_window();
    ASSERT_NE(window, 0u);
    const WindowIdentity main_identity = window_identity(x_->display(), window);
    keys("alt+t");
    const Window console = find_window("KestrilonGUI");
    ASSERT_NE(console, 0u) << "the failed line's console did not stay";
    const WindowIdentity console_identity = window_identity(x_->display(), console);
    const std::vector<std::string> sizes = {"16x16", "32x32", "48x48", "64x64", "128x128"};
    for (const WindowIdentity& identity : {main_identity, console_identity}) {
        EXPECT_EQ(identity.wm_class, "WM_CLASS(STRING) = \"KestrilonGUI\", \"KestrilonGUI\"");
        EXPECT_EQ(identity.icon_sizes, sizes);
    }
    request_close(console);
    EXPECT_EQ(wait_for_exit(), 0);
}

TEST_F(EndToEnd, ClosingTheWindowRunsNothing)
{
    start_program();
    request_close(main_window());
    EXPECT_EQ(wait_for_exit(), 0);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(EndToEnd, WithoutAnXServerTheProgramEndsWithOne)
{
    start_program(false);
    EXPECT_EQ(wait_for_exit(), 1);
    EXPECT_TRUE(recorded().empty());
}

// The program's endings from outside: Ctrl-C from its terminal and a lost X
// server, each while the window waits and while a tool runs.
enum class Fault { CTRL_C, LOST_DISPLAY };

struct ProgramEnding {
    const char* name;
    Fault fault;
    int status;
};

const ProgramEnding program_endings[] = {
    {"CtrlC", Fault::CTRL_C, 20},
    {"ALostDisplay", Fault::LOST_DISPLAY, 1},
};

void PrintTo(const ProgramEnding& ending, std::ostream* os)
{
    *os << ending.name << " (status " << ending.status << ")";
}

// An ending, and whether a tool runs when it comes.
using EndingCase = std::tuple<ProgramEnding, bool>;

// Each case has an X server of its own, since some end it.
class ProgramFaults : public EndToEnd, public ::testing::WithParamInterface<EndingCase> {
protected:
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}

    void SetUp() override
    {
        ASSERT_TRUE(own_server_.start()) << "Xvfb could not be started";
        x_ = &own_server_;
        EndToEnd::SetUp();
        // Runs until it is stopped, and notes a break.
        write_scanner("trap 'echo INT >> \"$0.log\"; exit 130' INT\necho $$ > \"$0.pid\"\n"
                      "while :; do sleep 0.1; done\n");
    }

    // Starts the all-tests run and waits for its first tool to run.
    void start_all_tests()
    {
        main_window();
        keys("alt+r");
        wait_until([&] { return !read("Kestrilon.pid").empty(); }, 10s);
        ASSERT_FALSE(read("Kestrilon.pid").empty()) << "the tool did not start";
        // The run is under way once its console shows.
        find_window("KestrilonGUI", 2s);
    }

    void TearDown() override
    {
        // A tool left running, should the program fail to stop it, is ended here.
        const std::string tool = read("Kestrilon.pid");
        if (!tool.empty()) {
            kill(-static_cast<pid_t>(std::stol(tool)), SIGKILL);
        }
        EndToEnd::TearDown();
    }

    void lose_display()
    {
        // Our own connection first: Xlib ends a process whose display is lost.
        XCloseDisplay(display_);
        display_ = nullptr;
        own_server_.stop();
    }

    std::string read(const std::string& name) const
    {
        std::ifstream in(folder_ + "/" + name);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // The tool had a break and is gone, not left running.
    void expect_tool_stopped()
    {
        EXPECT_EQ(read("Kestrilon.log"), "INT\n");
        const pid_t tool = static_cast<pid_t>(std::stol(read("Kestrilon.pid")));
        errno = 0;
        EXPECT_EQ(kill(tool, 0), -1);
        EXPECT_EQ(errno, ESRCH);
    }

    XvfbServer own_server_;
};

// The tool has a process group of its own, so a Ctrl-C from the terminal
// reaches the program alone: it passes the break on and starts no more lines.
// A lost display stops the tool likewise.
TEST_P(ProgramFaults, EndTheProgramAndStopAnyTool)
{
    const auto& [ending, tool_runs] = GetParam();
    start_program();
    if (tool_runs) {
        start_all_tests();
    } else {
        main_window();
    }
    if (ending.fault == Fault::CTRL_C) {
        kill(pid_, SIGINT);
    } else {
        lose_display();
    }
    EXPECT_EQ(wait_for_exit(2s), ending.status);
    if (tool_runs) {
        EXPECT_EQ(recorded().size(), 1u);
        expect_tool_stopped();
    } else {
        EXPECT_TRUE(recorded().empty());
    }
}

std::string fault_name(const ::testing::TestParamInfo<EndingCase>& info)
{
    const auto& [ending, tool_runs] = info.param;
    return std::string(ending.name) + (tool_runs ? "WhileAToolRuns" : "WhileTheWindowWaits");
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramFaults,
                         ::testing::Combine(::testing::ValuesIn(program_endings), ::testing::Values(false, true)),
                         fault_name);

// Faults while a tool runs, each with an X server of its own as above.
class RunFaults : public ProgramFaults {};

// While a run is under way the window takes nothing: a drag over it is
// refused at once, not accepted and then refused at the drop.
TEST_F(RunFaults, ADragDuringARunIsRefusedFromTheStart)
{
    start_program();
    const Window window = main_window();
    start_all_tests();
    std::string program = XDND_SOURCE;
    std::string id = std::to_string(window);
    std::string x = "313";
    std::string y = "216";
    std::string type = "text/uri-list";
    std::string text = "file:///tmp\r\n";
    char* argv[] = {program.data(), id.data(), x.data(), y.data(), type.data(), text.data(), nullptr};
    pid_t source = -1;
    ASSERT_EQ(posix_spawn(&source, argv[0], nullptr, nullptr, argv, environ), 0);
    EXPECT_EQ(::wait_for_exit(source, 10s), 1);   // refused while dragged
    kill(pid_, SIGINT);
    EXPECT_EQ(wait_for_exit(2s), 20);
}

// The console's menu and its question whether to replace a file each run
// an event loop of their own: SIGTERM while one is open is acted on as
// elsewhere, and the question is taken as cancelled.
TEST_F(RunFaults, SigtermWhileAConsoleDialogIsOpenStopsTheToolAtOnce)
{
    for (const bool question : {false, true}) {
        SCOPED_TRACE(question ? "the question" : "the menu");
        std::ofstream(folder_ + "/KestrilonGUI.txt") << "old\n";
        std::filesystem::remove(folder_ + "/Kestrilon.pid");
        std::filesystem::remove(folder_ + "/Kestrilon.log");
        // The chooser proposes its name in the program's current folder.
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        start_program();
        std::filesystem::current_path(here);
        start_all_tests();
        const Window console = find_window("KestrilonGUI");
        ASSERT_NE(console, 0u);
        open_console_menu(console);
        if (question) {
            click(console, 120, console_menu_entry_y(60, "Save output as..."));
            ASSERT_NE(ready_dialog("Save output as"), 0u);
            const std::vector<Window> before = viewable_top_levels(display_);
            keys("Return");
            // The file is there already: the question whether to replace it.
            wait_for_new_top_level(display_, before);
        }
        kill(pid_, SIGTERM);
        EXPECT_EQ(wait_for_exit(1500ms), 128 + SIGTERM);
        expect_tool_stopped();
        EXPECT_EQ(read("KestrilonGUI.txt"), "old\n");
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
}



// What the window shows is what runs, a run that the window can stop, and
// the failures of a launch read with one action. With
// KESTRILON_E2E_SCREENSHOTS set to a folder, the tests leave their
// screenshots there.
class WindowTruth : public EndToEnd {
protected:
    void screenshot(const std::string& name)
    {
        if (const char* folder = std::getenv("KESTRILON_E2E_SCREENSHOTS")) {
            XSync(display_, False);
            // Only with screenshots asked for: the window's last drawing shows nothing to wait on.
            std::this_thread::sleep_for(300ms);
            run_tool({"import", "-window", "root", std::string(folder) + "/" + name + ".png"}, x_->display());
        }
    }

    // The scanner waits while the file "hold" exists, for lines whose
    // arguments match `pattern` (a shell case pattern).
    void write_held_scanner(const std::string& pattern, const std::string& after = "")
    {
        write_scanner("trap 'echo INT >> \"$0.log\"; exit 130' INT\necho $$ > \"$0.pid\"\ncase \"$*\" in " + pattern
                      + ") while [ -e \"$(dirname \"$0\")/hold\" ]; do sleep 0.05; done;; esac\n" + after);
    }
    void hold() { std::ofstream(folder_ + "/hold").close(); }
    void release() { std::remove((folder_ + "/hold").c_str()); }

    bool wait_for_records(std::size_t count, std::chrono::milliseconds limit = 10s)
    {
        wait_until([&] { return recorded().size() >= count; }, limit);
        // No more than `count` lines run: nothing to wait on but time.
        std::this_thread::sleep_for(200ms);
        return recorded().size() == count;
    }

    // The console lies over the main window; a person moves it aside.
    void move_console_aside()
    {
        const Window console = find_window("KestrilonGUI");
        ASSERT_NE(console, 0u);
        XMoveWindow(display_, console, 0, 300);
        wait_until([&] {
            XWindowAttributes attributes = {};
            return XGetWindowAttributes(display_, console, &attributes) != 0 && attributes.x == 0 &&
                   attributes.y == 300;
        });
    }

    bool pointer_within(Window window)
    {
        Window root_and_child[2] = {};
        int root_xy[2] = {};
        int xy[2] = {};
        unsigned mask = 0;
        XWindowAttributes attributes = {};
        return XQueryPointer(display_, window, &root_and_child[0], &root_and_child[1], &root_xy[0], &root_xy[1],
                             &xy[0], &xy[1], &mask) != 0 &&
               XGetWindowAttributes(display_, window, &attributes) != 0 && xy[0] >= 0 && xy[1] >= 0 &&
               xy[0] < attributes.width && xy[1] < attributes.height;
    }

    // The pointer's shape now, as pixels.
    std::vector<unsigned long> pointer_shape()
    {
        XFixesCursorImage* image = XFixesGetCursorImage(display_);
        std::vector<unsigned long> pixels;
        if (image != nullptr) {
            pixels.assign(image->pixels, image->pixels + image->width * image->height);
            pixels.push_back(image->width);
            XFree(image);
        }
        return pixels;
    }

    std::string read(const std::string& name) const
    {
        std::ifstream in(folder_ + "/" + name);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
};

struct ShownCase {
    const char* name;
    const char* keys;   // before Start
    std::vector<Args> lines;
};

void PrintTo(const ShownCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowShows : public WindowTruth, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(WindowShows, WhatTheNextStartRuns)
{
    start_program();
    main_window();
    keys(GetParam().keys);
    screenshot(std::string("shown-") + GetParam().name);
    keys("alt+t");
    EXPECT_EQ(wait_for_exit(), 0);
    EXPECT_EQ(recorded(), GetParam().lines);
}

const ShownCase shown_cases[] = {
    // force HTML unticked stays so for Devices, and the line has no -o.
    {"UntickedForceHtmlForDevices", "alt+h c", {{"-2", "-a", "-s", "-f", "-v", "Devs:"}}},
    // Tab from the fresh window reaches the category list, Down steps it.
    {"KeyboardStepsTheCategory", "Tab Down", {{"-2", "-a", "-s", "-f", "-o", "-v", "Devs:"}}},
    // MUI: force HTML greyed out and ticked, and the line has -o.
    {"ForceHtmlForMui", "c c c", {{"-4", "-a", "-s", "-f", "-o", "-v", "MUI:Libs/MUI"}}},
    // IFF chosen in Free config stays shown (greyed out) for the decoders.
    {"IffForDecoders", "c c c c c c c c c c alt+l shift+c",
     {{"-0s", ".decoder", "-0l", "DecoderList", "-0n", "CLASSDEC", "-a", "-f", "-m", "-o", "-v", "-p", "-s", "MUI:"},
      {"-0s", ".decoder", "-0l", "DecoderList", "-0n", "CLASSDEC", "-a", "-f", "-m", "-o", "-v", "-p",
       "Sys:Classes"}}},
    // After Classes .class, Handler shows merge as its field holds it: off.
    {"MergeAfterClassesForHandler", "c c c c c shift+c", {{"-5", "-a", "-s", "-f", "-o", "-v", "l:"}}},
    // Free config: Suffix, Compare list and Output file are greyed out and take no key.
    {"FreeConfigTextsTakeNothing", "c c c c c c c c c c alt+x period alt+o period alt+p period",
     {{"-a", "-s", "-f", "-o", "-v", ""}}},
};

std::string shown_name(const ::testing::TestParamInfo<ShownCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowShows, ::testing::ValuesIn(shown_cases), shown_name);

// During the all-tests run the window shows the pass that runs: here the
// first class pass (category list on "Classes .class", no sysinfo, no
// requester, merge ticked, "Sys:Classes"), with the busy pointer.
TEST_F(WindowTruth, TheAllTestsRunShowsEachPassWithABusyPointer)
{
    write_held_scanner("*Sys:Classes");
    hold();
    start_program();
    const Window window = main_window();
    xdotool({"mousemove", "--window", std::to_string(window), "300", "200"});
    wait_until([&] { return pointer_within(window); });
    const std::vector<unsigned long> idle = pointer_shape();
    keys("alt+r");
    ASSERT_TRUE(wait_for_records(7));
    move_console_aside();
    xdotool({"mousemove", "--window", std::to_string(window), "300", "200"});
    wait_until([&] { return pointer_shape() != idle; });
    EXPECT_NE(pointer_shape(), idle) << "no busy pointer over the main window";
    // A busy window takes no keys or clicks: verbose stays ticked, as the lines run.
    keys("alt+v");
    click(window, 160, 128);
    screenshot("all-tests-class-pass");
    release();
    EXPECT_EQ(wait_for_exit(60s), 0);
    const std::vector<Args> runs = recorded();
    ASSERT_EQ(runs.size(), 15u);
    for (const Args& run : runs) {
        EXPECT_NE(std::find(run.begin(), run.end(), "-v"), run.end());
    }
}

// Starts queued in one go: the first decides, and what follows is not used.
TEST_F(WindowTruth, TheFirstQueuedStartDecides)
{
    start_program();
    main_window();
    keys("c");
    keys("alt+r alt+t", 0);
    EXPECT_EQ(wait_for_exit(60s), 0);
    const std::vector<Args> runs = recorded();
    ASSERT_EQ(runs.size(), 15u);
    EXPECT_EQ(runs[0], (Args{"-1", "-a", "-s", "-f", "-n", "-o", "-v", "Libs:"}));

    std::remove(record_.c_str());
    start_program();
    main_window();
    keys("c");
    keys("alt+t alt+c", 0);
    EXPECT_EQ(wait_for_exit(), 0);
    EXPECT_EQ(recorded(), (std::vector<Args>{{"-2", "-a", "-s", "-f", "-o", "-v", "Devs:"}}));
}

struct StopCase {
    const char* name;
    const char* start_key;
    bool close_console;   // else the main window
};

void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowStops : public WindowTruth, public ::testing::WithParamInterface<StopCase> {};

// Closing the main window or the running line's console is a break: the
// scanner gets it, no further line starts, and the program ends with 20.
TEST_P(WindowStops, TheRunWithABreak)
{
    write_held_scanner("*");
    hold();
    start_program();
    const Window window = main_window();
    keys(GetParam().start_key);
    ASSERT_TRUE(wait_for_records(1));
    request_close(GetParam().close_console ? find_window("KestrilonGUI") : window);
    EXPECT_EQ(wait_for_exit(5s), 20);
    release();
    EXPECT_EQ(recorded().size(), 1u);
    EXPECT_EQ(read("Kestrilon.log"), "INT\n");
}

const StopCase stop_cases[] = {
    {"SingleStartByTheMainWindow", "alt+t", false},
    {"SingleStartByItsConsole", "alt+t", true},
    {"AllTestsByTheMainWindow", "alt+r", false},
    {"AllTestsByTheRunningConsole", "alt+r", true},
};

std::string stop_name(const ::testing::TestParamInfo<StopCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowStops, ::testing::ValuesIn(stop_cases), stop_name);

// Ctrl-C in a console is its terminal's interrupt: it reaches its own
// scanner only (which heeds it and ends), the run goes on, and the stopped
// line is listed at the end.
TEST_F(WindowTruth, CtrlCInAConsoleStopsOnlyItsLine)
{
    write_held_scanner("*Libs:*");
    hold();
    start_program();
    main_window();
    keys("alt+r");
    ASSERT_TRUE(wait_for_records(1));
    const Window console = find_window("KestrilonGUI");
    ASSERT_NE(console, 0u);
    xdotool({"mousemove", "--window", std::to_string(console), "300", "100", "key", "ctrl+c"});
    ASSERT_TRUE(wait_for_records(15, 30s));
    release();
    const Window summary = find_window("KestrilonGUI");
    ASSERT_NE(summary, 0u) << "no summary of the failed line";
    EXPECT_EQ(wait_for_exit(500ms), -1) << "the program ended without showing the failure";
    request_close(summary);
    EXPECT_EQ(wait_for_exit(), 0);
    EXPECT_EQ(read("Kestrilon.log"), "INT\n");
}

// A failed line does not hold the run; one console lists the failures at the
// end and stays until it is closed.
TEST_F(WindowTruth, FailuresAreListedOnceTheRunHasEnded)
{
    write_scanner("echo \"checking $*\"\ncase \"$*\" in *Datatypes*|*CLASSCOD*Sys:Classes*) exit 5;; esac\n");
    start_program();
    main_window();
    keys("alt+r");
    ASSERT_TRUE(wait_for_records(15, 30s));
    const Window summary = find_window("KestrilonGUI");
    ASSERT_NE(summary, 0u);
    EXPECT_EQ(wait_for_exit(500ms), -1);
    screenshot("failures-summary");
    request_close(summary);
    EXPECT_EQ(wait_for_exit(), 0);
}

// Without the scanner every line fails the same way: said once, in one console.
TEST_F(WindowTruth, AMissingScannerIsSaidOnce)
{
    std::remove((folder_ + "/Kestrilon").c_str());
    start_program();
    main_window();
    keys("alt+r");
    const Window summary = find_window("KestrilonGUI", 20s);
    ASSERT_NE(summary, 0u);
    // That no other console comes: nothing to wait on but time.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(find_window("KestrilonGUI", 100ms), summary) << "more than the summary is left";
    screenshot("missing-scanner-summary");
    request_close(summary);
    EXPECT_EQ(wait_for_exit(), 0);
}

// A single Start that fails keeps its console until it is closed.
TEST_F(WindowTruth, AFailedSingleStartKeepsItsConsole)
{
    write_scanner("echo 'cannot read Libs:'\nexit 5\n");
    start_program();
    main_window();
    keys("alt+t");
    const Window console = find_window("KestrilonGUI");
    ASSERT_NE(console, 0u);
    EXPECT_EQ(wait_for_exit(1s), -1);
    screenshot("single-start-failed");
    request_close(console);
    EXPECT_EQ(wait_for_exit(), 0);
    EXPECT_EQ(recorded(), std::vector<Args>{LIBS});
}

// Under a window manager (openbox), as on a desktop: each window's frame,
// its title bar and close button included, starts where the window's
// position says, the window takes keys at once, and the window manager's
// close acts as the close gadget does. One server with openbox for the suite.
class UnderAWindowManager : public WindowTruth {
protected:
    static void SetUpTestSuite()
    {
        desktop_ = new XvfbServer;
        if (!desktop_->start() || !desktop_->start_window_manager()) {
            delete desktop_;
            desktop_ = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete desktop_;
        desktop_ = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(desktop_, nullptr) << "Xvfb with openbox could not be started";
        x_ = desktop_;
        WindowTruth::SetUp();
    }

    // The window's frame, which the window manager must have put around it.
    ScreenRect frame_of(Window window)
    {
        bool framed = false;
        const ScreenRect edge = outer_edge(display_, window, framed);
        EXPECT_TRUE(framed) << "the window manager did not frame the window";
        return edge;
    }

    ScreenRect size_of(Window window)
    {
        XWindowAttributes attributes = {};
        XGetWindowAttributes(display_, window, &attributes);
        return {0, 0, attributes.width, attributes.height};
    }

    static XvfbServer* desktop_;
};

XvfbServer* UnderAWindowManager::desktop_ = nullptr;

TEST_F(UnderAWindowManager, EachWindowsFrameStartsAtTheTopLeft)
{
    write_held_scanner("*");
    hold();
    start_program();
    const Window window = main_window();
    const ScreenRect main_frame = frame_of(window);
    EXPECT_EQ(main_frame.x, 0);
    EXPECT_EQ(main_frame.y, 0);
    EXPECT_EQ(size_of(window), (ScreenRect{0, 0, 435, 230}));
    screenshot("openbox-main-window");
    // Its shortcut works at once: the window is the active one.
    keys("alt+t");
    const Window console = find_window("KestrilonGUI");
    ASSERT_NE(console, 0u) << "the console did not appear";
    ASSERT_TRUE(wait_for_records(1));
    const ScreenRect console_frame = frame_of(console);
    EXPECT_EQ(console_frame.x, 0);
    EXPECT_EQ(console_frame.y, 0);
    EXPECT_EQ(size_of(console), (ScreenRect{0, 0, 640, 250}));
    screenshot("openbox-console");
    // The main window stayed where it was put.
    EXPECT_EQ(frame_of(window), main_frame);
    release();
    EXPECT_EQ(wait_for_exit(), 0);
    EXPECT_EQ(recorded(), std::vector<Args>{LIBS});
}

TEST_F(UnderAWindowManager, ItsCloseOfTheWindowEndsWithZeroHavingRunNothing)
{
    start_program();
    const Window window = main_window();
    ask_window_manager_to_close(display_, window);
    EXPECT_EQ(wait_for_exit(), 0);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(UnderAWindowManager, ItsCloseOfARunningConsoleIsABreak)
{
    write_held_scanner("*");
    hold();
    start_program();
    main_window();
    keys("alt+t");
    const Window console = find_window("KestrilonGUI");
    ASSERT_NE(console, 0u) << "the console did not appear";
    ASSERT_TRUE(wait_for_records(1));
    ask_window_manager_to_close(display_, console);
    EXPECT_EQ(wait_for_exit(), 20);
    EXPECT_EQ(read("Kestrilon.log"), "INT\n");
}

// A failed line's summary under the window manager, for the eye: with
// KESTRILON_E2E_SCREENSHOTS set it is left there.
TEST_F(UnderAWindowManager, TheFailureSummaryIsFramedAtTheTopLeft)
{
    write_scanner("echo 'cannot read Libs:'\nexit 5\n");
    start_program();
    main_window();
    keys("alt+r");
    ASSERT_TRUE(wait_for_records(15, 20s));
    const Window summary = find_window("KestrilonGUI");
    ASSERT_NE(summary, 0u) << "the summary did not appear";
    const ScreenRect edge = frame_of(summary);
    EXPECT_EQ(edge.x, 0);
    EXPECT_EQ(edge.y, 0);
    screenshot("openbox-summary");
    ask_window_manager_to_close(display_, summary);
    EXPECT_EQ(wait_for_exit(), 0);
}

}  // namespace
