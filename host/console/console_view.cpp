/*
 * Draws the console's terminal screen as a grid of cells and turns key, mouse, wheel and paste
 * events into scrolling, selecting or input for the running tool. Rows are counted from the top of
 * all the screen holds, and top_ is the first one shown; after the screen changes,
 * screen_changed() has to bring top_, the selection and the scrollbar back in line with it. Input
 * for the tool is gathered in the screen's answer and then sent by send_console_answer(). With no
 * tool running (terminal below 0) the text can still be scrolled, selected and copied.
 */
#include "host/console/console_view.h"

#include <FL/Fl.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <vector>

#include "host/console/console_handler_state.h"
#include "host/console/console_keys.h"
#include "host/console/console_menu.h"
#include "host/console/console_paste.h"
#include "host/console/console_window.h"
#include "host/console/terminal_words.h"
#include "host/fltk/scale.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int MARGIN = 2;                // left of the grid, at 1x
// The shortest time between redraws that screen_changed() makes at once; changes that come sooner
// wait for a timer.
constexpr double FRAME_SECONDS = 1.0 / 60;
constexpr int WHEEL_ROWS = 3;
// Colours here are 0xRRGGBB and are split into bytes by shifts where they are drawn.
constexpr std::uint32_t TEXT_COLOUR = 0x000000;
constexpr std::uint32_t BACKGROUND = 0xFFFFFF;
constexpr std::uint32_t NOTE_COLOUR = 0x800000;
constexpr std::uint32_t SELECTED_TEXT = 0xFFFFFF;
constexpr std::uint32_t SELECTED_BACKGROUND = 0x000080;
// Blinking text is shown and hidden in xterm's rhythm (its cursor's).
constexpr double BLINK_SHOWN_SECONDS = 0.6;
constexpr double BLINK_HIDDEN_SECONDS = 0.3;

// FLTK gives the key's unshifted symbol, so `key` is the lower-case letter although Shift is held.
bool ctrl_shift(int key)
{
    const int state = Fl::event_state();
    return (state & FL_CTRL) != 0 && (state & FL_SHIFT) != 0 && Fl::event_key() == key;
}

// The key press as the console's input method read it; FLTK's own text
// when the press came another way.
TypedKey key_press(const LookedUpKey& looked_up)
{
    if (looked_up.valid) {
        return {Fl::event_key(), Fl::event_state(), looked_up.symbol, looked_up.text};
    }
    // The length is passed on so that a zero byte within the text does not end it early.
    return {Fl::event_key(), Fl::event_state(), 0,
            std::string_view(Fl::event_text(), static_cast<std::size_t>(Fl::event_length()))};
}

bool is_paste_key()
{
    // Insert counts only with Shift and without Ctrl, since Ctrl+Insert copies.
    return ctrl_shift('v') || ((Fl::event_state() & (FL_SHIFT | FL_CTRL)) == FL_SHIFT && Fl::event_key() == FL_Insert);
}

// Reading order, and strict: equal positions are not before each other, which makes an empty
// selection count as none in extend_selection().
bool before(const CellPosition& a, const CellPosition& b)
{
    return a.row < b.row || (a.row == b.row && a.column < b.column);
}

// Xft wants 16 bits a channel: times 257 repeats the byte, so 0x80 becomes 0x8080 and 0xFF becomes
// 0xFFFF, the full value.
XftColor xft_colour(std::uint32_t rgb)
{
    const auto red = static_cast<unsigned char>(rgb >> 16);
    const auto green = static_cast<unsigned char>(rgb >> 8);
    const auto blue = static_cast<unsigned char>(rgb);
    XftColor colour;
    colour.pixel = fl_xpixel(red, green, blue);
    colour.color = {static_cast<unsigned short>(red * 257), static_cast<unsigned short>(green * 257),
                    static_cast<unsigned short>(blue * 257), 0xFFFF};
    return colour;
}

