// Any bytes through the console's terminal screen and into its scrollback,
// in batches as reads from the terminal deliver them, at a screen size the
// input picks: nothing crashes, the scrollback stays within its bounds, the
// cursor stays on the screen, and the text the console shows is valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "host/console/terminal_library.h"
#include "host/console/terminal_screen.h"
#include "host/text/utf8.h"

namespace {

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
    require(terminal_cursor_column(screen) < screen.columns, "the cursor is on the screen");
    require(terminal_cursor_row(screen) < terminal_row_count(screen), "the cursor's row is shown");
}

}  // namespace

// The first byte sets the batch size (1 to 256 bytes), the second the
// screen's rows and columns (1 to 16 and 1 to 16, small so that rows wrap
// and scroll often); the rest is the output.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || !load_terminal_library()) {
        return 0;
    }
    const std::size_t batch = static_cast<std::size_t>(data[0]) + 1;
    const int rows = (data[1] >> 4) + 1;
    const int columns = (data[1] & 0x0F) + 1;
    const std::string_view output(reinterpret_cast<const char*>(data + 2), size - 2);
    TerminalScreen screen;
    start_terminal_screen(screen, rows, columns, "Kestrilon -1 \"Libs:\"");
    for (std::size_t at = 0; at < output.size(); at += batch) {
        feed_terminal(screen, output.substr(at, batch));
        check(screen);
    }
    resize_terminal(screen, columns, rows);
    check(screen);
    show_terminal_ending(screen, "Kestrilon: ended with return code 5");
    check(screen);
    const std::string text = all_terminal_text(screen);
    require(valid_utf8(text), "the console's text is valid UTF-8");
    require(valid_utf8(last_output_lines(screen, 5, 200)), "the last lines are valid UTF-8");
    free_terminal_screen(screen);
    return 0;
}
