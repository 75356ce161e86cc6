#include "host/console/console_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_ask.H>
#include <FL/x.H>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "host/access/access_notify.h"
#include "host/console/console_handler_state.h"
#include "host/console/console_menu.h"
#include "host/console/console_paste.h"
#include "host/console/console_view.h"
#include "host/fltk/display.h"
#include "host/fltk/drop_reader.h"
#include "host/fltk/placement.h"
#include "host/fltk/scale.h"
#include "host/report.h"

namespace {

// What one pump round reads at most, so that a flood of output still leaves
// room for the window's events and its drawing.
constexpr std::size_t READ_CHUNK = 64 * 1024;
constexpr std::size_t READ_BATCH = 4 * READ_CHUNK;
// Typed, pasted or answered bytes that the terminal has not taken yet, at
// most: a whole paste (64 MiB, the selection reader's most) and room for
// keys behind it. Beyond it a tool that reads nothing would hold the memory.
constexpr std::size_t TYPED_MOST = 64 * 1024 * 1024 + 64 * 1024;
// What one round of the event loop writes at most, so that the window
// stays responsive while a large paste goes out.
constexpr std::size_t WRITE_ROUND = 64 * 1024;
// Once this much has been sent, what was sent leaves the queue's front.
constexpr std::size_t SENT_KEPT_MOST = 1024 * 1024;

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

void stop_writing(ConsoleWindow& console)
{
    if (console.writing) {
        Fl::remove_fd(console.terminal, FL_WRITE);
        console.writing = false;
    }
}

std::size_t unsent(const ConsoleWindow& console)
{
    return console.typed.size() - console.typed_sent;
}

void clear_typed(ConsoleWindow& console)
{
    console.typed.clear();
    console.typed_sent = 0;
}

void write_typed(ConsoleWindow& console);

void on_writable(int, void* data)
{
    write_typed(*static_cast<ConsoleWindow*>(data));
}

// As much as the terminal takes now, up to a round's worth; the rest once
// it has room, in later rounds of the event loop.
void write_typed(ConsoleWindow& console)
{
    std::size_t written = 0;
    while (unsent(console) > 0 && written < WRITE_ROUND) {
        const std::size_t length = std::min(unsent(console), WRITE_ROUND - written);
        const ssize_t taken = write(console.terminal, console.typed.data() + console.typed_sent, length);
        if (taken > 0) {
            console.typed_sent += static_cast<std::size_t>(taken);
            written += static_cast<std::size_t>(taken);
            continue;
        }
        if (taken < 0 && errno == EINTR) {
            continue;
        }
        if (taken < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            report(std::to_string(unsent(console)) + " bytes typed or pasted into the console did not reach the tool: "
                   + std::strerror(errno));
            clear_typed(console);
        }
        break;
    }
    if (unsent(console) == 0) {
        clear_typed(console);
        stop_writing(console);
        return;
    }
    if (console.typed_sent > SENT_KEPT_MOST) {
        console.typed.erase(0, console.typed_sent);
        console.typed_sent = 0;
    }
    if (!console.writing) {
        Fl::add_fd(console.terminal, FL_WRITE, on_writable, &console);
        console.writing = true;
    }
}

// The tool no longer reads what is typed: nothing more goes to the terminal.
void forget_terminal(ConsoleWindow& console)
{
    stop_writing(console);
    if (unsent(console) > 0) {
        report(std::to_string(unsent(console))
               + " bytes typed or pasted into the console were not sent: the tool's terminal has closed");
    }
    console.terminal = -1;
    clear_typed(console);
}

void redraw_screen(ConsoleWindow& console)
{
    if (console.screen.changed) {
        console.screen.changed = false;
        console.view->screen_changed();
    }
}

// Everything that the output descriptor holds now, up to one batch, fed to
// the screen at once.
void on_output(int fd, void* data)
{
    auto& console = *static_cast<ConsoleWindow*>(data);
    std::size_t total = 0;
    bool ended = false;
    char chunk[READ_CHUNK];
    while (total < READ_BATCH) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0) {
            feed_terminal(console.screen, std::string_view(chunk, static_cast<std::size_t>(got)));
            total += static_cast<std::size_t>(got);
            continue;
        }
        // A terminal whose other side is closed by everyone reports EIO.
        ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
        break;
    }
    if (ended) {
        end_terminal_output(console.screen);
    }
    send_console_answer(console);
    redraw_screen(console);
    if (total > 0) {
        console.events |= CONSOLE_OUTPUT_READ;
        access_console_output(console);
    }
    if (ended) {
        Fl::remove_fd(fd, FL_READ);
        console.watched = -1;
        console.output_ended = true;
        console.events |= CONSOLE_OUTPUT_ENDED;
        forget_terminal(console);
    }
}

void watch(ConsoleWindow& console, int output)
{
    if (output == console.watched) {
        return;
    }
    if (console.watched >= 0) {
        Fl::remove_fd(console.watched, FL_READ);
        console.watched = -1;
    }
    if (output >= 0 && !console.output_ended) {
        Fl::add_fd(output, FL_READ, on_output, &console);
        console.watched = output;
    }
}

