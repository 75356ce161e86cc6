// What a double or triple click selects in the console, as in xterm: a
// word, the run of cells whose characters are of one class (xterm's default
// classes), or a line; both go on over rows that wrapped.
#pragma once

#include <cstddef>

#include "host/console/terminal_screen.h"

// xterm's default class of a character: letters and digits (and _) are
// one, blanks another, each sign one of its own.
int character_class(char32_t character);

// The word at the cell at `row`, `column` of the rows shown.
TextSpan word_span(const TerminalScreen& screen, std::size_t row, int column);
// The line of row `row`, from the first of its rows to past the last.
TextSpan line_span(const TerminalScreen& screen, std::size_t row);
