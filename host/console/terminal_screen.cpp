#include "host/console/terminal_screen.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string_view>

#include "host/console/terminal_library.h"
#include "host/text/utf8.h"

// The workarounds here are for libvterm 0.1.4's faults: a change of the
// checked version fails to compile here until each is checked against it.
static_assert(std::string_view(TERMINAL_CHECKED_VERSION) == "0.1.4");

namespace {

constexpr char32_t WIDE_RIGHT_HALF = 0xFFFFFFFF;   // libvterm's mark of a wide character's second cell
constexpr std::uint32_t OWN_FG = 0x000000;
constexpr std::uint32_t OWN_BG = 0xFFFFFF;
// The command line and the ending, set apart in dark blue and dark red, bold.
constexpr std::string_view COMMAND_STYLE = "\x1B[0;1;38;2;0;0;128m";
constexpr std::string_view ENDING_STYLE = "\x1B[0;1;38;2;128;0;0m";
// Back to the main screen (where the cursor was before the tool left it),
// and default modes, pen and scroll region, cursor hidden.
constexpr std::string_view LEAVE_ALTERNATE = "\x1B[?1049l";
constexpr std::string_view ENDING_RESET = "\x1B[!p\x1B[?25l";
constexpr std::string_view PLAIN = "\x1B[0m";
// libvterm 0.1.4 writes past a one-column screen for a wide character; a
// narrower console is drawn clipped.
constexpr int FEWEST_COLUMNS = 2;
// libvterm 0.1.4 keeps the characters of a run of text it is given on the
// stack: output goes to it in pieces of this many bytes at most.
constexpr std::size_t WRITE_PIECE = 4096;

std::uint32_t rgb(const VTermScreen* screen, VTermColor color)
{
    terminal().vterm_screen_convert_color_to_rgb(screen, &color);
    return (std::uint32_t{color.rgb.red} << 16) | (std::uint32_t{color.rgb.green} << 8) | color.rgb.blue;
}

// The font number the output filter gives concealed text (SGR 8).
constexpr unsigned CONCEALED_FONT = 1;
constexpr std::uint8_t FIRST_BRIGHT = 8;

// As xterm's boldColors: a bold cell in one of the first eight colours
// shows the bright one of the eight after them.
VTermColor shown_foreground(const VTermScreenCell& cell)
{
    VTermColor fg = cell.fg;
    if (cell.attrs.bold != 0 && VTERM_COLOR_IS_INDEXED(&fg) && fg.indexed.idx < FIRST_BRIGHT) {
        vterm_color_indexed(&fg, static_cast<std::uint8_t>(fg.indexed.idx + FIRST_BRIGHT));
    }
    return fg;
}

CellStyle style_of(const TerminalScreen& screen, const VTermScreenCell& cell)
{
    CellStyle style;
    style.flags = 0;
    if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) {
        style.flags |= STYLE_DEFAULT_FG;
    } else {
        style.fg = rgb(screen.screen, shown_foreground(cell));
    }
    if (VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) {
        style.flags |= STYLE_DEFAULT_BG;
    } else {
        style.bg = rgb(screen.screen, cell.bg);
    }
    // libvterm reverses every cell of a reverse screen; xterm swaps the
    // console's own colours only, which the view does.
    if ((cell.attrs.reverse != 0) != screen.reverse) {
        const std::uint32_t own_fg = screen.reverse ? OWN_BG : OWN_FG;
        const std::uint32_t own_bg = screen.reverse ? OWN_FG : OWN_BG;
        const std::uint32_t fg = (style.flags & STYLE_DEFAULT_FG) != 0 ? own_fg : style.fg;
        const std::uint32_t bg = (style.flags & STYLE_DEFAULT_BG) != 0 ? own_bg : style.bg;
        style.fg = bg;
        style.bg = fg;
        style.flags = 0;
    }
    style.flags |= (cell.attrs.bold != 0 ? STYLE_BOLD : 0) | (cell.attrs.italic != 0 ? STYLE_ITALIC : 0)
                   | (cell.attrs.underline != 0 ? STYLE_UNDERLINE : 0) | (cell.attrs.strike != 0 ? STYLE_STRIKE : 0)
                   | (cell.attrs.font == CONCEALED_FONT ? STYLE_CONCEALED : 0) | (cell.attrs.blink != 0 ? STYLE_BLINK : 0);
    return style;
}

bool same_colour(const VTermColor& a, const VTermColor& b, bool a_default, bool b_default)
{
    // Default colours are alike whatever they hold; others are compared.
    return a_default == b_default && (a_default || terminal().vterm_color_is_equal(&a, &b) != 0);
}

