// Any bytes through the console's terminal rules and into its scrollback, in
// batches as reads from the terminal deliver them: nothing crashes, the line
// being written and the scrollback stay within their bounds, and every text
// the console shows is valid UTF-8.
#include <FL/Fl_Text_Buffer.H>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "host/dos/console/console_screen.h"
#include "host/dos/console/console_text.h"
#include "host/text/utf8.h"

namespace {

constexpr std::size_t SCROLLBACK_SLACK_LINES = 1000;   // the trimming's step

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

void check(const ConsoleLine& screen, const ConsoleText& text, const ScreenUpdate& update)
{
    require(valid_utf8(update.finished) && valid_utf8(update.current), "the update is valid UTF-8");
    require(screen.cells.size() <= CONSOLE_LINE_CELLS, "the line being written stays within its cells");
    require(screen.partial.size() < 4, "an unfinished sequence is shorter than a character");
    require(text.output_lines <= CONSOLE_SCROLLBACK_LINES + SCROLLBACK_SLACK_LINES, "the scrollback is bounded");
    char* shown = text.text->text();
    const bool valid = valid_utf8(shown);
    std::free(shown);
    require(valid, "the console's text is valid UTF-8");
    require(text.style->length() == text.text->length(), "one style byte per text byte");
}

}  // namespace

// The first byte sets the batch size (1 to 256 bytes), the rest is the output.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::size_t batch = static_cast<std::size_t>(data[0]) + 1;
    const std::string_view output(reinterpret_cast<const char*>(data + 1), size - 1);
    ConsoleLine screen;
    ConsoleText text;
    start_console_text(text, "Kestrilon -1 \"Libs:\"");
    for (std::size_t at = 0; at < output.size(); at += batch) {
        ScreenUpdate update;
        feed_console(screen, output.substr(at, batch), update);
        add_console_output(text, update);
        check(screen, text, update);
    }
    ScreenUpdate last;
    end_console_output(screen, last);
    add_console_output(text, last);
    add_console_ending(text, "Kestrilon: ended with return code 5");
    check(screen, text, last);
    free_console_text(text);
    return 0;
}