void fill(std::uint32_t rgb, int x, int y, int w, int h)
{
    fl_color(static_cast<uchar>(rgb >> 16), static_cast<uchar>(rgb >> 8), static_cast<uchar>(rgb));
    fl_rectf(x, y, w, h);
}

// One row's glyphs, each at its cell, in runs of one colour.
struct GlyphRun {
    XftDraw* draw;
    std::vector<XftGlyphFontSpec> glyphs;
    std::uint32_t colour = 0;

    // Draws the glyphs gathered so far with one Xft call; with none gathered it does nothing.
    // Whoever adds glyphs must flush before the XftDraw is destroyed, or the last run is lost.
    void flush()
    {
        if (!glyphs.empty()) {
            const XftColor xft = xft_colour(colour);
            XftDrawGlyphFontSpec(draw, &xft, glyphs.data(), static_cast<int>(glyphs.size()));
            glyphs.clear();
        }
    }

    void add(std::uint32_t rgb, XftFont* font, char32_t character, int x, int y)
    {
        // The waiting glyphs belong to the old colour, so they are drawn before it is replaced.
        // Fonts may differ within a run, since each glyph carries its own.
        if (rgb != colour) {
            flush();
            colour = rgb;
        }
        glyphs.push_back({font, XftCharIndex(fl_display, font, character), static_cast<short>(x), static_cast<short>(y)});
    }
};

CellFace face_of(const CellStyle& style)
{
    const bool bold = (style.flags & STYLE_BOLD) != 0;
    const bool italic = (style.flags & STYLE_ITALIC) != 0;
    return bold ? (italic ? FACE_BOLD_ITALIC : FACE_BOLD) : (italic ? FACE_ITALIC : FACE_PLAIN);
}

// What every cell of one frame is drawn by.
struct FrameLook {
    // The values are gathered once by draw(), so that all rows of a frame are drawn by the same
    // selection, cursor and blink phase.
    CellFonts& fonts;
    int grid_x;
    bool selected;
    CellPosition first;   // the selection, when there is one, from first up to last
    CellPosition last;
    bool cursor_shown;
    bool focused;
    std::size_t cursor_row;
    int cursor_column;
    std::uint32_t text_colour;   // the console's own colours, swapped on a reverse screen
    std::uint32_t background;
    bool blink_hidden;           // blinking text is in its hidden phase
};

// The cell's colours: its style's, the selection's, swapped under the cursor.
void cell_colours(const FrameLook& look, const ShownCell& cell, CellPosition here, std::uint32_t& fg, std::uint32_t& bg)
{
    fg = (cell.style.flags & STYLE_DEFAULT_FG) != 0 ? look.text_colour : cell.style.fg;
    bg = (cell.style.flags & STYLE_DEFAULT_BG) != 0 ? look.background : cell.style.bg;
    if (look.selected && !before(here, look.first) && before(here, look.last)) {
        fg = SELECTED_TEXT;
        bg = SELECTED_BACKGROUND;
    }
    if (look.cursor_shown && here.row == look.cursor_row && here.column == look.cursor_column && look.focused) {
        std::swap(fg, bg);
    }
}