bool same_look(const VTermScreenCell& a, const VTermScreenCell& b)
{
    return a.attrs.bold == b.attrs.bold && a.attrs.underline == b.attrs.underline && a.attrs.italic == b.attrs.italic
           && a.attrs.reverse == b.attrs.reverse && a.attrs.strike == b.attrs.strike
           && a.attrs.blink == b.attrs.blink && a.attrs.font == b.attrs.font
           && same_colour(a.fg, b.fg, VTERM_COLOR_IS_DEFAULT_FG(&a.fg), VTERM_COLOR_IS_DEFAULT_FG(&b.fg))
           && same_colour(a.bg, b.bg, VTERM_COLOR_IS_DEFAULT_BG(&a.bg), VTERM_COLOR_IS_DEFAULT_BG(&b.bg));
}

std::uint64_t style_key(const CellStyle& style)
{
    return std::uint64_t{style.fg} | (std::uint64_t{style.bg} << 24) | (std::uint64_t{style.flags} << 48);
}

// A full table keeps further styles as the console's own: the rows stay
// readable and the table bounded.
std::uint16_t style_number(TerminalScreen& screen, const CellStyle& style)
{
    const std::uint64_t key = style_key(style);
    const auto found = screen.style_numbers.find(key);
    if (found != screen.style_numbers.end()) {
        return found->second;
    }
    if (screen.styles.size() > UINT16_MAX) {
        return 0;
    }
    const auto number = static_cast<std::uint16_t>(screen.styles.size());
    screen.styles.push_back(style);
    screen.style_numbers.emplace(key, number);
    return number;
}

StoredRow store_row(TerminalScreen& screen, int columns, const VTermScreenCell* cells, bool continues)
{
    // Trailing blanks on the console's own background are not kept, but for
    // the spaces written in a row that wrapped: they are part of its line.
    int used = columns;
    while (used > 0 && (cells[used - 1].chars[0] == 0 || (!continues && cells[used - 1].chars[0] == ' '))
           && VTERM_COLOR_IS_DEFAULT_BG(&cells[used - 1].bg) && cells[used - 1].attrs.reverse == 0) {
        --used;
    }
    StoredRow row;
    row.continues = continues;
    row.cells.reserve(static_cast<std::size_t>(used));
    std::uint16_t last_number = 0;
    for (int column = 0; column < used; ++column) {
        const VTermScreenCell& cell = cells[column];
        // Most cells look like the one before them.
        if (column == 0 || !same_look(cell, cells[column - 1])) {
            last_number = style_number(screen, style_of(screen, cell));
        }
        StoredCell stored{cell.chars[0] == WIDE_RIGHT_HALF ? 0 : cell.chars[0], last_number,
                          static_cast<std::uint8_t>(cell.chars[0] == WIDE_RIGHT_HALF ? 0 : cell.width), 0};
        if (cell.chars[0] != 0 && cell.chars[1] != 0 && row.marks.size() < UINT8_MAX) {
            StoredMarks marks = {};
            std::copy(cell.chars + 1, cell.chars + CELL_CHARACTERS, marks.chars);
            row.marks.push_back(marks);
            stored.marks = static_cast<std::uint8_t>(row.marks.size());
        }
        row.cells.push_back(stored);
    }
    return row;
}

void show_stored(const TerminalScreen& screen, const StoredRow& row, std::vector<ShownCell>& cells)
{
    cells.resize(row.cells.size());
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        const StoredCell& stored = row.cells[i];
        ShownCell& cell = cells[i];
        cell = {};
        cell.chars[0] = stored.character;
        if (stored.marks != 0) {
            std::copy(std::begin(row.marks[stored.marks - 1u].chars), std::end(row.marks[stored.marks - 1u].chars),
                      cell.chars + 1);
        }
        cell.width = stored.width;
        cell.style = screen.styles[stored.style];
    }
}

void append_cell_text(std::string& text, const ShownCell& cell)
{
    if (cell.width == 0) {
        return;
    }
    if (cell.chars[0] == 0) {
        text += ' ';
        return;
    }
    for (const char32_t character : cell.chars) {
        if (character == 0) {
            break;
        }
        append_utf8(text, character);
    }
}

// The text of a row's columns from `first` up to `end`, the row's trailing
// blanks left out; `joined`: of a row that wrapped, whose line goes on, so
// that only the cells never written count as its trailing blanks (as one
// that a wide character did not fit into), not the spaces written.
std::string row_text(const std::vector<ShownCell>& cells, int first, int end, bool joined = false)
{
    int row_end = static_cast<int>(cells.size());
    while (row_end > 0) {
        const ShownCell& cell = cells[static_cast<std::size_t>(row_end - 1)];
        if (cell.width == 0 || (cell.chars[0] != 0 && (joined || cell.chars[0] != ' '))) {
            break;
        }
        --row_end;
    }
    std::string text;
    const int last = std::min(end, row_end);
    for (int column = std::max(first, 0); column < last; ++column) {
        append_cell_text(text, cells[static_cast<std::size_t>(column)]);
    }
    return text;
}

