// What the console makes of a tool's terminal output: control characters
// act, escape sequences vanish, UTF-8 stays and other bytes are ISO-8859-1.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host/dos/console/console_screen.h"

namespace {

struct ScreenCase {
    const char* name;
    // Where a batch ends matters: rows with two batches split a line, an escape sequence or a
    // UTF-8 character between reads.
    std::vector<std::string> batches;   // as the reads deliver them
    std::string finished;               // the lines completed
    std::string current;                // the line still being written
};

void PrintTo(const ScreenCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConsoleScreenOutput : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ConsoleScreenOutput, ShowsThis)
{
    const ScreenCase& c = GetParam();
    // Lives across all batches of a row, since it carries the unfinished line and any half-read
    // sequence from one read to the next.
    ConsoleLine screen;
    std::string finished;
    ScreenUpdate update;
    for (const std::string& batch : c.batches) {
        // Emptied for each read, so finished holds only the lines completed by that batch and has
        // to be collected here. The current line is reported whole each time, so the last update
        // is enough for it.
        update = {};
        feed_console(screen, batch, update);
        finished += update.finished;
    }
    EXPECT_EQ(finished, c.finished);
    EXPECT_EQ(update.current, c.current);
}

// A carriage return or backspace only moves the cursor, and a line feed completes the whole line
// wherever the cursor stands: in "abc\b\bX\n" the X replaces b and the c stays. Tabs go to the
// next multiple of 8, so a is followed by 7 blanks and 12345678 by 8. Some literals are split in
// two because a hex escape takes in every hex digit that follows it: "\x9B" "31mb" would otherwise
// be read as one oversized escape.
const ScreenCase screen_cases[] = {
    {"Lines", {"one\ntwo\nthr"}, "one\ntwo\n", "thr"},
    {"CarriageReturnOverwrites", {"10%\r20%\r3"}, "", "30%"},
    {"ProgressLineEnds", {"10%\r", "100%\n"}, "100%\n", ""},
    {"CarriageReturnLineFeed", {"a\r\nb\r\n"}, "a\nb\n", ""},
    {"Backspace", {"abc\b\bX\n"}, "aXc\n", ""},
    {"BackspaceStopsAtTheStart", {"\b\ba\n"}, "a\n", ""},
    {"Tab", {"a\tb\n12345678\tc\n"}, "a       b\n12345678        c\n", ""},
    {"ColourSequencesVanish", {"\x1B[1;31mred\x1B[0m plain\n"}, "red plain\n", ""},
    {"SequenceSplitOverReads", {"a\x1B[3", "2mb\n"}, "ab\n", ""},
    {"EraseLineVanishes", {"old\r\x1B[Knew\n"}, "new\n", ""},
    {"OneByteControlSequenceVanishes", {"a\x9B" "31mb\n"}, "ab\n", ""},
    {"TitleSequenceVanishes", {"\x1B]0;title\x07text\n"}, "text\n", ""},
    {"TwoByteEscapeVanishes", {"\x1B" "7a\x1B(Bb\n"}, "ab\n", ""},
    {"OtherControlsVanish", {"a\x07\x01\x7F" "b\n"}, "ab\n", ""},
    {"Utf8Stays", {"M\xC3\xBCll \xE2\x82\xAC \xF0\x9F\x98\x80\n"}, "M\xC3\xBCll \xE2\x82\xAC \xF0\x9F\x98\x80\n", ""},
    {"Utf8SplitOverReads", {"M\xC3", "\xBCll\n"}, "M\xC3\xBCll\n", ""},
    {"Latin1BecomesUtf8", {"M\xFCll \xA9\n"}, "M\xC3\xBCll \xC2\xA9\n", ""},
    {"BrokenUtf8IsLatin1", {"\xC3(\n"}, "\xC3\x83(\n", ""},
    {"OverlongFormIsLatin1", {"\xC0\xAF\n"}, "\xC3\x80\xC2\xAF\n", ""},
    {"Latin1ControlRangeVanishes", {"a\x85" "b\n"}, "ab\n", ""},
    {"UnicodeCharacterTakesOneColumn", {"\xC3\xBC" "bc\r" "X\n"}, "Xbc\n", ""},
};

std::string case_name(const ::testing::TestParamInfo<ScreenCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Output, ConsoleScreenOutput, ::testing::ValuesIn(screen_cases), case_name);

TEST(ConsoleScreenEnd, AnUnfinishedUtf8SequenceIsShownAsLatin1)
{
    ConsoleLine screen;
    ScreenUpdate update;
    // The byte C3 may be the start of a character whose rest comes with the next read, so it is
    // held back and not yet shown.
    feed_console(screen, "ab\xC3", update);
    EXPECT_EQ(update.current, "ab");
    update = {};
    // With no more reads to come, the held byte is converted on its own, from C3 in ISO-8859-1 to
    // C3 83 in UTF-8.
    end_console_output(screen, update);
    EXPECT_EQ(update.current, "ab\xC3\x83");
}

TEST(ConsoleScreenEnd, AnEndlessLineIsBroken)
{
    ConsoleLine screen;
    ScreenUpdate update;
    // Two full lines and five characters more, without a line feed. Each forced break adds its own
    // line feed and counts in finished_lines like a real one.
    feed_console(screen, std::string(CONSOLE_LINE_CELLS * 2 + 5, 'x'), update);
    EXPECT_EQ(update.finished_lines, 2u);
    EXPECT_EQ(update.finished, std::string(CONSOLE_LINE_CELLS, 'x') + "\n" + std::string(CONSOLE_LINE_CELLS, 'x') + "\n");
    EXPECT_EQ(update.current, "xxxxx");
}

}  // namespace