// A concealed cell (SGR 8) and a blinking one in its hidden phase show
// their background only. True when the cell blinks.
bool draw_cell(GlyphRun& run, const FrameLook& look, const ShownCell& cell, CellPosition here, int top)
{
    const CellFonts& fonts = look.fonts;
    const int baseline = top + fonts.ascent;
    std::uint32_t fg = 0;
    std::uint32_t bg = 0;
    cell_colours(look, cell, here, fg, bg);
    const int cell_x = look.grid_x + here.column * fonts.width;
    const int cell_w = fonts.width * cell.width;
    // draw() has filled the whole grid with look.background, so only cells that differ need a
    // rectangle of their own.
    if (bg != look.background) {
        fill(bg, cell_x, top, cell_w, fonts.height);
    }
    // Whether the cell blinks is returned on each path, also while it is hidden; otherwise draw()
    // would take the hidden phase for the end of blinking and stop the timer.
    const bool blinks = (cell.style.flags & STYLE_BLINK) != 0;
    if ((cell.style.flags & STYLE_CONCEALED) != 0 || (blinks && look.blink_hidden)) {
        return blinks;
    }
    // Drawn before the test for an empty cell below, so that underlined spaces show their line
    // too.
    if ((cell.style.flags & (STYLE_UNDERLINE | STYLE_STRIKE)) != 0) {
        fl_color(static_cast<uchar>(fg >> 16), static_cast<uchar>(fg >> 8), static_cast<uchar>(fg));
        const int line_y = (cell.style.flags & STYLE_UNDERLINE) != 0 ? baseline + 1 : top + fonts.height / 2;
        fl_line(cell_x, line_y, cell_x + cell_w - 1, line_y);
    }
    const char32_t base = cell.chars[0];
    if (base == 0 || base == ' ') {
        return blinks;
    }
    const CellFace face = face_of(cell.style);
    run.add(fg, font_for(look.fonts, base, face), base, cell_x, baseline);
    // A combining mark is centred over its base's cells.
    for (std::size_t mark = 1; mark < CELL_CHARACTERS && cell.chars[mark] != 0; ++mark) {
        XftFont* font = font_for(look.fonts, cell.chars[mark], face);
        const FT_UInt glyph = XftCharIndex(fl_display, font, cell.chars[mark]);
        XGlyphInfo extents = {};
        // extents.x is the distance from the left edge of the mark's ink to its origin. Adding it
        // puts the ink in the middle: with a cell 10 wide, ink 4 wide and extents.x 5, the origin
        // is at 3 + 5 = 8 and the ink starts at 3.
        XftGlyphExtents(fl_display, font, &glyph, 1, &extents);
        run.add(fg, font, cell.chars[mark], cell_x + (cell_w - extents.width) / 2 + extents.x, baseline);
    }
    return blinks;
}

// One row at `top`; a note of the console's own (`note`) in its own style.
// True when a cell of it blinks.
bool draw_row(GlyphRun& run, const FrameLook& look, std::vector<ShownCell>& cells, bool note, std::size_t row, int top)
{
    bool blinking = false;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        ShownCell& cell = cells[i];
        // A cell of width 0 has nothing of its own to draw; a wider cell paints over as many
        // columns as its width says.
        if (cell.width == 0) {
            continue;
        }
        // The whole style is replaced, without the default-colour flags, so a note keeps its
        // colours on a reverse screen and does not blink.
        if (note) {
            cell.style = {NOTE_COLOUR, BACKGROUND, STYLE_BOLD};
        }
        // draw_cell() stands first in the condition: the other way round, cells after the first
        // blinking one would not be drawn.
        blinking = draw_cell(run, look, cell, {row, static_cast<int>(i)}, top) || blinking;
    }
    // Each row leaves no glyphs waiting, so the outline below goes over the text and the caller
    // can destroy the XftDraw after the last row.
    run.flush();
    // Without the focus the cursor is an outline, as in xterm.
    if (look.cursor_shown && row == look.cursor_row && !look.focused) {
        fl_color(static_cast<uchar>(look.text_colour >> 16), static_cast<uchar>(look.text_colour >> 8),
                 static_cast<uchar>(look.text_colour));
        fl_rect(look.grid_x + look.cursor_column * look.fonts.width, top, look.fonts.width, look.fonts.height);
    }
    return blinking;
}

}  // namespace

// The scrollbar is made while the group is open, so it becomes the group's child and is deleted
// with it. end() closes the group again, so that widgets made later do not land in it.
ConsoleView::ConsoleView(int x, int y, int w, int h, ConsoleWindow& console)
    : Fl_Group(x, y, w, h), console_(console)
{
    const int bar = console_scaled(Fl::scrollbar_size());
    scrollbar_ = new Fl_Scrollbar(x + w - bar, y, bar, h);
    scrollbar_->type(FL_VERTICAL);
    scrollbar_->callback(on_scroll, this);
    end();
    resizable(nullptr);
    box(FL_FLAT_BOX);
    color(FL_WHITE);
}