std::string stored_text(const TerminalScreen& screen, const StoredRow& row)
{
    std::vector<ShownCell> cells;
    show_stored(screen, row, cells);
    return row_text(cells, 0, INT_MAX);
}

void trim_scrollback(TerminalScreen& screen)
{
    while (screen.scrollback.size() > CONSOLE_SCROLLBACK_LINES || screen.scrollback_cells > CONSOLE_SCROLLBACK_CELLS) {
        screen.scrollback_cells -= screen.scrollback.front().cells.size();
        screen.scrollback.pop_front();
        ++screen.dropped;
    }
}

// Whether the row libvterm moves to the scrollback now wrapped: the top
// one of the main screen, or while the size changes, the next from the top.
bool pushed_row_continues(TerminalScreen& screen)
{
    if (screen.resizing) {
        const std::vector<std::uint8_t>& main = screen.alternate ? screen.other_continues : screen.continues;
        const std::size_t row = screen.resize_pushed++;
        return row < main.size() && main[row] != 0;
    }
    // On a one-row screen the row a run of characters pushes is the one it wrapped.
    return (!screen.continues.empty() && screen.continues[0] != 0) || (screen.in_text && screen.rows == 1);
}

// The command line's rows stay, also when the scrollback is trimmed; a row
// pushed while the header is not yet all kept is one of them when it reads
// the same (a tool that cleared the screen first pushes none of them).
int push_line(int columns, const VTermScreenCell* cells, void* data)
{
    auto& screen = *static_cast<TerminalScreen*>(data);
    StoredRow row = store_row(screen, columns, cells, pushed_row_continues(screen));
    if (screen.pinned.size() < screen.header.size() && stored_text(screen, row) == screen.header[screen.pinned.size()]) {
        screen.pinned.push_back(std::move(row));
        return 1;
    }
    screen.scrollback_cells += row.cells.size();
    screen.scrollback.push_back(std::move(row));
    trim_scrollback(screen);
    return 1;
}

void restore_cell(const TerminalScreen& screen, const StoredRow& row, std::size_t i, VTermScreenCell& cell)
{
    cell = {};
    const StoredCell& stored = row.cells[i];
    cell.chars[0] = stored.width == 0 ? WIDE_RIGHT_HALF : stored.character;
    if (stored.marks != 0) {
        std::copy(std::begin(row.marks[stored.marks - 1u].chars), std::end(row.marks[stored.marks - 1u].chars),
                  cell.chars + 1);
    }
    cell.width = static_cast<char>(stored.width == 0 ? 1 : stored.width);
    const CellStyle& style = screen.styles[stored.style];
    cell.attrs.bold = (style.flags & STYLE_BOLD) != 0;
    cell.attrs.italic = (style.flags & STYLE_ITALIC) != 0;
    cell.attrs.underline = (style.flags & STYLE_UNDERLINE) != 0 ? VTERM_UNDERLINE_SINGLE : VTERM_UNDERLINE_OFF;
    cell.attrs.strike = (style.flags & STYLE_STRIKE) != 0;
    cell.attrs.blink = (style.flags & STYLE_BLINK) != 0;
    cell.attrs.font = (style.flags & STYLE_CONCEALED) != 0 ? CONCEALED_FONT : 0;
    vterm_color_rgb(&cell.fg, static_cast<std::uint8_t>(style.fg >> 16), static_cast<std::uint8_t>(style.fg >> 8),
                    static_cast<std::uint8_t>(style.fg));
    vterm_color_rgb(&cell.bg, static_cast<std::uint8_t>(style.bg >> 16), static_cast<std::uint8_t>(style.bg >> 8),
                    static_cast<std::uint8_t>(style.bg));
    if ((style.flags & STYLE_DEFAULT_FG) != 0) {
        cell.fg.type = static_cast<VTermColorType>(cell.fg.type | VTERM_COLOR_DEFAULT_FG);
    }
    if ((style.flags & STYLE_DEFAULT_BG) != 0) {
        cell.bg.type = static_cast<VTermColorType>(cell.bg.type | VTERM_COLOR_DEFAULT_BG);
    }
}

