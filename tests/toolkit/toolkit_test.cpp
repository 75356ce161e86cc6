// The real intuisup.library, opened by name from the program's folder, in a
// private X server: the window from the program's tables, clicks and keys
// on each kind of gadget, and the messages they queue.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "host/exec/ports.h"
#include "host/intuisup/toolkit_state.h"
#include "platform/exec.h"
#include "tests/support/incr_sender.h"
#include "tests/support/tools.h"
#include "tests/support/x_windows.h"
#include "tests/support/xvfb.h"
#include "ui/layout.h"
#include "ui/toolkit/toolkit.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

struct Message {
    std::uint32_t msg_class;
    std::uint16_t code;
    Register value;
    std::string text;   // what a text field's value points at
    bool operator==(const Message&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Message& m)
{
    return out << "{class 0x" << std::hex << m.msg_class << std::dec << ", code " << m.code << ", value "
               << (m.code >= GADGET_SUFFIX && m.code <= GADGET_FILE_DIR ? "\"" + m.text + "\""
                                                                          : std::to_string(m.value))
               << "}";
}

Message gadget(GadgetId id, Register value)
{
    return {CLASS_GADGET, static_cast<std::uint16_t>(id), value, {}};
}

// A text field's message; its value is compared by the text it points at.
Message text(GadgetId id, const std::string& contents)
{
    return {CLASS_GADGET, static_cast<std::uint16_t>(id), 0, contents};
}

const char* const TITLE = "Kestrilon GUI";
// Window-relative points on the gadgets of the table.
struct Point {
    int x;
    int y;
};
Point checkbox(GadgetId id) { return {gadget_table[id].left + 10, gadget_table[id].top + 5}; }
Point choice_entry(GadgetId id, int entry) { return {gadget_table[id].left + 20, gadget_table[id].top + 3 + 10 * entry + 5}; }
Point middle(GadgetId id)
{
    const GadgetDef& row = gadget_table[id];
    return {row.left + row.width / 2, row.top + row.height / 2};
}

class Toolkit : public XvfbSuite {
protected:
    void SetUp() override
    {
        ASSERT_NE(server, nullptr) << "Xvfb could not be started";
        display_ = XOpenDisplay(server->display().c_str());
        ASSERT_NE(display_, nullptr);
        base_ = OpenLibrary(TOOLKIT_NAME, TOOLKIT_MIN_VERSION);
        ASSERT_NE(base_, nullptr) << "intuisup.library was not found next to the test program";
        context_ = open_screen_context(base_);
        ASSERT_NE(context_, nullptr);
        open_window();
    }

    // A fresh window with its gadgets, not yet shown.
    void open_window()
    {
        window_ = open_toolkit_window(base_, context_, &window_def);
        ASSERT_NE(window_, nullptr);
        list_ = build_gadgets(base_, context_, gadget_table);
        ASSERT_NE(list_, nullptr);
    }

    void close_window()
    {
        if (list_ != nullptr) {
            hide_gadgets(base_, list_);
            release_gadgets(base_, list_);
            list_ = nullptr;
        }
        if (window_ != nullptr) {
            close_toolkit_window(base_, window_);
            window_ = nullptr;
        }
    }

    void TearDown() override
    {
        close_window();
        if (context_ != nullptr) {
            close_screen_context(base_, context_);
        }
        if (base_ != nullptr) {
            CloseLibrary(base_);
        }
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }

    // Shows the gadgets, which maps the window, and finds it.
    void show()
    {
        show_gadgets(base_, window_, list_);
        xid_ = find_window();
        ASSERT_NE(xid_, 0u) << "the window did not appear";
        // It maps with its first frame drawn; keys reach it once it has the focus.
        pump_until([&] { return focus_within(display_, xid_); });
    }

    Window find_window()
    {
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (const Window found = viewable_window(display_, TITLE)) {
                return found;
            }
            pump_for(20ms);
        }
        return 0;
    }

    void click(Point p) { ASSERT_EQ(xdotool_click(server->display(), xid_, p.x, p.y), 0) << p.x << "," << p.y; }
    void keys(const std::string& names) { ASSERT_EQ(xdotool_keys(server->display(), 20, names), 0) << names; }
    void type(const std::string& characters)
    {
        ASSERT_EQ(xdotool_type(server->display(), 10, characters), 0) << characters;
    }