// Both timers hold a pointer to this view and would call into freed memory if they fired later.
ConsoleView::~ConsoleView()
{
    Fl::remove_timeout(redraw_later, this);
    Fl::remove_timeout(blink, this);
}

// Only turns the phase over; the redraw it asks for starts the timer for the next phase, if
// blinking text is still in view.
void ConsoleView::blink(void* data)
{
    auto* view = static_cast<ConsoleView*>(data);
    view->blink_hidden_ = !view->blink_hidden_;
    view->redraw();
}

// At least 1 even for a view narrower than a cell, so the terminal is not given a width of zero or
// less.
int ConsoleView::fitting_columns() const
{
    const CellFonts& fonts = console_.handler->fonts;
    return std::max(1, (w() - scrollbar_->w() - console_scaled(MARGIN)) / fonts.width);
}

int ConsoleView::fitting_rows() const
{
    return std::max(1, h() / console_.handler->fonts.height);
}

// Only the widget's own size is set, not the group's resize, and the scrollbar is placed by hand:
// it keeps its width at the right edge. The terminal gets its new size before screen_changed(),
// which works out the last top row from the screen's rows.
void ConsoleView::resize(int x, int y, int w, int h)
{
    Fl_Widget::resize(x, y, w, h);
    const int bar = scrollbar_->w();
    scrollbar_->resize(x + w - bar, y, bar, h);
    resize_console_terminal(console_, fitting_rows(), fitting_columns());
    screen_changed();
    redraw();
}

// The cell that the point lies in, for words and lines; cell_at() gives the boundary between cells
// instead. Points outside the grid go to the nearest column, and those below the text to the last
// row.
CellPosition ConsoleView::cell_under(int x, int y) const
{
    const CellFonts& fonts = console_.handler->fonts;
    const int row = std::max(0, (y - this->y()) / fonts.height);
    const int column = std::clamp((x - this->x() - scaled(MARGIN)) / fonts.width, 0, console_.screen.columns - 1);
    const std::size_t count = terminal_row_count(console_.screen);
    return {std::min(top_ + static_cast<std::size_t>(row), count - 1), column};
}

// The nearest boundary between cells, for selecting characters: half a cell is added before
// dividing. With cells 8 wide, 19 pixels into the grid gives (19 + 4) / 8 = 2 and 20 gives 3. The
// column may equal the number of columns, meaning the end of the row.
CellPosition ConsoleView::cell_at(int x, int y) const
{
    const CellFonts& fonts = console_.handler->fonts;
    const int row = std::max(0, (y - this->y()) / fonts.height);
    const int column = std::clamp((x - this->x() - console_scaled(MARGIN) + fonts.width / 2) / fonts.width, 0,
                                  console_.screen.columns);
    const std::size_t count = terminal_row_count(console_.screen);
    return {std::min(top_ + static_cast<std::size_t>(row), count - 1), column};
}

// Rows dropped from the scrollback's front move the rows below them up;
// the note takes a row of its own when it first appears.
void ConsoleView::drop_rows()
{
    const TerminalScreen& screen = console_.screen;
    if (screen.dropped == dropped_seen_) {
        return;
    }
    const std::size_t pinned = screen.pinned.size();
    // The pinned rows stay at the top and do not move. The scrollback begins right after them at
    // first, and one row further down once the note about dropped rows is there.
    const std::size_t old_start = pinned + (dropped_seen_ > 0 ? 1 : 0);
    const std::size_t new_start = pinned + 1;
    const std::size_t dropped = screen.dropped - dropped_seen_;
    dropped_seen_ = screen.dropped;
    // With 2 pinned rows and the first 5 rows dropped, old_start is 2 and new_start 3: row 10 was
    // the scrollback's row 8, is now its row 3 and so becomes 6. Row 4 was dropped itself and
    // becomes 3, the first row still kept.
    for (std::size_t* row : {&anchor_.row, &anchor_end_.row, &first_.row, &last_.row, &top_}) {
        if (*row >= old_start) {
            const std::size_t kept = *row - old_start;
            *row = new_start + (kept > dropped ? kept - dropped : 0);
        }
    }
}