// A taller screen takes its rows back from the scrollback, newest first.
int pop_line(int columns, VTermScreenCell* cells, void* data)
{
    auto& screen = *static_cast<TerminalScreen*>(data);
    StoredRow row;
    if (!screen.scrollback.empty()) {
        row = std::move(screen.scrollback.back());
        screen.scrollback.pop_back();
        screen.scrollback_cells -= row.cells.size();
    } else if (!screen.pinned.empty()) {
        row = std::move(screen.pinned.back());
        screen.pinned.pop_back();
    } else {
        return 0;
    }
    if (screen.resizing) {
        screen.resize_popped.push_back(row.continues ? 1 : 0);
    }
    VTermScreenCell blank = {};
    vterm_color_rgb(&blank.fg, 0, 0, 0);
    vterm_color_rgb(&blank.bg, 0xFF, 0xFF, 0xFF);
    blank.fg.type = static_cast<VTermColorType>(blank.fg.type | VTERM_COLOR_DEFAULT_FG);
    blank.bg.type = static_cast<VTermColorType>(blank.bg.type | VTERM_COLOR_DEFAULT_BG);
    blank.width = 1;
    for (int column = 0; column < columns; ++column) {
        const auto i = static_cast<std::size_t>(column);
        // A wide character that no longer fits, or half of one, comes back as a blank.
        const bool whole = i < row.cells.size()
                           && (row.cells[i].width == 2 ? column + 1 < columns
                                                       : row.cells[i].width == 1 || (i > 0 && row.cells[i - 1].width == 2));
        if (whole) {
            restore_cell(screen, row, i, cells[column]);
        } else {
            cells[column] = blank;
        }
    }
    return 1;
}

int set_property(VTermProp property, VTermValue* value, void* data)
{
    auto& screen = *static_cast<TerminalScreen*>(data);
    if (property == VTERM_PROP_CURSORVISIBLE) {
        screen.cursor_visible = value->boolean != 0;
    } else if (property == VTERM_PROP_ALTSCREEN) {
        // Each screen keeps which of its rows wrapped.
        const bool alternate = value->boolean != 0;
        if (alternate != screen.alternate) {
            std::swap(screen.continues, screen.other_continues);
        }
        screen.alternate = alternate;
    } else if (property == VTERM_PROP_REVERSE) {
        screen.reverse = value->boolean != 0;
    }
    return 1;
}

// A run of characters that writes below its last character's row wrapped
// that row; anything else that changes a row up to its last column (an
// erase, a new row scrolled in) ends its line there.
int damaged(VTermRect rect, void* data)
{
    auto& screen = *static_cast<TerminalScreen*>(data);
    std::vector<std::uint8_t>& rows = screen.continues;
    const int first = std::clamp(rect.start_row, 0, static_cast<int>(rows.size()));
    if (screen.in_text) {
        for (int row = std::max(screen.text_row, 0); row < first; ++row) {
            rows[static_cast<std::size_t>(row)] = 1;
        }
        screen.text_row = rect.start_row;
    } else if (rect.end_col >= screen.columns) {
        const int end = std::clamp(rect.end_row, first, static_cast<int>(rows.size()));
        std::fill(rows.begin() + first, rows.begin() + end, 0);
    }
    return 1;
}

// Rows moved whole (scrolled, inserted, deleted) take their mark along; the
// rows they leave are new ones.
int moved(VTermRect dest, VTermRect src, void* data)
{
    auto& screen = *static_cast<TerminalScreen*>(data);
    std::vector<std::uint8_t>& rows = screen.continues;
    const int shift = dest.start_row - src.start_row;
    const int count = static_cast<int>(rows.size());
    if (shift == 0 || src.start_col != 0 || src.end_col < screen.columns || src.start_row < 0 || dest.start_row < 0
        || src.end_row > count || dest.end_row > count) {
        return 1;
    }
    const auto begin = rows.begin();
    if (shift < 0) {
        std::copy(begin + src.start_row, begin + src.end_row, begin + dest.start_row);
        std::fill(begin + dest.end_row, begin + src.end_row, 0);
    } else {
        std::copy_backward(begin + src.start_row, begin + src.end_row, begin + dest.end_row);
        std::fill(begin + src.start_row, begin + dest.start_row, 0);
    }
    if (screen.in_text && screen.text_row >= src.start_row && screen.text_row < src.end_row) {
        screen.text_row += shift;
    }
    return 1;
}

void send_answer(const char* bytes, std::size_t length, void* data)
{
    static_cast<TerminalScreen*>(data)->answer.append(bytes, length);
}

constexpr VTermScreenCallbacks screen_callbacks = {
    damaged, moved, nullptr, set_property, nullptr, nullptr, push_line, pop_line,
};

// A text of the console's own, written as it reads: line feeds start new
// rows, and any other control is shown in caret form, so that nothing in a
// command line can move or restyle the screen.
std::string own_text(std::string_view text)
{
    std::string shown;
    std::size_t at = 0;
    while (at < text.size()) {
        const char32_t character = next_utf8_character(text, at);
        if (character == '\n') {
            shown += "\r\n";
        } else if (character < 0x20 || character == 0x7F) {
            shown += '^';
            shown += static_cast<char>(character ^ 0x40);
        } else if (character == UTF8_NO_CHARACTER || (character >= 0x80 && character < 0xA0)) {
            append_utf8(shown, 0xFFFD);
        } else {
            append_utf8(shown, character);
        }
    }
    return shown;
}

