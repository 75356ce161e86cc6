#include "host/console/console_menu.h"

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/fl_ask.H>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/console/console_handler_state.h"
#include "host/console/console_menu_entries.h"
#include "host/console/console_window.h"
#include "host/console/save_file.h"
#include "host/fltk/fltk_internals.h"
#include "host/fltk/scale.h"
#include "host/report.h"

namespace {

constexpr const char* SAVE_TITLE = "Save output as";
// Proposed in the folder the program was started in.
constexpr const char* SAVE_NAME = "KestrilonGUI.txt";

// A path this long or longer may have been cut by the chooser.
constexpr std::size_t CHOOSER_PATH_MOST = FL_PATH_MAX - 1;

// How often a dialog's own event loop looks at it.
constexpr double END_LOOK_SECONDS = 0.1;

// Escape, as the user would press it, to the window that holds the pointer
// and keyboard (the menu) or is modal (the question): each closes as cancelled.
void cancel_dialog(void* data)
{
    const std::atomic<int>* end_asked = static_cast<const ConsoleHandlerState*>(data)->end_asked;
    if (end_asked == nullptr || end_asked->load() == 0) {
        Fl::repeat_timeout(END_LOOK_SECONDS, cancel_dialog, data);
        return;
    }
    Fl_Window* dialog = Fl::grab() != nullptr ? Fl::grab() : Fl::modal();
    if (dialog != nullptr) {
        deliver_key(*dialog, FL_Escape, "\033");
    }
    Fl::repeat_timeout(END_LOOK_SECONDS, cancel_dialog, data);
}

// For as long as a dialog's own loop runs: a signal that asks the program
// to end is not held up by it.
struct DialogWatch {
    explicit DialogWatch(const ConsoleWindow& console)
    {
        Fl::add_timeout(END_LOOK_SECONDS, cancel_dialog, console.handler);
    }
    ~DialogWatch() { Fl::remove_timeout(cancel_dialog); }
};

void select_all(ConsoleWindow& console)
{
    select_all_console(console);
}

void save_chosen(ConsoleWindow& console, const char* path)
{
    if (name_taken(path)) {
        fl_message_title(SAVE_TITLE);
        const DialogWatch watch(console);
        if (fl_choice("%s exists already.", "Cancel", "Replace", nullptr, path) != 1) {
            return;
        }
    }
    std::string why;
    if (!save_console_text(console, path, why)) {
        report(std::string("the console's output was not saved to ") + path + ": " + why);
        fl_beep();
    }
}

// Once the chooser has closed: a name is chosen unless it was cancelled.
void finish_choice(void* data)
{
    auto& console = *static_cast<ConsoleWindow*>(data);
    if (console.chooser == nullptr || console.chooser->shown() != 0) {
        return;
    }
    const char* path = console.chooser->value();
    if (path == nullptr || path[0] == '\0') {
        return;
    }
    // FLTK's chooser makes the path absolute in a buffer of FL_PATH_MAX
    // bytes and cuts a longer one to fit: a path that fills it may be cut,
    // and the file would go to that cut path.
    if (std::strlen(path) >= CHOOSER_PATH_MOST) {
        report("the console's output was not saved: the file chooser holds paths of at most "
               + std::to_string(CHOOSER_PATH_MOST - 1) + " characters");
        fl_beep();
        return;
    }
    save_chosen(console, path);
}

// FLTK's chooser calls this on each click in its list too, and for Enter
// in its name field before it closes; what was chosen is looked at once
// the chooser's own handling is done.
void on_chosen(Fl_File_Chooser*, void* data)
{
    Fl::remove_timeout(finish_choice, data);
    Fl::add_timeout(0.0, finish_choice, data);
}

// Not modal for the program: the console goes on showing output, and the
// runner goes on handling breaks, while the chooser is open.
void choose_file(ConsoleWindow& console)
{
    if (console.chooser == nullptr) {
        keep_chooser_settings_in_memory();
        console.chooser = new Fl_File_Chooser(nullptr, "*", Fl_File_Chooser::CREATE, SAVE_TITLE);
        console.chooser->callback(on_chosen, &console);
        console.chooser->textsize(static_cast<Fl_Fontsize>(console_scaled(FL_NORMAL_SIZE)));
    }
    console.chooser->value(SAVE_NAME);
    console.chooser->show();
}

bool always(const ConsoleWindow&)
{
    return true;
}

bool has_selection(const ConsoleWindow& console)
{
    return !console_selection(console).empty();
}

bool line_running(const ConsoleWindow& console)
{
    return console.terminal >= 0;
}

struct MenuRow {
    const char* label;
    int shortcut;
    void (*action)(ConsoleWindow&);
    bool (*enabled)(const ConsoleWindow&);
};

#define CONSOLE_MENU_ROW(label, shortcut, action, enabled) {label, shortcut, action, enabled},
constexpr MenuRow ROWS[] = {CONSOLE_MENU_ENTRIES(CONSOLE_MENU_ROW)};
#undef CONSOLE_MENU_ROW

constexpr std::size_t ENTRIES = std::size(ROWS);

// The shortcut's key pressed with at least its modifiers held.
bool pressed(int shortcut)
{
    const int wanted = shortcut & (FL_CTRL | FL_SHIFT | FL_ALT | FL_META);
    return shortcut != 0 && (Fl::event_state() & wanted) == wanted && Fl::event_key() == (shortcut & FL_KEY_MASK);
}

}  // namespace

void copy_console_selection(ConsoleWindow& console)
{
    const std::string selected = console_selection(console);
    if (!selected.empty()) {
        Fl::copy(selected.c_str(), static_cast<int>(selected.size()), 1);
    }
}

void stop_console_line(ConsoleWindow& console)
{
    if (console.terminal >= 0) {
        console.events |= CONSOLE_BREAK;
    }
}

void open_console_menu(ConsoleWindow& console)
{
    const auto size = static_cast<Fl_Fontsize>(console_scaled(FL_NORMAL_SIZE));
    // The shortcuts are shown beside the entries; the view's keys do the same.
    Fl_Menu_Item items[ENTRIES + 1] = {};
    for (std::size_t i = 0; i < ENTRIES; ++i) {
        const MenuRow& row = ROWS[i];
        items[i] = {row.label, row.shortcut, nullptr, nullptr, row.enabled(console) ? 0 : FL_MENU_INACTIVE,
                    FL_NORMAL_LABEL, FL_HELVETICA, size, 0};
    }
    const Fl_Menu_Item* picked = nullptr;
    {
        const DialogWatch watch(console);
        picked = items->popup(Fl::event_x(), Fl::event_y());
    }
    if (picked != nullptr) {
        ROWS[picked - items].action(console);
    }
}

bool console_menu_key(ConsoleWindow& console)
{
    for (const MenuRow& row : ROWS) {
        if (pressed(row.shortcut)) {
            row.action(console);
            return true;
        }
    }
    return false;
}

bool save_console_text(const ConsoleWindow& console, const std::string& path, std::string& why)
{
    std::string text = console_text(console);
    if (text.empty() || text.back() != '\n') {
        text += '\n';
    }
    return save_file(path, text, why);
}

void close_console_menu(ConsoleWindow& console)
{
    Fl::remove_timeout(finish_choice, &console);
    delete console.chooser;
    console.chooser = nullptr;
}