// drop_rows() goes first, so that top_ is compared with the new row count in the new numbering. A
// view that follows the output moves to the end; one scrolled back stays on its text unless that
// leaves too few rows below it.
void ConsoleView::screen_changed()
{
    drop_rows();
    const std::size_t count = terminal_row_count(console_.screen);
    const auto rows = static_cast<std::size_t>(console_.screen.rows);
    const std::size_t last_top = count > rows ? count - rows : 0;
    if (following_ || top_ > last_top) {
        top_ = last_top;
    }
    scrollbar_->value(static_cast<int>(top_), static_cast<int>(rows), 0, static_cast<int>(count));
    // At most one frame's drawing while output streams.
    const Clock::time_point now = Clock::now();
    const double since = std::chrono::duration<double>(now - last_frame_).count();
    if (since >= FRAME_SECONDS) {
        last_frame_ = now;
        Fl::remove_timeout(redraw_later, this);
        // A change within the frame's time starts a timer for what is left of it, and one already
        // waiting is left alone, so steady output cannot keep putting the redraw off.
        redraw();
    } else if (!Fl::has_timeout(redraw_later, this)) {
        Fl::add_timeout(FRAME_SECONDS - since, redraw_later, this);
    }
}

void ConsoleView::redraw_later(void* view)
{
    static_cast<ConsoleView*>(view)->redraw();
}

// The order matters: scroll_to() turns following on when all the text fits, and output that comes
// later would then pull the view down.
void ConsoleView::keep_top()
{
    scroll_to(0);
    following_ = false;
}

// Larger values are cut to the last top row, so SIZE_MAX means the end. With 100 rows and 24
// shown, that is row 76. Reaching it turns following on; any other place turns it off.
void ConsoleView::scroll_to(std::size_t top)
{
    const std::size_t count = terminal_row_count(console_.screen);
    const auto rows = static_cast<std::size_t>(console_.screen.rows);
    const std::size_t last_top = count > rows ? count - rows : 0;
    top_ = std::min(top, last_top);
    following_ = top_ == last_top;
    scrollbar_->value(static_cast<int>(top_), static_cast<int>(rows), 0, static_cast<int>(count));
    redraw();
}

void ConsoleView::on_scroll(Fl_Widget* widget, void* data)
{
    auto* view = static_cast<ConsoleView*>(data);
    view->scroll_to(static_cast<std::size_t>(std::max(0, static_cast<Fl_Scrollbar*>(widget)->value())));
}

void ConsoleView::select_all()
{
    unit_ = Unit::CHARACTERS;
    anchor_ = anchor_end_ = first_ = {0, 0};
    // The column lies past any row's end, so the whole last row counts as selected.
    last_ = {terminal_row_count(console_.screen) - 1, INT_MAX};
    selected_ = true;
    own_selection();
    redraw();
}

std::string ConsoleView::selected_text() const
{
    // The positions may be left over from an earlier selection; only selected_ says whether they
    // count.
    if (!selected_) {
        return {};
    }
    std::string text = terminal_text(console_.screen, {first_.row, first_.column, last_.row, last_.column});
    // Lines are taken with their line feed, as xterm does by default.
    if (unit_ == Unit::LINES) {
        text += '\n';
    }
    return text;
}

// As in xterm, what is selected is the primary selection.
void ConsoleView::own_selection()
{
    const std::string text = selected_text();
    // An empty text is not copied, so the primary selection stays what it was.
    if (!text.empty()) {
        Fl::copy(text.c_str(), static_cast<int>(text.size()), 0);
    }
}