VTermPos cursor(const TerminalScreen& screen)
{
    VTermPos position = {};
    terminal().vterm_state_get_cursorpos(terminal().vterm_obtain_state(screen.terminal), &position);
    return position;
}

bool is_character_byte(char byte)
{
    const auto value = static_cast<unsigned char>(byte);
    return value >= 0x20 && value != 0x7F;
}

// Past the escape sequence whose ESC is before `at` (the output filter
// passes each whole): a control sequence to its final byte, a string to
// its terminator, any other to the byte after its intermediates.
std::size_t sequence_end(std::string_view text, std::size_t at)
{
    if (at < text.size() && (text[at] == ']' || text[at] == 'P')) {
        const std::size_t end = text.find_first_of("\x07\x18\x1A\x1B", at + 1);
        if (end == std::string_view::npos) {
            return text.size();
        }
        if (text[end] != '\x1B') {
            return end + 1;
        }
        return end + 1 < text.size() && text[end + 1] == '\\' ? end + 2 : end;
    }
    const bool control = at < text.size() && text[at] == '[';
    at += control ? 1 : 0;
    const char last_parameter = control ? '\x3F' : '\x2F';
    while (at < text.size() && text[at] >= ' ' && text[at] <= last_parameter) {
        ++at;
    }
    return std::min(at + 1, text.size());
}

// Writes the runs of characters apart from the controls and sequences
// between them, so that a run's rows that wrap are known (see `damaged`).
void write_terminal(TerminalScreen& screen, std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && is_character_byte(text[end])) {
            ++end;
        }
        while (end > at) {
            std::size_t piece = utf8_cut(text.substr(at, end - at), WRITE_PIECE);
            if (piece == 0) {
                piece = std::min(end - at, WRITE_PIECE);
            }
            screen.text_row = cursor(screen).row;
            screen.in_text = true;
            terminal().vterm_input_write(screen.terminal, text.data() + at, piece);
            screen.in_text = false;
            at += piece;
        }
        while (end < text.size() && !is_character_byte(text[end])) {
            end = text[end] == '\x1B' ? sequence_end(text, end + 1) : end + 1;
        }
        if (end > at) {
            terminal().vterm_input_write(screen.terminal, text.data() + at, end - at);
            at = end;
        }
    }
    screen.changed = screen.changed || !text.empty();
}

// libvterm's answer to a request that the tool does not see.
std::string ask_terminal(TerminalScreen& screen, std::string_view request)
{
    std::string kept = std::move(screen.answer);
    screen.answer.clear();
    terminal().vterm_input_write(screen.terminal, request.data(), request.size());
    std::string reply = std::move(screen.answer);
    screen.answer = std::move(kept);
    return reply;
}

std::vector<int> numbers_in(std::string_view reply)
{
    std::vector<int> numbers;
    for (std::size_t at = 0; at < reply.size(); ++at) {
        if (reply[at] >= '0' && reply[at] <= '9' && (at == 0 || reply[at - 1] < '0' || reply[at - 1] > '9')) {
            numbers.push_back(0);
        }
        if (reply[at] >= '0' && reply[at] <= '9' && numbers.back() < INT_MAX / 10 - 9) {
            numbers.back() = numbers.back() * 10 + (reply[at] - '0');
        }
    }
    return numbers;
}

// The scroll region and margins (from 1, inclusive), and whether the
// cursor is addressed within them (origin mode), as libvterm reports them.
struct Margins {
    int top;
    int bottom;
    int left;
    int right;
    bool origin;
};

Margins margins(TerminalScreen& screen)
{
    Margins margins{1, screen.rows, 1, screen.columns, false};
    const std::vector<int> origin = numbers_in(ask_terminal(screen, "\x1B[?6$p"));   // 6, then 1: set
    margins.origin = origin.size() == 2 && origin[1] == 1;
    const std::vector<int> rows = numbers_in(ask_terminal(screen, "\x1BP$qr\x1B\\"));   // 1, top, bottom
    if (rows.size() == 3) {
        margins.top = rows[1];
        margins.bottom = rows[2];
    }
    const std::vector<int> columns = numbers_in(ask_terminal(screen, "\x1BP$qs\x1B\\"));
    if (columns.size() == 3) {
        margins.left = columns[1];
        margins.right = columns[2];
    }
    return margins;
}

