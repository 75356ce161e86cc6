/*
 * Keeps the console's text and its style buffer in step, edit by edit. Three offsets divide the
 * text into command line, note, finished output and current line, and an edit in front of an
 * offset has to move it. Each batch replaces the current line, then old lines are trimmed from the
 * front of the output and counted in the note. start_console_text comes before the other calls and
 * free_console_text ends the buffers' life.
 */
#include "host/dos/console/console_text.h"

#include <FL/Fl_Text_Buffer.H>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/text/utf8.h"

namespace {

// The scrollback is trimmed in steps, so that a flood of output does not
// edit the front of the buffer for every line.
constexpr std::size_t TRIM_SLACK_LINES = 1000;
// Room kept free in the buffers, so that a batch of output is added in place
// instead of copying the whole scrollback each time.
constexpr int BUFFER_GAP = 512 * 1024;

void replace_styled(ConsoleText& console, int start, int end, const std::string& text, char style)
{
    // One letter per byte, not per character, so that a position means the same in both buffers:
    // U+00E9 takes two letters.
    const std::string styles(text.size(), style);
    console.text->replace(start, end, text.c_str());
    console.style->replace(start, end, styles.c_str());
}

void show_dropped(ConsoleText& console)
{
    const std::string note = "(" + std::to_string(console.dropped_lines) + " earlier lines of output dropped)\n";
    // Zero before the first note. With 1001 lines dropped that note has 39 bytes, so both offsets
    // move by 39; later they move by the change in length.
    const int old_length = console.output_start - console.note_start;
    replace_styled(console, console.note_start, console.output_start, note, STYLE_NOTE);
    const int shift = static_cast<int>(note.size()) - old_length;
    console.output_start += shift;
    console.current_start += shift;
}

void drop_lines(ConsoleText& console, std::size_t count)
{
    // `count` must not exceed output_lines, or the cut would reach into the current line. The
    // position is found before the first edit and serves both buffers.
    const int end = console.text->skip_lines(console.output_start, static_cast<int>(count));
    console.text->remove(console.output_start, end);
    console.style->remove(console.output_start, end);
    console.current_start -= end - console.output_start;
    console.output_lines -= count;
    console.dropped_lines += count;
    show_dropped(console);
}

void trim_scrollback(ConsoleText& console)
{
    if (console.output_lines > CONSOLE_SCROLLBACK_LINES + TRIM_SLACK_LINES) {
        drop_lines(console, console.output_lines - CONSOLE_SCROLLBACK_LINES);
    }
    // Very long lines: keep the newer half.
    const auto bytes = static_cast<std::size_t>(console.current_start - console.output_start);
    if (bytes > CONSOLE_SCROLLBACK_BYTES && console.output_lines > 0) {
        // Rounded up, so that a single line can go too: 1 gives 1, 5 gives 3.
        drop_lines(console, (console.output_lines + 1) / 2);
    }
}

}  // namespace

void start_console_text(ConsoleText& console, const char* command_line)
{
    // Forgets the old pointers without deleting them, so a console in use has to be freed first.
    console = {};
    console.text = new Fl_Text_Buffer(0, BUFFER_GAP);
    console.style = new Fl_Text_Buffer(0, BUFFER_GAP);
    // Nothing is edited by the user: undo would only hold on to dropped text.
    console.text->canUndo(0);
    console.style->canUndo(0);
    replace_styled(console, 0, 0, std::string(command_line) + "\n", STYLE_COMMAND);
    console.note_start = console.text->length();
    console.output_start = console.note_start;
    console.current_start = console.note_start;
}

void free_console_text(ConsoleText& console)
{
    delete console.text;
    delete console.style;
    console = {};
}

void add_console_output(ConsoleText& console, const ScreenUpdate& update)
{
    replace_styled(console, console.current_start, console.text->length(), update.finished + update.current,
                   STYLE_OUTPUT);
    // Moves past the finished part only, so the next batch replaces the current line. Trimming
    // measures by these values and has to come after them.
    console.current_start += static_cast<int>(update.finished.size());
    console.output_lines += update.finished_lines;
    trim_scrollback(console);
}

void add_console_ending(ConsoleText& console, const char* ending)
{
    // current_start is left alone, so output added after the ending would replace it.
    const bool line_open = console.text->length() > console.current_start;
    std::string text = line_open ? "\n" : "";
    text += ending;
    replace_styled(console, console.text->length(), console.text->length(), text, STYLE_NOTE);
}

std::string last_output_lines(const ConsoleText& console, std::size_t lines, std::size_t width)
{
    char* all = console.text->text_range(console.output_start, console.text->length());
    const std::string output = all;
    free(all);
    std::vector<std::string> kept;
    std::size_t end = output.size();
    while (end > 0 && kept.size() < lines) {
        // Walks backwards, with `end` at the feed that closes the line. Lines "a", "" and "b" give
        // b, then a; the loop below restores their order.
        const std::size_t feed = output.rfind('\n', end - 1);
        const std::size_t start = feed == std::string::npos ? 0 : feed + 1;
        std::string line = output.substr(start, end - start);
        if (!line.empty()) {
            line.resize(utf8_cut(line, width));
            kept.push_back(line);
        }
        end = feed == std::string::npos ? 0 : feed;
    }
    std::string result;
    for (auto line = kept.rbegin(); line != kept.rend(); ++line) {
        result += *line + "\n";
    }
    return result;
}
