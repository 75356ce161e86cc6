#include "host/dos/console/console_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Text_Display.H>
#include <FL/x.H>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>

#include "host/dos/console/console_input_method.h"
#include "host/dos/console/console_menu.h"
#include "host/fltk/display.h"
#include "host/fltk/drop_reader.h"
#include "host/intuisup/scale.h"

namespace {

// What one pump round reads at most, so that a flood of output still leaves
// room for the window's events and its drawing.
constexpr std::size_t READ_CHUNK = 64 * 1024;
constexpr std::size_t READ_BATCH = 4 * READ_CHUNK;

constexpr Fl_Font OUTPUT_FONT = FL_COURIER;
constexpr Fl_Fontsize OUTPUT_FONT_SIZE = 12;

//                                                    colour           font                  size at 1x
const Fl_Text_Display::Style_Table_Entry styles[] = {
    /* STYLE_OUTPUT  */ {FL_FOREGROUND_COLOR, OUTPUT_FONT, OUTPUT_FONT_SIZE, 0},
    /* STYLE_COMMAND */ {FL_DARK_BLUE, FL_COURIER_BOLD, OUTPUT_FONT_SIZE, 0},
    /* STYLE_NOTE    */ {FL_DARK_RED, FL_COURIER_BOLD, OUTPUT_FONT_SIZE, 0},
};
static_assert(std::size(styles) == STYLE_NOTE - STYLE_OUTPUT + 1);

// The styles at the display's scale; the views keep a pointer to them. The
// factor is the process's one, so they are the same for every console.
const Fl_Text_Display::Style_Table_Entry* scaled_styles()
{
    static Fl_Text_Display::Style_Table_Entry table[std::size(styles)];
    for (std::size_t i = 0; i < std::size(styles); ++i) {
        table[i] = styles[i];
        table[i].size = static_cast<Fl_Fontsize>(scaled(styles[i].size));
    }
    return table;
}

bool is_break_key()
{
    return (Fl::event_state() & FL_CTRL) != 0 && (Fl::event_state() & FL_SHIFT) == 0
           && Fl::event_key() == 'c';
}

bool is_copy_key()
{
    const int state = Fl::event_state();
    return (state & FL_CTRL) != 0
           && (Fl::event_key() == FL_Insert || ((state & FL_SHIFT) != 0 && Fl::event_key() == 'c'));
}

// The text view: Ctrl-C is the break key, as on the platform's console;
// Ctrl-Shift-C and Ctrl-Insert copy the selection to the clipboard; the
// right mouse button opens the console's menu.
class ConsoleView : public Fl_Text_Display {
public:
    ConsoleView(int x, int y, int w, int h, ConsoleWindow& console)
        : Fl_Text_Display(x, y, w, h), console_(console)
    {
    }

    int handle(int event) override
    {
        if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
            if (is_break_key()) {
                console_.events |= CONSOLE_BREAK;
                return 1;
            }
            if (is_copy_key()) {
                copy_console_selection(console_);
                return 1;
            }
        }
        if (event == FL_PUSH && Fl::event_button() == FL_RIGHT_MOUSE) {
            open_console_menu(console_);
            return 1;
        }
        return Fl_Text_Display::handle(event);
    }

    // Whether the last line is in view: new output then keeps it in view.
    bool at_end() const { return mTopLineNum + mNVisibleLines > mNBufferLines; }
    // Scrolling past the end stops at the last line.
    void show_end() { scroll(mNBufferLines + 1, mHorizOffset); }

private:
    ConsoleWindow& console_;
};

// FLTK takes a DestroyNotify for a window it no longer knows for a sign
// that the input method's server went away, and opens and closes an input
// method to find out: for the local one, that parses the Compose file twice.
// A window that is being taken down wants no more events.
void stop_window_events(Fl_Window& window)
{
    if (window.shown()) {
        XSelectInput(fl_display, fl_xid(&window), NoEventMask);
    }
}

// The window's close button (and the window manager's close request).
void on_close(Fl_Widget* widget, void* data)
{
    // Escape is no close request here: it is an ordinary key on a console.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) {
        return;
    }
    auto* console = static_cast<ConsoleWindow*>(data);
    console->events |= CONSOLE_CLOSED;
    stop_window_events(*static_cast<Fl_Window*>(widget));
    widget->hide();
}