std::string cursor_to(int row, int column)
{
    return "\x1B[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// CPR and DECXCPR as xterm answers them: in origin mode the position
// counts from the margins (libvterm 0.1.4 counts from the screen's corner).
void report_cursor(TerminalScreen& screen, bool extended)
{
    const Margins bounds = margins(screen);
    const VTermPos at = cursor(screen);
    const int row = at.row + 1 - (bounds.origin ? bounds.top - 1 : 0);
    const int column = at.col + 1 - (bounds.origin ? bounds.left - 1 : 0);
    screen.answer += std::string("\x1B[") + (extended ? "?" : "") + std::to_string(row) + ";" + std::to_string(column)
                     + (extended ? ";1R" : "R");
}

// SL and SR, which libvterm 0.1.4 lacks, as xterm does them: the columns
// within the margins move, on every row of the scroll region, when the
// cursor is inside them; the cursor stays. Each row is a character delete
// or insert at the left margin.
void scroll_columns(TerminalScreen& screen, long count, bool left)
{
    const Margins bounds = margins(screen);
    const VTermPos at = cursor(screen);
    if (at.row + 1 < bounds.top || at.row + 1 > bounds.bottom || at.col + 1 < bounds.left
        || at.col + 1 > bounds.right) {
        return;
    }
    const std::string moved = std::to_string(std::min<long>(count, bounds.right - bounds.left + 1)) + (left ? "P" : "@");
    std::string moves = bounds.origin ? "\x1B[?6l" : "";
    for (int row = bounds.top; row <= bounds.bottom; ++row) {
        moves += cursor_to(row, bounds.left) + "\x1B[" + moved;
    }
    moves += bounds.origin ? "\x1B[?6h" : "";
    moves += cursor_to(at.row + 1 - (bounds.origin ? bounds.top - 1 : 0), at.col + 1 - (bounds.origin ? bounds.left - 1 : 0));
    write_terminal(screen, moves);
}

// OSC 10 and 11 asked with "?", which libvterm 0.1.4 leaves unanswered:
// the console's own text colour or background (swapped on a reverse
// screen), in xterm's form.
void report_colour(TerminalScreen& screen, long which, std::string_view terminator)
{
    constexpr long TEXT_COLOUR_QUERY = 10;
    const std::uint32_t colour = (which == TEXT_COLOUR_QUERY) != screen.reverse ? OWN_FG : OWN_BG;
    char components[sizeof "rgb:ffff/ffff/ffff"];
    std::snprintf(components, sizeof components, "rgb:%04x/%04x/%04x", ((colour >> 16) & 0xFF) * 257,
                  ((colour >> 8) & 0xFF) * 257, (colour & 0xFF) * 257);
    screen.answer += "\x1B]" + std::to_string(which) + ";" + components;
    screen.answer += terminator;
}

// The tool's output, and at their places what the filter took out of it.
void write_output(TerminalScreen& screen, std::string_view text)
{
    std::size_t written = 0;
    for (const TerminalRequest& request : screen.decoder.requests) {
        write_terminal(screen, text.substr(written, request.at - written));
        written = request.at;
        switch (request.kind) {
        case RequestKind::ANSWER: screen.answer += request.answer; break;
        case RequestKind::CURSOR_REPORT: report_cursor(screen, request.extended); break;
        case RequestKind::SCROLL_LEFT: scroll_columns(screen, request.count, true); break;
        case RequestKind::SCROLL_RIGHT: scroll_columns(screen, request.count, false); break;
        case RequestKind::COLOUR_REPORT: report_colour(screen, request.count, request.answer); break;
        }
    }
    screen.decoder.requests.clear();
    write_terminal(screen, text.substr(written));
}

void show_screen_row(const TerminalScreen& screen, int row, std::vector<ShownCell>& cells)
{
    cells.resize(static_cast<std::size_t>(screen.columns));
    bool right_half = false;
    for (int column = 0; column < screen.columns; ++column) {
        VTermScreenCell cell = {};
        terminal().vterm_screen_get_cell(screen.screen, VTermPos{row, column}, &cell);
        ShownCell& shown = cells[static_cast<std::size_t>(column)];
        shown = {};
        shown.style = style_of(screen, cell);
        if (right_half || cell.chars[0] == WIDE_RIGHT_HALF) {
            shown.width = 0;
            right_half = false;
            continue;
        }
        std::copy(cell.chars, cell.chars + CELL_CHARACTERS, shown.chars);
        shown.width = static_cast<std::uint8_t>(cell.width == 2 && column + 1 < screen.columns ? 2 : 1);
        right_half = shown.width == 2;
    }
}

std::size_t screen_offset(const TerminalScreen& screen)
{
    return screen.pinned.size() + (screen.dropped > 0 ? 1 : 0) + screen.scrollback.size();
}

// The rows at the start that are the command line's.
std::size_t header_rows_shown(const TerminalScreen& screen)
{
    std::size_t count = screen.pinned.size();
    if (screen.dropped > 0 || !screen.scrollback.empty()) {
        return count;
    }
    std::vector<ShownCell> cells;
    for (int row = 0; count < screen.header.size() && row < screen.rows; ++row, ++count) {
        show_screen_row(screen, row, cells);
        if (row_text(cells, 0, INT_MAX) != screen.header[count]) {
            break;
        }
    }
    return count;
}

}  // namespace

