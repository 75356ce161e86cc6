// A console's life as one input: the tool's output in batches as reads
// deliver them, the console resized (1x1 up to 500x200), keys and pastes
// typed, stretches, words and lines of its text selected and drawn, and
// the mouse told to the tool, in any order. Nothing
// crashes, the scrollback stays within its bounds, the cursor stays on the
// screen, every row drawn is whole, and the text the console shows or copies
// is valid UTF-8.
#include <FL/Enumerations.H>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "host/console/console_keys.h"
#include "host/console/terminal_library.h"
#include "host/console/terminal_mouse.h"
#include "host/console/terminal_screen.h"
#include "host/console/terminal_words.h"
#include "host/text/utf8.h"

namespace {

constexpr int MOST_ROWS = 200;
constexpr int MOST_COLUMNS = 500;
constexpr int FIRST_ROWS = 32;
constexpr int FIRST_COLUMNS = 100;

bool valid_utf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        char32_t character = 0;
        const int length = utf8_sequence(text, at, character);
        if (length <= 0) {
            return false;
        }
        at += static_cast<std::size_t>(length);
    }
    return true;
}

void check(const TerminalScreen& screen)
{
    require(screen.scrollback.size() <= CONSOLE_SCROLLBACK_LINES, "the scrollback keeps its lines");
    require(screen.scrollback_cells <= CONSOLE_SCROLLBACK_CELLS, "the scrollback keeps its cells");
    require(screen.pinned.size() <= screen.header.size(), "only the command line's rows are pinned");
    require(terminal_cursor_column(screen) >= 0 && terminal_cursor_column(screen) < screen.columns,
            "the cursor is on the screen");
    const std::size_t rows = terminal_row_count(screen);
    require(terminal_cursor_row(screen) >= rows - static_cast<std::size_t>(screen.rows)
                && terminal_cursor_row(screen) < rows,
            "the cursor's row is on the screen");
}

// The input, read from its front; past its end every read gives 0.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool empty() const { return at >= size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    unsigned number()
    {
        const unsigned low = byte();
        return low | (unsigned{byte()} << 8);
    }
    std::string_view bytes(std::size_t count)
    {
        count = std::min(count, size - std::min(at, size));
        const std::string_view taken(reinterpret_cast<const char*>(data + at), count);
        at += count;
        return taken;
    }
};

// A row as the console draws it: a screen row as wide as the screen, cells
// at most two wide, characters that UTF-8 spells.
void draw_row(const TerminalScreen& screen, std::size_t row)
{
    std::vector<ShownCell> cells;
    const bool note = terminal_row(screen, row, cells);
    const std::size_t screen_top = terminal_row_count(screen) - static_cast<std::size_t>(screen.rows);
    if (row >= screen_top && row < terminal_row_count(screen)) {
        require(!note && cells.size() == static_cast<std::size_t>(screen.columns), "a screen row is whole");
    }
    for (const ShownCell& cell : cells) {
        require(cell.width <= 2, "a cell is at most two wide");
        for (const char32_t character : cell.chars) {
            require(character <= 0x10FFFF && (character < 0xD800 || character > 0xDFFF), "a cell holds characters");
        }
    }
}

// What the console's view does with a selection: from one cell to another,
// a word or a line under the pointer, or all; the rows drawn, the text copied.
void select(const TerminalScreen& screen, Input& input)
{
    const std::size_t count = terminal_row_count(screen);
    const std::uint8_t kind = input.byte() % 4;
    const std::size_t row = input.number() % (count + 2);
    const int column = static_cast<int>(input.byte()) % (screen.columns + 1);
    TextSpan span{row, column, row + input.number() % (count + 2),
                  input.byte() == 0xFF ? INT_MAX : static_cast<int>(input.byte()) % (screen.columns + 1)};
    if (kind == 1) {
        span = word_span(screen, std::min(row, count - 1), std::min(column, screen.columns - 1));
    } else if (kind == 2) {
        span = line_span(screen, std::min(row, count - 1));
    } else if (kind == 3) {
        span = {0, 0, count - 1, INT_MAX};
    }
    require(valid_utf8(terminal_text(screen, span)), "the selection is UTF-8");
    for (std::size_t shown = span.first_row; shown <= span.last_row && shown < count && shown < span.first_row + MOST_ROWS;
         ++shown) {
        draw_row(screen, shown);
    }
}