    // Runs the toolkit's event handling, as WaitPort does, until `condition`
    // holds or `limit` has passed.
    template <typename Condition>
    void pump_until(Condition condition, std::chrono::milliseconds limit = 5s)
    {
        MsgPort* port = window_->port;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition() && std::chrono::steady_clock::now() < end) {
            port->pump(port, port->pump_context);
        }
    }

    // The same for a while.
    void pump_for(std::chrono::milliseconds time)
    {
        MsgPort* port = window_->port;
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
            port->pump(port, port->pump_context);
        }
    }

    static std::size_t queued(const MsgPort& port)
    {
        std::size_t count = 0;
        for (const MessageLink* link = port.first; link != nullptr; link = link->next) {
            ++count;
        }
        return count;
    }

    // Pumps until `count` messages wait (or a few seconds pass), then a little
    // longer for any that should not come, and takes and replies them all.
    std::vector<Message> messages(std::size_t count)
    {
        MsgPort* port = window_->port;
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (queued(*port) < count && std::chrono::steady_clock::now() < end) {
            port->pump(port, port->pump_context);
        }
        // That no more come: nothing to wait on but time.
        pump_for(300ms);
        return take_all();
    }

    std::vector<Message> take_all()
    {
        std::vector<Message> taken;
        while (ToolkitMessage* m = next_toolkit_message(base_, window_->port)) {
            Message copy{m->msg_class, m->code, m->value, {}};
            if (m->msg_class == CLASS_GADGET && m->code >= GADGET_SUFFIX && m->code <= GADGET_FILE_DIR) {
                copy.text = reinterpret_cast<const char*>(m->value);
                copy.value = 0;
            }
            reply_toolkit_message(base_, m);
            taken.push_back(copy);
        }
        return taken;
    }

    // Offers `utf8` as the clipboard's text, presses Ctrl+V and serves the
    // toolkit's requests for it while its events are handled.
    void paste(const std::string& utf8)
    {
        const Window owner = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        const Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
        const Atom targets = XInternAtom(display_, "TARGETS", False);
        const Atom utf8_string = XInternAtom(display_, "UTF8_STRING", False);
        XSetSelectionOwner(display_, clipboard, owner, CurrentTime);
        ASSERT_EQ(XGetSelectionOwner(display_, clipboard), owner);
        keys("ctrl+v");
        bool served = false;
        MsgPort* port = window_->port;
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (!served && std::chrono::steady_clock::now() < end) {
            port->pump(port, port->pump_context);
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type != SelectionRequest) {
                    continue;
                }
                const XSelectionRequestEvent& request = event.xselectionrequest;
                Atom answered = request.property;
                if (request.target == targets) {
                    const Atom offered[] = {utf8_string};
                    XChangeProperty(display_, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(offered), 1);
                } else if (request.target == utf8_string) {
                    XChangeProperty(display_, request.requestor, request.property, utf8_string, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(utf8.data()),
                                    static_cast<int>(utf8.size()));
                    served = true;
                } else {
                    answered = None;
                }
                answer_selection_request(display_, request, answered);
            }
        }
        EXPECT_TRUE(served) << "the toolkit did not ask for the clipboard's text";
        // For the toolkit to read what it was served before its owner goes:
        // a paste that gets its text answers nothing a test could wait on.
        pump_for(200ms);
        XDestroyWindow(display_, owner);
        XFlush(display_);
    }

    // Drags `dropped`, offered as `type` alone, from a drag source of the
    // tests' own onto the gadget's middle, and drops it there; the toolkit's
    // events are handled meanwhile. The source's exit status: 0 the drop was
    // taken, 4 refused when dropped, 1 refused while dragged (see
    // xdnd_source.cpp).
    int drop(GadgetId id, const std::string& type, const std::string& dropped)
    {
        return run_drag(id, {type, dropped});
    }
    // The same with `bytes` digits sent incrementally, without their size.
    int drop_incrementally(GadgetId id, const std::string& type, std::size_t bytes)
    {
        return run_drag(id, {type, "--incr", std::to_string(bytes)});
    }

    // The same, dropped even where the drag was refused, as a careless source does.
    int drop_anyway(GadgetId id, const std::string& type, const std::string& dropped)
    {
        return run_drag(id, {type, dropped}, true);
    }

    int run_drag(GadgetId id, const std::vector<std::string>& offer, bool anyway = false)
    {
        const Point p = middle(id);
        std::vector<std::string> args = {XDND_SOURCE};
        if (anyway) {
            args.push_back("--drop-anyway");
        }
        args.insert(args.end(), {std::to_string(xid_), std::to_string(p.x), std::to_string(p.y)});
        args.insert(args.end(), offer.begin(), offer.end());
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            return -1;
        }
        int status = 0;
        const auto end = std::chrono::steady_clock::now() + 50s;
        MsgPort* port = window_->port;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return -1;
            }
            port->pump(port, port->pump_context);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void set_text(GadgetId id, const char* contents)
    {
        set_gadget_state(base_, list_, id, 0, 0, LEAVE_UNCHANGED, LEAVE_UNCHANGED, contents);
    }
    void set_value(GadgetId id, std::uint32_t value)
    {
        set_gadget_state(base_, list_, id, 0, 0, LEAVE_UNCHANGED, value, leave_text_unchanged());
    }
    void set_disabled(GadgetId id, bool disabled)
    {
        set_gadget_state(base_, list_, id, GADGET_DISABLED, disabled ? GADGET_DISABLED : 0, LEAVE_UNCHANGED,
                         LEAVE_UNCHANGED, leave_text_unchanged());
    }

    Display* display_ = nullptr;
    Library* base_ = nullptr;
    ScreenContext* context_ = nullptr;
    ToolkitWindow* window_ = nullptr;
    GadgetList* list_ = nullptr;
    Window xid_ = 0;
};