void start_terminal_screen(TerminalScreen& screen, int rows, int columns, std::string_view command_line)
{
    screen.rows = std::max(rows, 1);
    screen.columns = std::max(columns, FEWEST_COLUMNS);
    screen.terminal = terminal().vterm_new(screen.rows, screen.columns);
    set_output_screen(screen.decoder, static_cast<std::size_t>(screen.rows) * static_cast<std::size_t>(screen.columns));
    screen.continues.assign(static_cast<std::size_t>(screen.rows), 0);
    screen.other_continues = screen.continues;
    terminal().vterm_set_utf8(screen.terminal, 1);
    terminal().vterm_output_set_callback(screen.terminal, send_answer, &screen);
    VTermState* state = terminal().vterm_obtain_state(screen.terminal);
    VTermColor fg;
    VTermColor bg;
    vterm_color_rgb(&fg, 0, 0, 0);
    vterm_color_rgb(&bg, 0xFF, 0xFF, 0xFF);
    terminal().vterm_state_set_default_colors(state, &fg, &bg);
    screen.screen = terminal().vterm_obtain_screen(screen.terminal);
    terminal().vterm_screen_set_callbacks(screen.screen, &screen_callbacks, &screen);
    terminal().vterm_screen_enable_altscreen(screen.screen, 1);
    terminal().vterm_screen_reset(screen.screen, 1);
    screen.styles.assign(1, CellStyle{});
    screen.style_numbers.emplace(style_key(CellStyle{}), 0);

    std::string header(COMMAND_STYLE);
    header += own_text(command_line);
    header += PLAIN;
    header += "\r\n";
    write_terminal(screen, header);
    // The header's rows as they were written: those pushed already, then the screen's.
    for (const StoredRow& row : screen.scrollback) {
        screen.header.push_back(stored_text(screen, row));
    }
    std::vector<ShownCell> cells;
    for (int row = 0; row < cursor(screen).row; ++row) {
        show_screen_row(screen, row, cells);
        screen.header.push_back(row_text(cells, 0, INT_MAX));
    }
    screen.pinned.assign(screen.scrollback.begin(), screen.scrollback.end());
    screen.scrollback.clear();
    screen.scrollback_cells = 0;
}

void free_terminal_screen(TerminalScreen& screen)
{
    if (screen.terminal != nullptr) {
        terminal().vterm_free(screen.terminal);
    }
    screen = TerminalScreen{};
}

// In pieces too: with its repeats a batch's text can be many times its size.
void feed_terminal(TerminalScreen& screen, std::string_view bytes)
{
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); at += WRITE_PIECE) {
        text.clear();
        decode_output(screen.decoder, bytes.substr(at, WRITE_PIECE), text);
        write_output(screen, text);
    }
}

void end_terminal_output(TerminalScreen& screen)
{
    std::string text;
    end_output(screen.decoder, text);
    write_output(screen, text);
}

bool terminal_application_keypad(const TerminalScreen& screen)
{
    return screen.decoder.application_keypad;
}

void show_terminal_ending(TerminalScreen& screen, std::string_view text)
{
    end_terminal_output(screen);
    if (screen.alternate) {
        write_terminal(screen, LEAVE_ALTERNATE);
    }
    write_terminal(screen, ENDING_RESET);
    std::string ending = cursor(screen).col != 0 ? "\r\n" : "";
    ending += ENDING_STYLE;
    ending += own_text(text);
    ending += PLAIN;
    write_terminal(screen, ending);
}