// The console's own keys come first and work without a tool too; what is left goes to the tool.
// False lets FLTK offer the key elsewhere.
bool ConsoleView::handle_key()
{
    if (console_menu_key(console_)) {
        return true;
    }
    // xterm's other copy key, beside the menu's.
    if ((Fl::event_state() & FL_CTRL) != 0 && Fl::event_key() == FL_Insert) {
        copy_console_selection(console_);
        return true;
    }
    if (is_paste_key()) {
        paste_into_console(*this, true);
        return true;
    }
    const auto rows = static_cast<std::size_t>(console_.screen.rows);
    // Shift must be held without Ctrl or Alt, so that Ctrl+Shift+Home, for one, still reaches the
    // tool.
    if ((Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT)) == FL_SHIFT) {
        switch (Fl::event_key()) {
        // Row numbers are unsigned: going up from row 5 by 24 would wrap to a huge number, so it
        // is cut to 0 first.
        case FL_Page_Up: scroll_to(top_ > rows ? top_ - rows : 0); return true;
        case FL_Page_Down: scroll_to(top_ + rows); return true;
        case FL_Home: scroll_to(0); return true;
        case FL_End: scroll_to(SIZE_MAX); return true;
        default: break;
        }
    }
    if (console_.terminal < 0) {
        return false;
    }
    if (type_key(console_.screen, key_press(console_.handler->input_method.key))) {
        send_console_answer(console_);
        // Typing brings the end back into view and turns following on again.
        scroll_to(SIZE_MAX);
        return true;
    }
    return false;
}

void ConsoleView::handle_press()
{
    if (Fl::event_button() == FL_RIGHT_MOUSE) {
        open_console_menu(console_);
        return;
    }
    take_focus();
    if (Fl::event_button() == FL_MIDDLE_MOUSE) {
        paste_into_console(*this, false);
        return;
    }
    // A second click selects a word, a third a line, a fourth characters again.
    constexpr Unit units[] = {Unit::CHARACTERS, Unit::WORDS, Unit::LINES};
    // FLTK counts extra clicks: 0 for a single click, 1 for a double, 2 for a triple. A fourth
    // gives 3, and 3 % 3 is characters again.
    unit_ = units[Fl::event_clicks() % 3];
    if (unit_ == Unit::CHARACTERS) {
        anchor_ = anchor_end_ = cell_at(Fl::event_x(), Fl::event_y());
    } else {
        const CellPosition cell = cell_under(Fl::event_x(), Fl::event_y());
        const TextSpan span = unit_ == Unit::WORDS ? word_span(console_.screen, cell.row, cell.column)
                                                   : line_span(console_.screen, cell.row);
        // The anchor is the whole word or line that was pressed, so that dragging either way keeps
        // it selected.
        anchor_ = {span.first_row, span.first_column};
        anchor_end_ = {span.last_row, span.end_column};
    }
    selecting_ = true;
    // Selects the word or line at once. For characters both ends are equal, so a plain click
    // clears the old selection.
    extend_selection(Fl::event_x(), Fl::event_y());
}

void ConsoleView::extend_selection(int x, int y)
{
    // A pointer above or below the view counts as being on its first or last row shown.
    y = std::clamp(y, this->y(), this->y() + h() - 1);
    CellPosition start = cell_at(x, y);
    CellPosition end = start;
    if (unit_ != Unit::CHARACTERS) {
        const CellPosition cell = cell_under(x, y);
        const TextSpan span = unit_ == Unit::WORDS ? word_span(console_.screen, cell.row, cell.column)
                                                   : line_span(console_.screen, cell.row);
        start = {span.first_row, span.first_column};
        end = {span.last_row, span.end_column};
    }
    // The selection runs from the earlier start to the later end of the anchor and what is under
    // the pointer. Pressing on a word at columns 10 to 15 and dragging back to one at 2 to 6 gives
    // 2 to 15.
    first_ = before(start, anchor_) ? start : anchor_;
    last_ = before(anchor_end_, end) ? end : anchor_end_;
    selected_ = before(first_, last_);
    redraw();
}

// Scrolls one row for each drag event outside the view, before the selection is extended, so that
// it takes in the row just uncovered.
void ConsoleView::handle_drag()
{
    if (Fl::event_y() < y() && top_ > 0) {
        scroll_to(top_ - 1);
    } else if (Fl::event_y() >= y() + h()) {
        scroll_to(top_ + 1);
    }
    extend_selection(Fl::event_x(), Fl::event_y());
}