using Messages = std::vector<Message>;

// The pixels of a rectangle of the window, as the X server holds them now.
std::vector<unsigned long> area_pixels(Display* display, Window window, int left, int top, int width, int height)
{
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(display, window, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) {
        return pixels;
    }
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            pixels.push_back(XGetPixel(image, x, y));
        }
    }
    XDestroyImage(image);
    return pixels;
}

// The pixels of one gadget's rectangle, in device pixels of the window,
// with `label` more to its right, where a checkbox's label stands.
std::vector<unsigned long> gadget_pixels(Display* display, Window window, GadgetId id, int label = 0)
{
    const GadgetDef& row = gadget_table[id];
    return area_pixels(display, window, row.left, row.top, row.width + label, row.height);
}

// The window's pixels.
std::vector<unsigned long> window_pixels(Display* display, Window window)
{
    return area_pixels(display, window, 0, 0, window_def.width, window_def.height);
}

// No empty window is ever on screen: it is mapped with its gadgets, and
// drawn by the time showing them returns.
TEST_F(Toolkit, TheWindowIsMappedWithItsGadgetsAndDrawnAtOnce)
{
    EXPECT_EQ(next_toolkit_message(base_, window_->port), nullptr);
    // That the window stays unmapped: nothing to wait on but time.
    pump_for(200ms);
    EXPECT_EQ(viewable_window(display_, TITLE), 0u) << "the window was mapped before its gadgets were shown";
    keys("alt+t a");
    EXPECT_EQ(messages(0), Messages{});

    show_gadgets(base_, window_, list_);
    xid_ = viewable_window(display_, TITLE);
    ASSERT_NE(xid_, 0u) << "showing the gadgets did not map the window";
    const std::vector<unsigned long> first = window_pixels(display_, xid_);
    // That nothing is drawn after the first frame: nothing to wait on but time.
    pump_for(300ms);
    const std::vector<unsigned long> settled = window_pixels(display_, xid_);
    ASSERT_FALSE(settled.empty());
    EXPECT_TRUE(first == settled) << "the window changed after its first frame";

    click(middle(GADGET_START));
    EXPECT_EQ(messages(1), Messages{gadget(GADGET_START, 0)});
    EXPECT_EQ(next_toolkit_message(base_, window_->port), nullptr);
}

TEST_F(Toolkit, WaitPortReturnsOnceAMessageWaits)
{
    show();
    keys("alt+t");
    WaitPort(window_->port);
    EXPECT_EQ(take_all(), Messages{gadget(GADGET_START, 0)});
}

