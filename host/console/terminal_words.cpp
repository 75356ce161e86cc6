/*
 * Grows a clicked cell or row into the TextSpan to select. Characters fall into classes; a word
 * spreads cell by cell in both directions while the class stays the same, a line by whole rows.
 * Both cross into a neighbouring row only where the upper of the two wrapped. Nothing is kept
 * between calls.
 */
#include "host/console/terminal_words.h"

#include <climits>
#include <vector>

namespace {

// These values cannot clash with a sign's class, its own code: 32 and 48 are the space and the
// digit 0, and 1 is a control, none of which is classed by its code.
constexpr int BLANK = 32;
constexpr int WORD = 48;
constexpr int CONTROL = 1;

bool is_blank(char32_t character)
{
    return character == 0 || character == ' ' || character == '\t' || character == 0x1680
           || (character >= 0x2000 && character <= 0x200A) || character == 0x2028 || character == 0x2029
           || character == 0x202F || character == 0x205F || character == 0x3000;
}

bool is_word(char32_t character)
{
    return (character >= '0' && character <= '9') || (character >= 'A' && character <= 'Z')
           || (character >= 'a' && character <= 'z') || character == '_'
           || (character >= 0xC0 && character <= 0xFF && character != 0xD7 && character != 0xF7) || character > 0xFF;
}

// The class of the character in a cell; the right half of a wide character
// is of its left half's, a cell past the row's end a blank.
int class_at(const std::vector<ShownCell>& cells, int column)
{
    if (column < 0 || column >= static_cast<int>(cells.size())) {
        return BLANK;
    }
    if (cells[static_cast<std::size_t>(column)].width == 0 && column > 0) {
        --column;
    }
    return character_class(cells[static_cast<std::size_t>(column)].chars[0]);
}

}  // namespace

int character_class(char32_t character)
{
    // Blanks go first: is_word takes everything above 0xFF, 0x3000 included, and a tab would
    // otherwise count as a control.
    if (is_blank(character)) {
        return BLANK;
    }
    if (is_word(character)) {
        return WORD;
    }
    if (character < 0x20 || (character >= 0x7F && character < 0xA0)) {
        return CONTROL;
    }
    return static_cast<int>(character);
}

TextSpan word_span(const TerminalScreen& screen, std::size_t row, int column)
{
    const std::size_t count = terminal_row_count(screen);
    std::vector<ShownCell> cells;
    terminal_row(screen, row, cells);
    const int wanted = class_at(cells, column);
    // The end column is exclusive. With 80 columns, a word on columns 78 and 79 of row 5 that
    // wraps onto column 0 of row 6 gives {5, 78, 6, 1}.
    TextSpan span{row, column, row, column + 1};
    // Back to the word's start, into the rows before while they wrapped.
    std::vector<ShownCell> here = cells;
    while (true) {
        while (span.first_column > 0 && class_at(here, span.first_column - 1) == wanted) {
            --span.first_column;
        }
        if (span.first_column > 0 || span.first_row == 0 || !terminal_row_continues(screen, span.first_row - 1)) {
            break;
        }
        terminal_row(screen, span.first_row - 1, here);
        if (here.empty() || class_at(here, static_cast<int>(here.size()) - 1) != wanted) {
            break;
        }
        --span.first_row;
        // One past the row's last cell, so the inner loop takes that cell first.
        span.first_column = static_cast<int>(here.size());
    }
    // On to its end, into the rows after while they wrapped.
    here = cells;
    while (true) {
        while (span.end_column < static_cast<int>(here.size()) && class_at(here, span.end_column) == wanted) {
            ++span.end_column;
        }
        if (span.end_column < static_cast<int>(here.size()) || !terminal_row_continues(screen, span.last_row)
            || span.last_row + 1 >= count) {
            break;
        }
        terminal_row(screen, span.last_row + 1, here);
        if (class_at(here, 0) != wanted) {
            break;
        }
        ++span.last_row;
        span.end_column = 0;
    }
    return span;
}

TextSpan line_span(const TerminalScreen& screen, std::size_t row)
{
    std::size_t first = row;
    while (first > 0 && terminal_row_continues(screen, first - 1)) {
        --first;
    }
    std::size_t last = row;
    while (last + 1 < terminal_row_count(screen) && terminal_row_continues(screen, last)) {
        ++last;
    }
    // INT_MAX lies past any column, so the last row is taken whole without reading its cells.
    return {first, 0, last, INT_MAX};
}
