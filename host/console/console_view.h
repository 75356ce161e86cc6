// The console's view of its terminal screen on FLTK: the cell grid drawn
// with Xft, a scroll bar over the scrollback, selection with the mouse (by
// characters, words or lines, as in xterm), the mouse reported to a tool
// that asks for it (Shift still selects), keys and pastes for the tool, and
// Ctrl-Shift-K to stop the running line.
#pragma once

#include <FL/Fl_Group.H>

#include <chrono>
#include <cstddef>
#include <string>

#include "host/console/terminal_mouse.h"

struct ConsoleWindow;
class Fl_Scrollbar;

struct CellPosition {
    std::size_t row;   // among the rows the screen shows (terminal_row)
    int column;
};

class ConsoleView : public Fl_Group {
public:
    ConsoleView(int x, int y, int w, int h, ConsoleWindow& console);
    ~ConsoleView() override;
    ConsoleView(const ConsoleView&) = delete;
    ConsoleView& operator=(const ConsoleView&) = delete;

    int handle(int event) override;
    void draw() override;
    void resize(int x, int y, int w, int h) override;

    // The rows and columns that the view's size holds at the console's font.
    int fitting_rows() const;
    int fitting_columns() const;

    // After the screen changed: the scroll bar follows, the view keeps to the
    // end if it was there, and is drawn at the next frame at the latest.
    void screen_changed();
    // The view's first row is the text's first row, and stays so until scrolled.
    void keep_top();

    void select_all();
    // The selected text; empty when nothing is selected.
    std::string selected_text() const;

private:
    // The boundary between cells nearest to x,y, and the cell under it.
    CellPosition cell_at(int x, int y) const;
    CellPosition cell_under(int x, int y) const;
    void scroll_to(std::size_t top);
    static void on_scroll(Fl_Widget* widget, void* data);
    static void redraw_later(void* view);
    static void blink(void* view);
    void drop_rows();
    bool handle_key();
    // A mouse button pressed in the grid, and the mouse dragged while selecting.
    void handle_press();
    void handle_drag();
    // The selection reaches to x,y from where it began.
    void extend_selection(int x, int y);
    void own_selection();
    // The mouse as the tool asked to be told of it; false when it did not
    // ask, or when Shift is held (the mouse selects then).
    bool wants_mouse() const;
    void report_mouse(MouseAction action, int button);
    void report_focus(bool focused);

    ConsoleWindow& console_;
    Fl_Scrollbar* scrollbar_;
    std::size_t top_ = 0;          // the first row in view
    bool following_ = true;        // new output keeps the last rows in view
    std::size_t dropped_seen_ = 0; // the screen's dropped rows when the rows were last counted
    bool selecting_ = false;
    enum class Unit { CHARACTERS, WORDS, LINES };
    Unit unit_ = Unit::CHARACTERS; // what the selection grows by: one click, two or three
    CellPosition anchor_{};        // where the selection began: the word or line clicked,
    CellPosition anchor_end_{};    // or the one boundary between cells
    CellPosition first_{};         // the selection now, from first_ up to last_
    CellPosition last_{};
    bool selected_ = false;
    int reported_buttons_ = 0;     // bit 1 << button: pressed while reported to the tool
    int reported_row_ = -1;        // the cell the tool was last told of
    int reported_column_ = -1;
    bool focus_told_ = false;      // the tool was last told that the console has the focus
    std::chrono::steady_clock::time_point last_frame_{};   // when the view was last drawn for new output
    bool blink_hidden_ = false;    // blinking text is hidden in this phase
};