TEST_F(Toolkit, CheckboxesToggleByClickLabelAndShortcut)
{
    show();
    click(checkbox(GADGET_ALL_SUBDIRS));
    EXPECT_EQ(messages(1), Messages{gadget(GADGET_ALL_SUBDIRS, 0)});
    // The label to the box's right is part of the checkbox.
    click({gadget_table[GADGET_ALL_SUBDIRS].left + 60, gadget_table[GADGET_ALL_SUBDIRS].top + 5});
    EXPECT_EQ(messages(1), Messages{gadget(GADGET_ALL_SUBDIRS, 1)});
    keys("m alt+m h");
    EXPECT_EQ(messages(3), (Messages{gadget(GADGET_MERGE_OUTPUTS, 1), gadget(GADGET_MERGE_OUTPUTS, 0),
                                     gadget(GADGET_FORCE_HTML, 0)}));
}

TEST_F(Toolkit, ChoiceListsSendTheChosenEntry)
{
    show();
    click(choice_entry(GADGET_CATEGORY, 4));
    click(choice_entry(GADGET_CATEGORY, 11));
    click(choice_entry(GADGET_IMAGE_MODE, 2));
    EXPECT_EQ(messages(3),
              (Messages{gadget(GADGET_CATEGORY, 4), gadget(GADGET_CATEGORY, 11), gadget(GADGET_IMAGE_MODE, 2)}));
    // On from the last entry to the first, and Shift steps back.
    keys("c alt+c shift+c shift+alt+c e");
    EXPECT_EQ(messages(5), (Messages{gadget(GADGET_CATEGORY, 0), gadget(GADGET_CATEGORY, 1),
                                     gadget(GADGET_CATEGORY, 0), gadget(GADGET_CATEGORY, 11),
                                     gadget(GADGET_CPU_CHECK, 1)}));
    // Choosing the chosen entry again reports it again.
    click(choice_entry(GADGET_CATEGORY, 11));
    EXPECT_EQ(messages(1), Messages{gadget(GADGET_CATEGORY, 11)});
}

TEST_F(Toolkit, ButtonsSendTheirRowByClickAndShortcut)
{
    show();
    click(middle(GADGET_START_ALL));
    keys("t alt+r");
    EXPECT_EQ(messages(3),
              (Messages{gadget(GADGET_START_ALL, 0), gadget(GADGET_START, 0), gadget(GADGET_START_ALL, 0)}));
}

TEST_F(Toolkit, TextFieldsReportOnEnterTabAndLosingTheFocus)
{
    show();
    click(middle(GADGET_FILE_DIR));
    type("Work:");
    keys("Return");
    EXPECT_EQ(messages(1), Messages{text(GADGET_FILE_DIR, "Work:")});
    // The shortcut takes the focus; a plain letter then is typed, not a shortcut.
    keys("alt+o");
    type("al");
    keys("Tab");
    EXPECT_EQ(messages(1), Messages{text(GADGET_COMPARE_LIST, "al")});
    click(middle(GADGET_OUTPUT_FILE));
    type("x");
    click(checkbox(GADGET_VERBOSE));
    EXPECT_EQ(messages(2), (Messages{text(GADGET_OUTPUT_FILE, "x"), gadget(GADGET_VERBOSE, 0)}));
}

// Typed characters that a shell would take for its own reach the field as
// they are: a quote, spaces, a `$`, a double quote and a backslash.
TEST_F(Toolkit, ATypedTextReachesTheFieldExactly)
{
    show();
    click(middle(GADGET_FILE_DIR));
    const std::string typed = "Work:it's  $HOME \"x\" \\";
    type(typed);
    keys("Return");
    EXPECT_EQ(messages(1), Messages{text(GADGET_FILE_DIR, typed)});
}

TEST_F(Toolkit, WhatWasTypedIsQueuedBeforeTheStartButton)
{
    show();
    click(middle(GADGET_FILE_DIR));
    type("Work:");
    click(middle(GADGET_START));
    EXPECT_EQ(messages(2), (Messages{text(GADGET_FILE_DIR, "Work:"), gadget(GADGET_START, 0)}));
    click(middle(GADGET_SUFFIX));
    type(".x");
    keys("alt+r");
    EXPECT_EQ(messages(2), (Messages{text(GADGET_SUFFIX, ".x"), gadget(GADGET_START_ALL, 0)}));
}