// Everything that the output descriptor holds now, up to one batch, shown
// with one edit of the text.
void on_output(int fd, void* data)
{
    auto& console = *static_cast<ConsoleWindow*>(data);
    std::string bytes;
    bool ended = false;
    char chunk[READ_CHUNK];
    while (bytes.size() < READ_BATCH) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0) {
            bytes.append(chunk, static_cast<std::size_t>(got));
            continue;
        }
        // A terminal whose other side is closed by everyone reports EIO.
        ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
        break;
    }
    ScreenUpdate update;
    feed_console(console.line, bytes, update);
    if (ended) {
        end_console_output(console.line, update);
    }
    auto* view = static_cast<ConsoleView*>(console.view);
    const bool following = view->at_end();
    add_console_output(console.text, update);
    if (following) {
        view->show_end();
    }
    if (!bytes.empty()) {
        console.events |= CONSOLE_OUTPUT_READ;
    }
    if (ended) {
        Fl::remove_fd(fd);
        console.watched = -1;
        console.output_ended = true;
        console.events |= CONSOLE_OUTPUT_ENDED;
    }
}

void watch(ConsoleWindow& console, int output)
{
    if (output == console.watched) {
        return;
    }
    if (console.watched >= 0) {
        Fl::remove_fd(console.watched);
        console.watched = -1;
    }
    if (output >= 0 && !console.output_ended) {
        Fl::add_fd(output, FL_READ, on_output, &console);
        console.watched = output;
    }
}

}  // namespace

ConsoleWindow* open_console_window(const ConsoleWindowRequest& request)
{
    if (!open_fltk_display()) {
        return nullptr;
    }
    // The file chooser's name field takes drops too.
    read_drops();
    auto* console = new ConsoleWindow;
    start_console_text(console->text, request.command_line);
    const ScaledRect place = scaled_rect(request.left, request.top, request.width, request.height);
    auto* window = new Fl_Double_Window(place.x, place.y, place.w, place.h);
    window->copy_label(request.title);
    auto* view = new ConsoleView(0, 0, place.w, place.h, *console);
    view->box(FL_FLAT_BOX);
    view->textfont(OUTPUT_FONT);
    view->textsize(static_cast<Fl_Fontsize>(scaled(OUTPUT_FONT_SIZE)));
    view->scrollbar_width(scaled(Fl::scrollbar_size()));
    view->buffer(console->text.text);
    view->highlight_data(console->text.style, scaled_styles(),
                         static_cast<int>(std::size(styles)), STYLE_OUTPUT, nullptr, nullptr);
    window->end();
    window->resizable(view);
    window->callback(on_close, console);
    console->window = window;
    console->view = view;
    give_program_icon(*window);
    window->show();
    keep_input_method_away(*window);
    // FLTK moves a new window to leave room for a frame that it cannot see
    // (1 pixel left, 20 above); the line's position is where the window goes.
    XMoveWindow(fl_display, fl_xid(window), place.x, place.y);
    view->take_focus();
    return console;
}

Register pump_console_window(ConsoleWindow& console, int output, int wait_ms, int wake)
{
    watch(console, output);
    // Only for ending the wait: the caller reads what `wake` tells.
    if (wake >= 0) {
        Fl::add_fd(wake, FL_READ, [](FL_SOCKET, void*) {}, nullptr);
    }
    Fl::wait(wait_ms / 1000.0);
    if (wake >= 0) {
        Fl::remove_fd(wake, FL_READ);
    }
    const Register events = console.events;
    // A closed window stays closed; the other events are told once.
    console.events &= CONSOLE_CLOSED;
    return events;
}

void show_console_ending(ConsoleWindow& console, const char* ending)
{
    watch(console, -1);
    auto* view = static_cast<ConsoleView*>(console.view);
    const bool following = view->at_end();
    add_console_ending(console.text, ending);
    if (following) {
        view->show_end();
    }
}

void close_console_window(ConsoleWindow* console)
{
    watch(*console, -1);
    close_console_menu(*console);
    stop_window_events(*console->window);
    forget_console_window(*console->window);
    // The view lets go of the buffers as it goes, so it goes first.
    delete console->window;
    free_console_text(console->text);
    delete console;
    // The window leaves the screen now, not at the next event round.
    Fl::flush();
}