int tell_size(const ConsoleWindow& console)
{
    const CellFonts& fonts = console.handler->fonts;
    winsize size = {};
    size.ws_row = static_cast<unsigned short>(console.screen.rows);
    size.ws_col = static_cast<unsigned short>(console.screen.columns);
    size.ws_xpixel = static_cast<unsigned short>(console.screen.columns * fonts.width);
    size.ws_ypixel = static_cast<unsigned short>(console.screen.rows * fonts.height);
    return ioctl(console.terminal, TIOCSWINSZ, &size) == 0 ? 0 : errno;
}

}  // namespace

ConsoleWindow* open_console_window(ConsoleHandlerState& handler, const ConsoleWindowRequest& request)
{
    if (!open_fltk_display()) {
        return nullptr;
    }
    // The consoles' factor before their fonts, which are opened at it.
    fit_console_scale(request.left + request.width, request.top + request.height);
    open_cell_fonts(handler.fonts);
    // The file chooser's name field takes drops too.
    read_drops();
    auto* console = new ConsoleWindow;
    console->handler = &handler;
    const ScaledRect place = console_scaled_rect(request.left, request.top, request.width, request.height);
    auto* window = new Fl_Double_Window(place.x, place.y, place.w, place.h);
    window->copy_label(request.title);
    auto* view = new ConsoleView(0, 0, place.w, place.h, *console);
    window->end();
    window->resizable(view);
    window->callback(on_close, console);
    console->window = window;
    console->view = view;
    start_terminal_screen(console->screen, view->fitting_rows(), view->fitting_columns(), request.command_line);
    redraw_screen(*console);
    if (request.from_top) {
        view->keep_top();
    }
    // The line's position is where the window's outer edge goes.
    show_at(*window, place.x, place.y);
    keep_input_method_away(handler.input_method, *window);
    view->take_focus();
    access_console_opened(*console);
    return console;
}

int attach_console_terminal(ConsoleWindow& console, int terminal)
{
    forget_terminal(console);
    console.terminal = terminal;
    return tell_size(console);
}

void resize_console_terminal(ConsoleWindow& console, int rows, int columns)
{
    if (console.screen.terminal == nullptr) {
        return;
    }
    resize_terminal(console.screen, rows, columns);
    // The kernel tells the tool (SIGWINCH) when the size is another.
    if (console.terminal >= 0 && tell_size(console) != 0) {
        report(std::string("the console's new size was not told to the tool: ") + std::strerror(errno));
    }
}

void send_console_input(ConsoleWindow& console, std::string_view bytes)
{
    if (bytes.empty() || console.terminal < 0) {
        return;
    }
    if (unsent(console) + bytes.size() > TYPED_MOST) {
        report(std::to_string(bytes.size()) + " bytes typed or pasted into the console were dropped: the tool has not"
               + " read the " + std::to_string(unsent(console)) + " bytes before them");
        fl_beep();
        return;
    }
    console.typed.append(bytes);
    write_typed(console);
}

void send_console_answer(ConsoleWindow& console)
{
    std::string& answer = console.screen.answer;
    send_console_input(console, answer);
    // A large paste's bytes are in the queue now: the answer lets its room go.
    if (answer.capacity() > WRITE_ROUND) {
        std::string().swap(answer);
    } else {
        answer.clear();
    }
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
    // FLTK's wait handles queued X events and returns without looking at the
    // descriptors: output that waits behind a stream of X events (keys, a
    // redraw) is read here, so that a tool's last output is never taken for
    // drained while it is still unread.
    if (console.watched >= 0) {
        pollfd ready = {console.watched, POLLIN, 0};
        if (poll(&ready, 1, 0) > 0) {
            on_output(console.watched, &console);
        }
    }
    const Register events = console.events;
    // A closed window stays closed; the other events are told once.
    console.events &= CONSOLE_CLOSED;
    return events;
}

void show_window_ending(ConsoleWindow& console, const char* ending)
{
    watch(console, -1);
    forget_terminal(console);
    show_terminal_ending(console.screen, ending);
    redraw_screen(console);
    access_console_output(console);
}

void close_console_window(ConsoleWindow* console)
{
    access_console_closing(*console);
    watch(*console, -1);
    forget_terminal(*console);
    forget_console_paste(*console->view);
    close_console_menu(*console);
    stop_window_events(*console->window);
    forget_console_window(console->handler->input_method, *console->window);
    delete console->window;
    free_terminal_screen(console->screen);
    delete console;
    // The window leaves the screen now, not at the next event round.
    Fl::flush();
}

std::string console_text(const ConsoleWindow& console)
{
    return all_terminal_text(console.screen);
}

std::string console_selection(const ConsoleWindow& console)
{
    return console.view->selected_text();
}

void select_all_console(ConsoleWindow& console)
{
    console.view->select_all();
}