TEST_F(Toolkit, TextStaysIso88591AndWithinItsLimit)
{
    set_text(GADGET_COMPARE_LIST, "caf\xE9");
    set_text(GADGET_SUFFIX, std::string(200, 'x').c_str());
    show();
    // Shown converted: the field reports the same ISO-8859-1 bytes back.
    keys("alt+o Return");
    EXPECT_EQ(messages(1), Messages{text(GADGET_COMPARE_LIST, "caf\xE9")});
    keys("alt+x End");
    type("yy");
    keys("Return");
    EXPECT_EQ(messages(1), Messages{text(GADGET_SUFFIX, std::string(30, 'x'))});
    // Pasted: the euro sign is refused, the e acute kept, the rest cut at
    // 120, each said as a refused key is felt.
    click(middle(GADGET_OUTPUT_FILE));
    ::testing::internal::CaptureStderr();
    paste("a\u20AC\u00E9" + std::string(130, 'b'));
    keys("Return");
    EXPECT_EQ(messages(1), Messages{text(GADGET_OUTPUT_FILE, "a\xE9" + std::string(118, 'b'))});
    // Into a full field nothing goes; a text that fits whole is said nothing of.
    paste("c");
    click(middle(GADGET_SUFFIX));
    keys("ctrl+a BackSpace");
    paste("fits");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "KestrilonGUI: pasted in part: left out 1 character a text field cannot hold (outside ISO-8859-1, such "
              "as \u20AC, or a control character) and what went past the field's limit of 120 characters\n"
              "KestrilonGUI: pasted in part: left out what went past the field's limit of 120 characters\n");
}

// The window's own selection is read as another client's is: FLTK answers
// for it while the paste waits.
TEST_F(Toolkit, TextCopiedInTheWindowPastesIntoAnotherField)
{
    set_text(GADGET_COMPARE_LIST, "caf\xE9 list");
    show();
    keys("alt+o shift+Home ctrl+c");
    const std::vector<unsigned long> unfocused = gadget_pixels(display_, xid_, GADGET_OUTPUT_FILE);
    click(middle(GADGET_OUTPUT_FILE));
    pump_until([&] { return gadget_pixels(display_, xid_, GADGET_OUTPUT_FILE) != unfocused; }, 2s);
    const std::vector<unsigned long> empty = gadget_pixels(display_, xid_, GADGET_OUTPUT_FILE);
    keys("ctrl+v");
    pump_until([&] { return gadget_pixels(display_, xid_, GADGET_OUTPUT_FILE) != empty; }, 2s);
    keys("Return");
    EXPECT_EQ(messages(1), Messages{text(GADGET_OUTPUT_FILE, "caf\xE9 list")});
}

// Sets how long the toolkit waits for another program's answer, for one test.
class AnswerTime {
public:
    AnswerTime(Library& base, double seconds)
        : state_(*static_cast<ToolkitState*>(base.state)), kept_(state_.answer_seconds)
    {
        state_.answer_seconds = seconds;
    }
    ~AnswerTime() { state_.answer_seconds = kept_; }
    AnswerTime(const AnswerTime&) = delete;
    AnswerTime& operator=(const AnswerTime&) = delete;

private:
    ToolkitState& state_;
    double kept_;
};

TEST_F(Toolkit, APasteThatGetsNoTextSaysWhy)
{
    struct Case {
        const char* name;
        bool answers;        // the owner refuses each target, or never answers
        const char* said;
    };
    const Case cases[] = {
        {"every text refused", true, "nothing pasted: the clipboard holds no text"},
        {"no answer", false, "nothing pasted: the clipboard did not come: its owner stopped answering"},
    };
    // An owner that never answers is given up after half a second here.
    const AnswerTime short_answer(*base_, 0.5);
    show();
    const Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Window owner = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display_, clipboard, owner, CurrentTime);
        ASSERT_EQ(XGetSelectionOwner(display_, clipboard), owner);
        click(middle(GADGET_FILE_DIR));
        ::testing::internal::CaptureStderr();
        keys("ctrl+v");
        // Past the toolkit's half second of waiting for the owner, which it
        // says only when the paste is given up: nothing to wait on but time.
        const auto end = std::chrono::steady_clock::now() + 1500ms;
        while (std::chrono::steady_clock::now() < end) {
            pump_for(10ms);
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == SelectionRequest && c.answers) {
                    answer_selection_request(display_, event.xselectionrequest, None);
                }
            }
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        XDestroyWindow(display_, owner);
        XFlush(display_);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        keys("Return");
        EXPECT_EQ(messages(1), Messages{text(GADGET_FILE_DIR, "")});
    }
}