void resize_terminal(TerminalScreen& screen, int rows, int columns)
{
    rows = std::max(rows, 1);
    columns = std::max(columns, FEWEST_COLUMNS);
    if (rows != screen.rows || columns != screen.columns) {
        // As xterm does, a new size resets the scroll region (libvterm 0.1.4
        // would keep one that reaches past a smaller screen); the cursor stays.
        const VTermPos at = cursor(screen);
        write_terminal(screen, "\x1B[r\x1B[" + std::to_string(at.row + 1) + ";" + std::to_string(at.col + 1) + "H");
        screen.rows = rows;
        screen.columns = columns;
        screen.resizing = true;
        screen.resize_pushed = 0;
        screen.resize_popped.clear();
        terminal().vterm_set_size(screen.terminal, rows, columns);
        screen.resizing = false;
        // The main screen's rows: those taken back from the scrollback, then
        // the ones that stayed; the alternate screen's stay where they were.
        std::vector<std::uint8_t>& main = screen.alternate ? screen.other_continues : screen.continues;
        std::vector<std::uint8_t> kept(screen.resize_popped.rbegin(), screen.resize_popped.rend());
        kept.insert(kept.end(), main.begin() + static_cast<std::ptrdiff_t>(std::min(screen.resize_pushed, main.size())),
                    main.end());
        main = std::move(kept);
        screen.continues.resize(static_cast<std::size_t>(rows), 0);
        screen.other_continues.resize(static_cast<std::size_t>(rows), 0);
        // A shorter screen pushes its top rows to the scrollback, and
        // libvterm 0.1.4 moves the cursor up with them, past the top when it
        // was on one of them (the next character written outside the screen,
        // or a crash in insert mode): it goes to the top row.
        const VTermPos moved = cursor(screen);
        if (moved.row < 0) {
            write_terminal(screen, "\x1B[1;" + std::to_string(moved.col + 1) + "H");
        }
        set_output_screen(screen.decoder, static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
        screen.changed = true;
    }
}

std::size_t terminal_row_count(const TerminalScreen& screen)
{
    return screen_offset(screen) + static_cast<std::size_t>(screen.rows);
}

bool terminal_row(const TerminalScreen& screen, std::size_t row, std::vector<ShownCell>& cells)
{
    if (row < screen.pinned.size()) {
        show_stored(screen, screen.pinned[row], cells);
        return false;
    }
    row -= screen.pinned.size();
    if (screen.dropped > 0) {
        if (row == 0) {
            const std::string note = "(" + std::to_string(screen.dropped) + " earlier lines of output dropped)";
            cells.assign(note.size(), ShownCell{});
            for (std::size_t i = 0; i < note.size(); ++i) {
                cells[i].chars[0] = static_cast<unsigned char>(note[i]);
            }
            return true;
        }
        --row;
    }
    if (row < screen.scrollback.size()) {
        show_stored(screen, screen.scrollback[row], cells);
        return false;
    }
    row -= screen.scrollback.size();
    if (row < static_cast<std::size_t>(screen.rows)) {
        show_screen_row(screen, static_cast<int>(row), cells);
    } else {
        cells.clear();
    }
    return false;
}

bool terminal_row_continues(const TerminalScreen& screen, std::size_t row)
{
    if (row < screen.pinned.size()) {
        return screen.pinned[row].continues;
    }
    row -= screen.pinned.size();
    if (screen.dropped > 0) {
        if (row == 0) {
            return false;
        }
        --row;
    }
    if (row < screen.scrollback.size()) {
        return screen.scrollback[row].continues;
    }
    row -= screen.scrollback.size();
    return row < screen.continues.size() && screen.continues[row] != 0;
}

std::size_t terminal_cursor_row(const TerminalScreen& screen)
{
    return screen_offset(screen) + static_cast<std::size_t>(cursor(screen).row);
}

int terminal_cursor_column(const TerminalScreen& screen)
{
    return cursor(screen).col;
}

std::string terminal_text(const TerminalScreen& screen, const TextSpan& span)
{
    const std::size_t count = terminal_row_count(screen);
    std::string text;
    std::string pending_rows;   // empty rows are written only when text follows them
    std::vector<ShownCell> cells;
    bool joined = false;   // the row before wrapped onto this one
    for (std::size_t row = span.first_row; row <= span.last_row && row < count; ++row) {
        terminal_row(screen, row, cells);
        const int first = row == span.first_row ? span.first_column : 0;
        const int end = row == span.last_row ? span.end_column : INT_MAX;
        const bool joins = row != span.last_row && terminal_row_continues(screen, row);
        const std::string line = row_text(cells, first, end, joins);
        if (row != span.first_row && !joined) {
            pending_rows += '\n';
        }
        joined = joins;
        if (!line.empty()) {
            text += pending_rows;
            text += line;
            pending_rows.clear();
        }
    }
    return text;
}

std::string all_terminal_text(const TerminalScreen& screen)
{
    return terminal_text(screen, {0, 0, terminal_row_count(screen) - 1, INT_MAX});
}

std::string last_output_lines(const TerminalScreen& screen, std::size_t lines, std::size_t width)
{
    const std::size_t first = header_rows_shown(screen);
    std::vector<std::string> kept;
    const auto keep = [&](std::string& line) {
        if (!line.empty() && kept.size() < lines) {
            line.resize(utf8_cut(line, width));
            kept.push_back(std::move(line));
        }
        line.clear();
    };
    // From the last row up: a row that did not wrap ends the line below it.
    std::string line;
    std::vector<ShownCell> cells;
    for (std::size_t row = terminal_row_count(screen); row > first && kept.size() < lines; --row) {
        if (terminal_row(screen, row - 1, cells)) {
            continue;
        }
        const bool joins = terminal_row_continues(screen, row - 1);
        if (!joins) {
            keep(line);
        }
        line.insert(0, row_text(cells, 0, INT_MAX, joins));
    }
    keep(line);
    std::string result;
    for (auto kept_line = kept.rbegin(); kept_line != kept.rend(); ++kept_line) {
        result += *kept_line + "\n";
    }
    return result;
}