// Holding Shift keeps the mouse for the console's own selecting and scrolling, even when the tool
// asks for it.
bool ConsoleView::wants_mouse() const
{
    return console_.terminal >= 0 && console_.screen.decoder.mouse.tracking != MouseTracking::NONE
           && (Fl::event_state() & FL_SHIFT) == 0;
}

// The cell under the pointer, on the screen's rows as the view shows them;
// a move within the cell last told is not told again.
void ConsoleView::report_mouse(MouseAction action, int button)
{
    const CellFonts& fonts = console_.handler->fonts;
    const TerminalScreen& screen = console_.screen;
    const int row = std::clamp((Fl::event_y() - y()) / fonts.height, 0, screen.rows - 1);
    const int column = std::clamp((Fl::event_x() - x() - scaled(MARGIN)) / fonts.width, 0, screen.columns - 1);
    // Only moves are held back: a press or release in the same cell is told each time, and also
    // sets the cell that later moves are compared with.
    if (action == MouseAction::MOVE && row == reported_row_ && column == reported_column_) {
        return;
    }
    reported_row_ = row;
    reported_column_ = column;
    const int state = Fl::event_state();
    const int modifiers = ((state & FL_ALT) != 0 ? MOUSE_META : 0) | ((state & FL_CTRL) != 0 ? MOUSE_CONTROL : 0);
    console_.screen.answer += mouse_report(screen.decoder.mouse, {action, button, modifiers, row, column});
    send_console_answer(console_);
}

// Told once for each change. The state is kept up to date without a tool too, though nothing is
// sent then.
void ConsoleView::report_focus(bool focused)
{
    if (focused == focus_told_) {
        return;
    }
    focus_told_ = focused;
    if (console_.terminal >= 0) {
        console_.screen.answer += focus_report(console_.screen.decoder.mouse, focused);
        send_console_answer(console_);
    }
}

int ConsoleView::handle(int event)
{
    switch (event) {
    case FL_FOCUS:
    case FL_UNFOCUS:
        report_focus(event == FL_FOCUS);
        redraw();
        return 1;
    case FL_KEYBOARD:
    case FL_SHORTCUT:
        return handle_key() ? 1 : 0;
    case FL_PUSH:
        if (Fl::event_inside(scrollbar_)) {
            break;
        }
        // A button pressed while another is already reported goes to the tool as well, even with
        // Shift held now; a selection under way keeps the mouse to itself. Each reported button
        // has its bit in reported_buttons_, which decides where later drags and releases go.
        if (!selecting_ && (reported_buttons_ != 0 || wants_mouse())) {
            take_focus();
            reported_buttons_ |= 1 << Fl::event_button();
            report_mouse(MouseAction::PRESS, Fl::event_button());
            return 1;
        }
        handle_press();
        return 1;
    case FL_DRAG:
        if (reported_buttons_ != 0) {
            // The lowest button held is the one told, as in xterm.
            int held = 1;
            // Ends because a bit is set and FLTK's buttons count from 1. With buttons 2 and 3 held
            // the bits are 4 and 8, and 2 is told.
            while ((reported_buttons_ & (1 << held)) == 0) {
                ++held;
            }
            report_mouse(MouseAction::MOVE, held);
            return 1;
        }
        if (!selecting_) {
            break;
        }
        handle_drag();
        return 1;
    case FL_RELEASE:
        // The bit decides, not wants_mouse(), so a press that was reported gets its release
        // although Shift or the tool's mouse mode has changed since.
        if ((reported_buttons_ & (1 << Fl::event_button())) != 0) {
            reported_buttons_ &= ~(1 << Fl::event_button());
            report_mouse(MouseAction::RELEASE, Fl::event_button());
            return 1;
        }
        if (!selecting_) {
            break;
        }
        // Where the button is let go ends the selection, however few moves came before.
        extend_selection(Fl::event_x(), Fl::event_y());
        selecting_ = false;
        if (selected_) {
            own_selection();
        }
        return 1;
    case FL_MOVE:
        if (wants_mouse() && !Fl::event_inside(scrollbar_)) {
            // FLTK sends this event while no button is held, hence button 0.
            report_mouse(MouseAction::MOVE, 0);
        }
        break;
    case FL_MOUSEWHEEL: {
        // The wheel's buttons go to a tool that asks for the mouse; else it scrolls.
        if (wants_mouse() && Fl::event_dy() != 0) {
            for (int step = 0; step < std::abs(Fl::event_dy()); ++step) {
                // One press for each step of the wheel, button 4 for up and 5 for down. No bit is
                // set in reported_buttons_, as no release follows.
                report_mouse(MouseAction::PRESS, Fl::event_dy() < 0 ? 4 : 5);
            }
            return 1;
        }
        const int steps = Fl::event_dy() * WHEEL_ROWS;
        // Negative steps are added as a wrapped unsigned number, which comes out right as long as
        // top_ is large enough: 10 and -3 give 7. From row 2 the sum would wrap to a huge number,
        // so the test gives 0.
        scroll_to(steps < 0 && top_ < static_cast<std::size_t>(-steps) ? 0 : top_ + static_cast<std::size_t>(steps));
        return 1;
    }
    case FL_PASTE:
        // Not taken once the tool has ended: the paste then says so.
        if (console_.terminal < 0) {
            return 0;
        }
        type_paste(console_.screen, std::string_view(Fl::event_text(), static_cast<std::size_t>(Fl::event_length())));
        send_console_answer(console_);
        scroll_to(SIZE_MAX);
        return 1;
    default:
        break;
    }
    return Fl_Group::handle(event);
}