TEST_F(Toolkit, GadgetStateSetBeforeAndAfterShowing)
{
    set_disabled(GADGET_MERGE_OUTPUTS, true);
    set_value(GADGET_ALL_SUBDIRS, 0);
    set_value(GADGET_IMAGE_MODE, 2);
    set_text(GADGET_FILE_DIR, "Libs:");
    // LEAVE_UNCHANGED keeps the rest.
    set_gadget_state(base_, list_, GADGET_FILE_DIR, 0, 0, LEAVE_UNCHANGED, LEAVE_UNCHANGED, leave_text_unchanged());
    show();
    click(checkbox(GADGET_MERGE_OUTPUTS));
    keys("m");
    click(checkbox(GADGET_ALL_SUBDIRS));
    keys("l alt+d Return");
    EXPECT_EQ(messages(3), (Messages{gadget(GADGET_ALL_SUBDIRS, 1), gadget(GADGET_IMAGE_MODE, 0),
                                     text(GADGET_FILE_DIR, "Libs:")}));
    set_disabled(GADGET_MERGE_OUTPUTS, false);
    set_disabled(GADGET_FILE_DIR, true);
    set_value(GADGET_CPU_CHECK, 3);
    set_text(GADGET_FILE_DIR, "Devs:");
    click(checkbox(GADGET_MERGE_OUTPUTS));
    keys("alt+d e");
    click(middle(GADGET_FILE_DIR));
    keys("Return");
    EXPECT_EQ(messages(2), (Messages{gadget(GADGET_MERGE_OUTPUTS, 1), gadget(GADGET_CPU_CHECK, 0)}));
    set_disabled(GADGET_FILE_DIR, false);
    keys("alt+d Return");
    EXPECT_EQ(messages(1), Messages{text(GADGET_FILE_DIR, "Devs:")});
}

TEST_F(Toolkit, AFolderDroppedOnFileDirBecomesItsTextAndIsReported)
{
    show();
    ASSERT_EQ(drop(GADGET_FILE_DIR, "text/uri-list", "file:///tmp/My%20Scans\r\nfile:///tmp\r\n"), 0);
    EXPECT_EQ(messages(1), Messages{text(GADGET_FILE_DIR, "/tmp/My Scans")});
    ASSERT_EQ(drop(GADGET_FILE_DIR, "UTF8_STRING", "Work:caf\u00E9"), 0);
    EXPECT_EQ(messages(1), Messages{text(GADGET_FILE_DIR, "Work:caf\xE9")});
    // What the field cannot hold is refused whole: the field keeps its text.
    ASSERT_EQ(drop(GADGET_FILE_DIR, "text/uri-list", "file:///tmp/%E2%82%AC\r\n"), 4);
    ASSERT_EQ(drop(GADGET_FILE_DIR, "text/uri-list", "file:///" + std::string(120, 'a') + "\r\n"), 4);
    EXPECT_EQ(messages(0), Messages{});
    keys("alt+d Return");
    EXPECT_EQ(messages(1), Messages{text(GADGET_FILE_DIR, "Work:caf\xE9")});
}

