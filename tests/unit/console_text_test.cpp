// The console window's text: the command line first, output with its line
// being written, a bounded scrollback that says what it dropped, the ending.
#include <gtest/gtest.h>

#include <FL/Fl_Text_Buffer.H>

#include <cstdlib>
#include <string>

#include "host/dos/console/console_text.h"

namespace {

std::string all_text(const ConsoleText& console)
{
    // Fl_Text_Buffer::text() returns a malloc'ed copy that the caller owns, so it is copied into a
    // string and released with free, not delete.
    char* text = console.text->text();
    std::string copy = text;
    std::free(text);
    return copy;
}

// The style buffer holds one style character for each byte of the text, so positions in both
// strings correspond.
std::string all_styles(const ConsoleText& console)
{
    char* text = console.style->text();
    std::string copy = text;
    std::free(text);
    return copy;
}

// The line count is taken as given, so callers must pass the number of line feeds in finished; the
// dropped-lines arithmetic depends on it.
ScreenUpdate output(const std::string& finished, std::size_t lines, const std::string& current)
{
    ScreenUpdate update;
    update.finished = finished;
    update.finished_lines = lines;
    update.current = current;
    return update;
}

class ConsoleTextTest : public ::testing::Test {
protected:
    void SetUp() override { start_console_text(console_, "Kestrilon -1 \"Libs:\""); }
    void TearDown() override { free_console_text(console_); }
    ConsoleText console_;
};

TEST_F(ConsoleTextTest, TheCommandLineComesFirstInItsOwnStyle)
{
    add_console_output(console_, output("one\n", 1, "tw"));
    EXPECT_EQ(all_text(console_), "Kestrilon -1 \"Libs:\"\none\ntw");
    // The command is 20 characters plus its line feed, which has the command style too, making 21;
    // "one\ntw" makes the other 6.
    EXPECT_EQ(all_styles(console_), std::string(21, STYLE_COMMAND) + std::string(6, STYLE_OUTPUT));
}

TEST_F(ConsoleTextTest, TheLineBeingWrittenIsReplaced)
{
    add_console_output(console_, output("", 0, "10%"));
    add_console_output(console_, output("", 0, "20%"));
    // The finished line takes the place of the 20% shown before it instead of following it, and
    // the empty current line leaves nothing after it.
    add_console_output(console_, output("100%\n", 1, ""));
    EXPECT_EQ(all_text(console_), "Kestrilon -1 \"Libs:\"\n100%\n");
}

TEST_F(ConsoleTextTest, TheEndingFollowsOnALineOfItsOwn)
{
    add_console_output(console_, output("done\n", 1, "no line feed"));
    // The current line has no line feed yet, so the ending must supply one before its own text.
    add_console_ending(console_, "Kestrilon: ended with return code 5");
    const std::string text = all_text(console_);
    EXPECT_EQ(text, "Kestrilon -1 \"Libs:\"\ndone\nno line feed\nKestrilon: ended with return code 5");
    const std::string styles = all_styles(console_);
    // 35 is the length of the ending text, which has to change with it.
    EXPECT_EQ(styles.substr(styles.size() - 35), std::string(35, STYLE_NOTE));
}

TEST_F(ConsoleTextTest, ScrollbackKeepsTheNewestLinesAndSaysHowManyWentOut)
{
    const std::size_t total = 3 * CONSOLE_SCROLLBACK_LINES;
    std::size_t written = 0;
    // Whole batches of 100 are written, so the checks against total hold only while total is a
    // multiple of 100.
    while (written < total) {
        std::string batch;
        for (int i = 0; i < 100; ++i) {
            batch += "line " + std::to_string(written++) + "\n";
        }
        add_console_output(console_, output(batch, 100, "tail"));
    }
    const std::string text = all_text(console_);
    // rfind with position 0 can match only at the start, which makes this a test for a prefix: the
    // command line survives trimming, and the note follows it directly.
    EXPECT_EQ(text.rfind("Kestrilon -1 \"Libs:\"\n(", 0), 0u);
    // Trimming need not happen at each added line, so up to 1000 lines over the limit are
    // accepted, but never fewer than the limit.
    EXPECT_LE(console_.output_lines, CONSOLE_SCROLLBACK_LINES + 1000);
    EXPECT_GE(console_.output_lines, CONSOLE_SCROLLBACK_LINES);
    EXPECT_EQ(console_.output_lines + console_.dropped_lines, total);
    const std::string note = "(" + std::to_string(console_.dropped_lines) + " earlier lines of output dropped)\n";
    EXPECT_EQ(text.substr(21, note.size()), note);
    const std::string first_kept = "line " + std::to_string(console_.dropped_lines) + "\n";
    EXPECT_EQ(text.substr(21 + note.size(), first_kept.size()), first_kept);
    const std::string last = "line " + std::to_string(total - 1) + "\ntail";
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    // If trimming removed different amounts from the two buffers, all later text would show in
    // shifted styles.
    EXPECT_EQ(console_.style->length(), console_.text->length());
}

TEST_F(ConsoleTextTest, VeryLongLinesAreBoundedByTheirBytes)
{
    const std::string line = std::string(4000, 'x') + "\n";
    // 4000 lines of 4001 bytes come to about 16 million bytes, which forces lines out by size;
    // each of them must still be counted as either kept or dropped.
    for (int i = 0; i < 4000; ++i) {
        add_console_output(console_, output(line, 1, ""));
    }
    EXPECT_LE(static_cast<std::size_t>(console_.text->length()), CONSOLE_SCROLLBACK_BYTES + 1000);
    EXPECT_GT(console_.dropped_lines, 0u);
    EXPECT_EQ(console_.output_lines + console_.dropped_lines, 4000u);
}

// What a failure keeps of the output: its last non-empty lines, the line
// being written among them, each cut without splitting a UTF-8 character.
TEST_F(ConsoleTextTest, TheLastLinesOfOutputAreKeptForAFailure)
{
    // The arguments after the console are the most lines to return and the most bytes of each. The
    // command line is not output, so the result is empty here.
    EXPECT_EQ(last_output_lines(console_, 4, 200), "");
    add_console_output(console_, output("one\ntwo\n\nthree\n", 4, ""));
    // The empty line between two and three is skipped and does not use up one of the four places.
    EXPECT_EQ(last_output_lines(console_, 4, 200), "one\ntwo\nthree\n");
    EXPECT_EQ(last_output_lines(console_, 2, 200), "two\nthree\n");
    // The unfinished line counts as the newest one, pushes "two" out of the last two, and gets a
    // line feed in the result.
    add_console_output(console_, output("", 0, "M\xC3\xBCll and more"));
    EXPECT_EQ(last_output_lines(console_, 2, 200), "three\nM\xC3\xBCll and more\n");
    // A cut at byte 2 would split the two bytes of the u with diaeresis.
    EXPECT_EQ(last_output_lines(console_, 1, 2), "M\n");
    // Three bytes hold M and both bytes of the next character, so here it is kept.
    EXPECT_EQ(last_output_lines(console_, 1, 3), "M\xC3\xBC\n");
}

}  // namespace
