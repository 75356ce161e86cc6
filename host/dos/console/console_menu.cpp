#include "host/dos/console/console_menu.h"

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/fl_ask.H>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/dos/console/console_window.h"
#include "host/intuisup/scale.h"

namespace {

enum MenuEntry { ENTRY_COPY, ENTRY_SELECT_ALL, ENTRY_SAVE };

constexpr const char* SAVE_TITLE = "Save output as";

void select_all(ConsoleWindow& console)
{
    select_all_console(console);
}

bool exists(const char* path)
{
    struct stat status;
    return stat(path, &status) == 0;
}

void save_chosen(ConsoleWindow& console, const char* path)
{
    if (exists(path) && fl_choice("%s exists already.", "Cancel", "Replace", nullptr, path) != 1) {
        return;
    }
    std::string why;
    if (!save_console_text(console, path, why)) {
        std::fprintf(stderr, "KestrilonGUI: the console's output was not saved to %s: %s\n", path, why.c_str());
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
    if (path != nullptr && path[0] != '\0') {
        save_chosen(console, path);
    }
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
        console.chooser = new Fl_File_Chooser(nullptr, "*", Fl_File_Chooser::CREATE, SAVE_TITLE);
        console.chooser->callback(on_chosen, &console);
        console.chooser->textsize(static_cast<Fl_Fontsize>(scaled(FL_NORMAL_SIZE)));
    }
    console.chooser->value("");
    console.chooser->show();
}

}  // namespace

void copy_console_selection(ConsoleWindow& console)
{
    const std::string selected = console_selection(console);
    if (!selected.empty()) {
        Fl::copy(selected.c_str(), static_cast<int>(selected.size()), 1);
    }
}

void open_console_menu(ConsoleWindow& console)
{
    const auto size = static_cast<Fl_Fontsize>(scaled(FL_NORMAL_SIZE));
    const int copy_flags = console_selection(console).empty() ? FL_MENU_INACTIVE : 0;
    // The shortcuts are those of the view's keys, shown beside the entries.
    const Fl_Menu_Item items[] = {
        {"Copy", FL_CTRL + FL_SHIFT + 'c', nullptr, nullptr, copy_flags, FL_NORMAL_LABEL, FL_HELVETICA, size, 0},
        {"Select all", FL_CTRL + FL_SHIFT + 'a', nullptr, nullptr, 0, FL_NORMAL_LABEL, FL_HELVETICA, size, 0},
        {"Save output as...", 0, nullptr, nullptr, 0, FL_NORMAL_LABEL, FL_HELVETICA, size, 0},
        {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    };
    const Fl_Menu_Item* picked = items->popup(Fl::event_x(), Fl::event_y());
    if (picked == nullptr) {
        return;
    }
    switch (picked - items) {
    case ENTRY_COPY: copy_console_selection(console); break;
    case ENTRY_SELECT_ALL: select_all(console); break;
    case ENTRY_SAVE: choose_file(console); break;
    default: break;
    }
}

bool save_console_text(const ConsoleWindow& console, const std::string& path, std::string& why)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        why = std::strerror(errno);
        return false;
    }
    const std::string text = console_text(console);
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (written && (text.empty() || text.back() != '\n')) {
        written = std::fputc('\n', file) != EOF;
    }
    if (!written) {
        why = std::strerror(errno);
    }
    if (std::fclose(file) != 0 && written) {
        why = std::strerror(errno);
        written = false;
    }
    return written;
}

void close_console_menu(ConsoleWindow& console)
{
    Fl::remove_timeout(finish_choice, &console);
    delete console.chooser;
    console.chooser = nullptr;
}