// Drag sources send a large text incrementally, often without its size: it
// is read up to what the field can take, and the rest is drained, so the
// source hears the drop finished only once it has sent all.
TEST_F(Toolkit, ALargeDropIsReadUpToWhatTheFieldTakes)
{
    const std::size_t sizes[] = {2 * 1024 * 1024, 20 * 1024 * 1024};
    set_text(GADGET_FILE_DIR, "Libs:");
    show();
    for (const std::size_t bytes : sizes) {
        SCOPED_TRACE(bytes);
        // A path cut short is no path: refused, the field as it was.
        EXPECT_EQ(drop_incrementally(GADGET_FILE_DIR, "text/uri-list", bytes), 4);
        EXPECT_EQ(drop_incrementally(GADGET_FILE_DIR, "UTF8_STRING", bytes), 4);
        EXPECT_EQ(messages(0), Messages{});
        keys("alt+d Return");
        EXPECT_EQ(messages(1), Messages{text(GADGET_FILE_DIR, "Libs:")});
        // Another field takes the first characters that fit.
        set_text(GADGET_OUTPUT_FILE, "");
        EXPECT_EQ(drop_incrementally(GADGET_OUTPUT_FILE, "UTF8_STRING", bytes), 0);
        keys("Return");
        EXPECT_EQ(messages(1), Messages{text(GADGET_OUTPUT_FILE, digits(120))});
    }
    // Small drops go on as before.
    ASSERT_EQ(drop(GADGET_FILE_DIR, "text/uri-list", "file:///tmp/Scans\r\n"), 0);
    EXPECT_EQ(messages(1), Messages{text(GADGET_FILE_DIR, "/tmp/Scans")});
    set_text(GADGET_OUTPUT_FILE, "");
    ASSERT_EQ(drop(GADGET_OUTPUT_FILE, "STRING", "caf\xE9"), 0);
    keys("Return");
    EXPECT_EQ(messages(1), Messages{text(GADGET_OUTPUT_FILE, "caf\xE9")});
}

TEST_F(Toolkit, ADisabledFileDirFieldTakesNoDrop)
{
    set_text(GADGET_FILE_DIR, "Libs:");
    set_disabled(GADGET_FILE_DIR, true);
    show();
    EXPECT_EQ(drop(GADGET_FILE_DIR, "text/uri-list", "file:///tmp\r\n"), 1);
    // A source that drops all the same is told the drop was not taken.
    EXPECT_EQ(drop_anyway(GADGET_FILE_DIR, "text/uri-list", "file:///tmp\r\n"), 4);
    set_disabled(GADGET_OUTPUT_FILE, true);
    EXPECT_EQ(drop_anyway(GADGET_OUTPUT_FILE, "UTF8_STRING", "text"), 4);
    set_disabled(GADGET_OUTPUT_FILE, false);
    EXPECT_EQ(messages(0), Messages{});
    set_disabled(GADGET_FILE_DIR, false);
    keys("alt+d Return");
    EXPECT_EQ(messages(1), Messages{text(GADGET_FILE_DIR, "Libs:")});
}

TEST_F(Toolkit, TheCloseGadgetOnlyReports)
{
    show();
    send_close_request(display_, xid_);
    keys("Escape");
    EXPECT_EQ(messages(1), (Messages{{CLASS_CLOSE_WINDOW, 0, 0, {}}}));
    XWindowAttributes attributes;
    ASSERT_NE(XGetWindowAttributes(display_, xid_, &attributes), 0);
    EXPECT_EQ(attributes.map_state, IsViewable);
}

// The keyboard as desktop users know it, from a fresh window: Tab and
// Shift+Tab step the focus through the usable gadgets (round from the last
// to the first), Space and Return press a focused button or toggle a focused
// checkbox, and Down and Up step a focused choice list, round as its shortcut
// does, as a click on the entry.
struct KeyCase {
    const char* name;
    std::vector<GadgetId> disabled;
    const char* keys;
    Messages sent;
};

// Tab in a text field hands its text over, as it always has.
const Messages four_empty_texts = {text(GADGET_SUFFIX, ""), text(GADGET_COMPARE_LIST, ""),
                                   text(GADGET_OUTPUT_FILE, ""), text(GADGET_FILE_DIR, "")};

