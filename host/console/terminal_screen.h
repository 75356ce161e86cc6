// The console's terminal: libvterm's screen of rows by columns, fed with a
// tool's output, and the lines that scroll off its top kept above it. The
// rows shown, top to bottom: the command line's rows once they scrolled off
// (never dropped), a note of how many earlier rows were dropped once there
// are any, the scrollback, and the screen. No FLTK here: the console window
// draws these rows, and tests read them on their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/console/output_bytes.h"

struct VTerm;
struct VTermScreen;

// The scrollback keeps this many rows at most, and fewer only when they
// would hold more cells than this (a console wider than 200 columns).
constexpr std::size_t CONSOLE_SCROLLBACK_LINES = 10000;
constexpr std::size_t CONSOLE_SCROLLBACK_CELLS = 2000000;

// How a cell is drawn: colours as 0xRRGGBB, reverse video already applied
// and a bold one of the first eight colours brightened, as xterm does. A
// default colour is the console's own, and swapped on a reverse screen.
enum StyleFlag : std::uint8_t {
    STYLE_BOLD = 1,
    STYLE_ITALIC = 2,
    STYLE_UNDERLINE = 4,
    STYLE_STRIKE = 8,
    STYLE_DEFAULT_FG = 16,   // the console's own text colour, not `fg`
    STYLE_DEFAULT_BG = 32,   // the console's own background, not `bg`
    STYLE_CONCEALED = 64,    // drawn without its characters and lines (still copied)
    STYLE_BLINK = 128,
};

struct CellStyle {
    std::uint32_t fg = 0;
    std::uint32_t bg = 0;
    std::uint8_t flags = STYLE_DEFAULT_FG | STYLE_DEFAULT_BG;
};

constexpr std::size_t CELL_CHARACTERS = 6;   // a base character and its combining marks

// One cell of a shown row. chars[0] == 0: empty; width 0: the right half of
// a wide character, whose cell before it has width 2.
struct ShownCell {
    char32_t chars[CELL_CHARACTERS] = {};
    std::uint8_t width = 1;
    CellStyle style;
};

// A row as the scrollback keeps it: trailing blank cells left out, styles
// by their number in the screen's table, marks beside the cells they sit on.
struct StoredCell {
    char32_t character;
    std::uint16_t style;
    std::uint8_t width;
    std::uint8_t marks;   // 1 + the index of its combining marks in the row's list; 0: none
};

struct StoredMarks {
    char32_t chars[CELL_CHARACTERS - 1];
};

struct StoredRow {
    std::vector<StoredCell> cells;
    std::vector<StoredMarks> marks;
    bool continues = false;   // the row wrapped: its text goes on in the next row
};

struct TerminalScreen {
    VTerm* terminal = nullptr;
    VTermScreen* screen = nullptr;
    int rows = 0;
    int columns = 0;
    OutputDecoder decoder;
    std::vector<std::string> header;     // the command line's rows, as first shown
    std::vector<StoredRow> pinned;       // those of them that scrolled off
    std::deque<StoredRow> scrollback;
    std::size_t scrollback_cells = 0;
    std::size_t dropped = 0;             // rows dropped from the scrollback's front
    std::vector<CellStyle> styles;       // the stored rows' styles; 0 is the console's own
    std::unordered_map<std::uint64_t, std::uint16_t> style_numbers;
    std::string answer;                  // what the terminal sends the tool: keys, replies to queries
    // Per screen row, top to bottom: 1 when the row wrapped, its line going
    // on in the row below (libvterm 0.1.4 does not keep this), else 0.
    std::vector<std::uint8_t> continues;
    std::vector<std::uint8_t> other_continues;   // the same of the screen not shown (main or alternate)
    bool in_text = false;                // libvterm is writing a run of characters, no controls
    int text_row = 0;                    // the row the run's last character went to
    bool resizing = false;               // libvterm is changing the screen's size
    std::size_t resize_pushed = 0;       // rows it moved to the scrollback meanwhile
    std::vector<std::uint8_t> resize_popped;   // and those it took back, newest first
    bool changed = false;                // something to draw since `changed` was cleared
    bool cursor_visible = true;
    bool alternate = false;              // the alternate screen is shown
    bool reverse = false;                // a reverse screen (DECSCNM): the console's own colours swapped
};

// A screen of `rows` by `columns` (at least 1 row and 2 columns) that shows `command_line`
// (UTF-8) first, set apart from the output.
void start_terminal_screen(TerminalScreen& screen, int rows, int columns, std::string_view command_line);
void free_terminal_screen(TerminalScreen& screen);

// A batch of the tool's output, as a read delivers it.
void feed_terminal(TerminalScreen& screen, std::string_view bytes);
void end_terminal_output(TerminalScreen& screen);
// The last text (UTF-8, lines parted by line feeds), on rows of its own below
// the output, set apart from it, on the main screen whatever the tool left set.
void show_terminal_ending(TerminalScreen& screen, std::string_view text);

// True while the tool has the keypad in application mode (DECKPAM).
bool terminal_application_keypad(const TerminalScreen& screen);

// The screen's new size; the terminal's rows move as xterm's do.
void resize_terminal(TerminalScreen& screen, int rows, int columns);

// Rows shown: pinned, note, scrollback, screen.
std::size_t terminal_row_count(const TerminalScreen& screen);
// Row `row` as `cells` (screen.columns of them for a screen row, as many as
// it holds for another); true when it is the note, drawn set apart.
bool terminal_row(const TerminalScreen& screen, std::size_t row, std::vector<ShownCell>& cells);
// Whether row `row` wrapped, its line going on in the next row shown.
bool terminal_row_continues(const TerminalScreen& screen, std::size_t row);
// The row and column of the cursor among the rows shown.
std::size_t terminal_cursor_row(const TerminalScreen& screen);
int terminal_cursor_column(const TerminalScreen& screen);

// A stretch of the rows shown, from a row and column to a row and column
// (exclusive), as text: each line's trailing blanks left out, rows that
// wrapped joined to the next one, lines parted by line feeds, empty rows at
// the end left out.
struct TextSpan {
    std::size_t first_row;
    int first_column;
    std::size_t last_row;
    int end_column;   // past the last column taken of last_row
};
std::string terminal_text(const TerminalScreen& screen, const TextSpan& span);
// Every row shown.
std::string all_terminal_text(const TerminalScreen& screen);

// The last `lines` non-empty lines of the tool's output (rows that wrapped
// joined; the command line and the note not counted), each cut to `width` bytes (never inside a UTF-8
// character) and ended by a line feed.
std::string last_output_lines(const TerminalScreen& screen, std::size_t lines, std::size_t width);