void ConsoleView::draw()
{
    const TerminalScreen& screen = console_.screen;
    const std::uint32_t background = screen.reverse ? TEXT_COLOUR : BACKGROUND;
    const int grid_w = w() - scrollbar_->w();
    fl_push_clip(x(), y(), grid_w, h());
    fill(background, x(), y(), grid_w, h());
    XftDraw* draw = XftDrawCreate(fl_display, fl_window, fl_visual->visual, fl_colormap);
    // Xft does not draw through FLTK's graphics context, so the clip region has to be handed to
    // it, or glyphs could spill over the scrollbar.
    if (Fl_Region clip = fl_clip_region()) {
        XftDrawSetClip(draw, clip);
    }
    const FrameLook look{console_.handler->fonts,
                         x() + console_scaled(MARGIN),
                         selected_,
                         first_,
                         last_,
                         screen.cursor_visible && console_.terminal >= 0,
                         Fl::focus() == this,
                         terminal_cursor_row(screen),
                         terminal_cursor_column(screen),
                         screen.reverse ? BACKGROUND : TEXT_COLOUR,
                         background,
                         blink_hidden_};
    const std::size_t count = terminal_row_count(screen);
    std::vector<ShownCell> cells;
    GlyphRun run{draw, {}, 0};
    bool blinking = false;
    // Stops at the end of the text; rows below it keep the background filled in above.
    for (int line = 0; line < screen.rows && top_ + static_cast<std::size_t>(line) < count; ++line) {
        const std::size_t row = top_ + static_cast<std::size_t>(line);
        const bool note = terminal_row(screen, row, cells);
        blinking = draw_row(run, look, cells, note, row, y() + line * look.fonts.height) || blinking;
    }
    XftDrawDestroy(draw);
    fl_pop_clip();
    draw_child(*scrollbar_);
    // The next phase while blinking text is in view; shown again once none is.
    if (blinking && !Fl::has_timeout(blink, this)) {
        Fl::add_timeout(blink_hidden_ ? BLINK_HIDDEN_SECONDS : BLINK_SHOWN_SECONDS, blink, this);
    } else if (!blinking) {
        Fl::remove_timeout(blink, this);
        blink_hidden_ = false;
    }
}