Messages then(Messages first, const Messages& more)
{
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

const KeyCase key_cases[] = {
    {"TabThenDownStepsTheFirstList", {}, "Tab Down Down",
     {gadget(GADGET_CATEGORY, 1), gadget(GADGET_CATEGORY, 2)}},
    {"UpFromTheFirstEntryWrapsToTheLast", {}, "Tab Up Down", {gadget(GADGET_CATEGORY, 11), gadget(GADGET_CATEGORY, 0)}},
    {"SpaceAndReturnToggleACheckbox", {}, "Tab Tab space Return",
     {gadget(GADGET_ALL_SUBDIRS, 0), gadget(GADGET_ALL_SUBDIRS, 1)}},
    {"ShiftTabFromAFreshWindowReachesTheLastButton", {}, "shift+Tab Return", {gadget(GADGET_START_ALL, 0)}},
    {"SpaceAndReturnPressAButton", {}, "shift+Tab shift+Tab space Return",
     {gadget(GADGET_START, 0), gadget(GADGET_START, 0)}},
    {"ShiftTabFromTheFirstWrapsToTheLast", {}, "Tab shift+Tab Return", {gadget(GADGET_START_ALL, 0)}},
    {"TabFromTheLastWrapsToTheFirst", {},
     "Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Down",
     then(four_empty_texts, {gadget(GADGET_CATEGORY, 1)})},
    // As in the first category: the image list and three text fields greyed out.
    {"TabPassesOverGreyedOutGadgets",
     {GADGET_IMAGE_MODE, GADGET_SUFFIX, GADGET_COMPARE_LIST, GADGET_OUTPUT_FILE},
     "Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Return",
     {text(GADGET_FILE_DIR, ""), gadget(GADGET_START, 0)}},
    // A greyed-out list takes no step: the focus never reaches it.
    {"ArrowsOnAListStepOnlyThatList", {}, "Tab Tab Tab Tab Tab Tab Tab Tab Tab Down Down Up",
     {gadget(GADGET_CPU_CHECK, (gadget_table[GADGET_CPU_CHECK].second + 1) % 4),
      gadget(GADGET_CPU_CHECK, (gadget_table[GADGET_CPU_CHECK].second + 2) % 4),
      gadget(GADGET_CPU_CHECK, (gadget_table[GADGET_CPU_CHECK].second + 1) % 4)}},
};

// The process keeps one display connection, so the cases share the
// suite's server: each in a fresh window.
TEST_F(Toolkit, TheKeyboardStepsPressesAndToggles)
{
    for (const KeyCase& c : key_cases) {
        SCOPED_TRACE(c.name);
        close_window();
        open_window();
        for (const GadgetId id : c.disabled) {
            set_disabled(id, true);
        }
        show();
        keys(c.keys);
        EXPECT_EQ(messages(c.sent.size()), c.sent);
    }
}

// The gadget that Tab focuses shows it, and the one it leaves stops showing it.
constexpr int CHECKBOX_LABEL = 100;

TEST_F(Toolkit, TheFocusedGadgetShowsItsFocus)
{
    show();
    const std::vector<unsigned long> list_before = gadget_pixels(display_, xid_, GADGET_CATEGORY);
    const std::vector<unsigned long> box_before = gadget_pixels(display_, xid_, GADGET_ALL_SUBDIRS, CHECKBOX_LABEL);
    ASSERT_FALSE(list_before.empty());
    keys("Tab");
    pump_until([&] { return gadget_pixels(display_, xid_, GADGET_CATEGORY) != list_before; }, 2s);
    EXPECT_NE(gadget_pixels(display_, xid_, GADGET_CATEGORY), list_before) << "the list shows no focus";
    EXPECT_EQ(gadget_pixels(display_, xid_, GADGET_ALL_SUBDIRS, CHECKBOX_LABEL), box_before);
    keys("Tab");
    pump_until([&] { return gadget_pixels(display_, xid_, GADGET_CATEGORY) == list_before; }, 2s);
    EXPECT_EQ(gadget_pixels(display_, xid_, GADGET_CATEGORY), list_before) << "the list still shows the focus";
    EXPECT_NE(gadget_pixels(display_, xid_, GADGET_ALL_SUBDIRS, CHECKBOX_LABEL), box_before) << "the checkbox shows no focus";
    EXPECT_EQ(take_all(), Messages{});
}

// Each in a fresh process, so that no display is open yet.
TEST(ToolkitScreen, NoXServerGivesNoContextAndTheProcessGoesOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* display : {"", ":6899"}) {
        SCOPED_TRACE(display);
        EXPECT_EXIT(
            {
                setenv("DISPLAY", display, 1);
                Library* base = OpenLibrary(TOOLKIT_NAME, TOOLKIT_MIN_VERSION);
                std::_Exit(base != nullptr && open_screen_context(base) == nullptr ? 7 : 8);
            },
            ::testing::ExitedWithCode(7), "");
    }
}

}  // namespace