// The mouse over the screen, or the focus, told to a tool that asked.
void use_mouse(TerminalScreen& screen, Input& input)
{
    const std::uint8_t how = input.byte();
    const MouseEvent event{static_cast<MouseAction>(how % 3), how % 6, how & (MOUSE_SHIFT | MOUSE_META | MOUSE_CONTROL),
                           static_cast<int>(input.number()) % screen.rows,
                           static_cast<int>(input.number()) % screen.columns};
    screen.answer += mouse_report(screen.decoder.mouse, event);
    screen.answer += focus_report(screen.decoder.mouse, (how & 0x80) != 0);
}

constexpr int KEYS[] = {
    FL_Enter, FL_KP_Enter, FL_Tab, FL_BackSpace, FL_Escape, FL_Up, FL_Down, FL_Left, FL_Right, FL_Insert,
    FL_Delete, FL_Home, FL_End, FL_Page_Up, FL_Page_Down, FL_F, FL_F + 1, FL_F + 12, FL_F + 13, FL_Shift_L, 'a',
    FL_KP + '7', 0xff95,
};
constexpr int MODIFIERS[] = {0, FL_SHIFT, FL_CTRL, FL_ALT, FL_SHIFT | FL_CTRL | FL_ALT, FL_NUM_LOCK};

// A key as the console's lookup gives it: its key, the modifiers held, the
// symbol at their level (here the key's own, or none) and its text.
void press_key(TerminalScreen& screen, Input& input)
{
    const int key = KEYS[input.byte() % std::size(KEYS)];
    const int state = MODIFIERS[input.byte() % std::size(MODIFIERS)];
    const unsigned long symbol = (input.byte() & 1) != 0 ? static_cast<unsigned long>(key) : 0;
    const std::string text(input.bytes(input.byte() % 5));
    type_key(screen, TypedKey{key, state, symbol, text});
}

}  // namespace

// Each step's first byte says what it is; the bytes after it say how much.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4 || !load_terminal_library()) {
        return 0;
    }
    Input input{data, size};
    TerminalScreen screen;
    // A small screen first, where rows wrap and scroll often; resizes reach any size.
    const int rows = static_cast<int>(input.byte() % FIRST_ROWS) + 1;
    start_terminal_screen(screen, rows, static_cast<int>(input.number() % FIRST_COLUMNS) + 1, "Kestrilon -1 \"Libs:\"");
    check(screen);
    while (!input.empty()) {
        switch (input.byte() % 8) {
        case 0:
        case 1:
        case 2:
            feed_terminal(screen, input.bytes(std::size_t{input.byte()} + 1));
            break;
        case 3: {
            const int new_rows = static_cast<int>(input.number() % MOST_ROWS) + 1;
            resize_terminal(screen, new_rows, static_cast<int>(input.number() % MOST_COLUMNS) + 1);
            break;
        }
        case 4:
            press_key(screen, input);
            break;
        case 5:
            type_paste(screen, input.bytes(input.number() % 4096));
            break;
        case 6:
            select(screen, input);
            break;
        default:
            if (input.byte() % 2 == 0) {
                end_terminal_output(screen);
            } else {
                use_mouse(screen, input);
            }
            break;
        }
        check(screen);
        screen.answer.clear();
    }
    show_terminal_ending(screen, "Kestrilon: ended with return code 5");
    check(screen);
    require(valid_utf8(all_terminal_text(screen)), "the console's text is valid UTF-8");
    require(valid_utf8(last_output_lines(screen, 5, 200)), "the last lines are valid UTF-8");
    free_terminal_screen(screen);
    return 0;
}
