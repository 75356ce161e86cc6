// The console's terminal screen: what a tool's output shows, with the
// command line first and the ending last, and the scrollback's bounds.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "host/console/terminal_library.h"
#include "host/console/terminal_screen.h"
#include "host/console/terminal_words.h"

namespace {

constexpr int ROWS = 5;
constexpr int COLUMNS = 20;
const std::string COMMAND = "Kestrilon -1 \"Libs:\"";

class Screen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(load_terminal_library());
        start_terminal_screen(screen, ROWS, COLUMNS, COMMAND);
    }
    void TearDown() override { free_terminal_screen(screen); }

    std::string row_text(std::size_t row)
    {
        return terminal_text(screen, {row, 0, row, INT_MAX});
    }

    TerminalScreen screen;
};

std::string repeated(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += text;
    }
    return all;
}

struct OutputCase {
    const char* name;
    std::vector<std::string> batches;   // as the reads deliver them
    std::string shown;                  // the output's text below the command line
};

void PrintTo(const OutputCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScreenOutput : public Screen, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(ScreenOutput, ShowsThis)
{
    for (const std::string& batch : GetParam().batches) {
        feed_terminal(screen, batch);
    }
    EXPECT_EQ(all_terminal_text(screen), COMMAND + "\n" + GetParam().shown);
}

const OutputCase output_cases[] = {
    {"Lines", {"one\r\ntwo\r\nthr"}, "one\ntwo\nthr"},
    {"CarriageReturnOverwrites", {"10%\r20%\r3"}, "30%"},
    {"EraseToTheEndOfTheLine", {"ABCDEF\r\x1B[KX"}, "X"},
    {"Backspace", {"abc\b\bX"}, "aXc"},
    {"Tab", {"a\tb"}, "a       b"},
    {"CursorAddressing", {"\x1B[4;3HX\x1B[2;1HY"}, "Y\n\n  X"},
    // A line that wraps is one line, however it wraps; one that fills its
    // row and then ends is not.
    {"AWrappedLineIsOneLine", {std::string(25, 'a')}, std::string(25, 'a')},
    {"ALineLongerThanTheScreenIsOneLine", {std::string(150, 'a')}, std::string(150, 'a')},
    {"WrappedBetweenReads", {std::string(20, 'a'), "bb"}, std::string(20, 'a') + "bb"},
    {"SpacesWhereItWrapsAreKept", {std::string(19, 'a') + "  b"}, std::string(19, 'a') + "  b"},
    {"AWideCharacterThatDidNotFitLeavesNoGap", {std::string(19, 'a') + "\xE4\xB8\xAD"},
     std::string(19, 'a') + "\xE4\xB8\xAD"},
    {"AFullRowThatEndsIsALineOfItsOwn", {std::string(20, 'a') + "\r\nb"}, std::string(20, 'a') + "\nb"},
    {"AnEraseEndsTheWrappedLine", {std::string(25, 'a') + "\x1B[2;5H\x1B[K"}, "aaaa\naaaaa"},
    {"AnInsertedRowMovesTheWrappedLine", {"\x1B[2;1H" + std::string(25, 'a') + "\x1B[2;1H\x1B[L"},
     "\n" + std::string(25, 'a')},
    {"TheAlternateScreenKeepsTheMainOnesLines", {std::string(25, 'a') + "\x1B[?1049h" + std::string(25, 'b') + "\x1B[?1049l"},
     std::string(25, 'a')},
    {"SequenceSplitOverReads", {"a\x1B[3", "1mb"}, "ab"},
    {"Utf8SplitOverReads", {"M\xC3", "\xBCll"}, "M\xC3\xBCll"},
    {"Latin1BecomesUtf8", {"M\xFCll \xA9"}, "M\xC3\xBCll \xC2\xA9"},
    {"BrokenUtf8IsLatin1", {"\xC3("}, "\xC3\x83("},
    {"OneByteControlSequence", {"a\x9B" "31mb"}, "ab"},
    {"EncodedControlSequence", {"a\xC2\x9B" "31mb"}, "ab"},
    {"DeviceControlStringSwallowed", {"a\x1BP+q544e\x1B\\b"}, "ab"},
    {"ApplicationProgramPrivacyAndStartStringsSwallowed", {"a\x1B_x\x1B\\b\x1B^y\x1B\\c\x1BXz\x1B\\d"}, "abcd"},
    {"StringSplitOverReads", {"a\x1B", "_x", "y\x1B", "\\b\x9F" "z\x9C" "c"}, "abc"},
    {"ASequenceWithTooManyParametersIsLeftOut", {"a\x1B[" + std::string(60, ';') + "31mb\x1B[1;2;3;4;5;6;7;8;9;0;1;2;3;4;5;6mc"}, "abc"},
    {"AControlInsideASequenceActs", {"ab\x1B[1\b;31mc"}, "ac"},
    {"AControlAfterAnEscapeKeepsTheSequence", {"a\x1B\x07[" + std::string(30, ';') + "mb"}, "ab"},
    {"RepeatWritesTheLastCharacterAgain", {"ab\x1B[3bc\xE4\xB8\xAD\x1B[b"}, "abbbbc\xE4\xB8\xAD\xE4\xB8\xAD"},
    {"RepeatCountsItsFirstParameter", {"a\x1B[2:7;9bc"}, "aaac"},
    {"RepeatAfterReadsStillRepeats", {"a", "\x1B[", "2bc"}, "aaac"},
    // As xterm: a control function or character between the character and
    // REP, or another REP, leaves nothing to repeat.
    {"RepeatAfterAControlFunctionRepeatsNothing",
     {"a\x1B[C\x1B[2b\r\nb\x1B[1m\x1B[2b\r\nc\x07\x1B[2b\r\nd\x1B_x\x1B\\\x1B[2b"}, "a\nb\nc\nd"},
    {"RepeatAfterARepeatRepeatsNothing", {"a\x1B[2b\x1B[2bz"}, "aaaz"},
    // DECRC and leaving the alternate screen bring back the character sets
    // that DECSC and entering it saved: q is a line in DEC's line drawing set.
    {"RestoringTheCursorRestoresTheDesignatedSet", {"a\x1B(0\x1B" "7\x1B(Bq\x1B" "8q"}, "a\xE2\x94\x80"},
    {"RestoringTheCursorRestoresTheShiftedSet", {"\x1B)0\x0E\x1B" "7\x0Fq\x1B" "8qx"}, "\xE2\x94\x80\xE2\x94\x82"},
    {"LeavingTheAlternateScreenRestoresTheSets", {"\x1B(0\x1B[?1049h\x1B(B\x1B[?1049lq"}, "\xE2\x94\x80"},
    // Concealed text is still text.
    {"ConcealedTextIsCopied", {"\x1B[8msecret\x1B[28m shown"}, "secret shown"},
    // Scroll left and right, within the scroll region and the margins, the
    // cursor staying where it was (X is written there after).
    {"ScrollLeft", {"\x1B[2;1Habcdef\x1B[3;1Hghijkl\x1B[2;3r\x1B[2;2H\x1B[2 @X"}, "cXef\nijkl"},
    {"ScrollRight", {"\x1B[2;1Habcdef\x1B[3;1Hghijkl\x1B[2;3r\x1B[2;2H\x1B[2 AX"}, " Xabcdef\n  ghijkl"},
    {"ScrollLeftWithinTheMargins", {"\x1B[2;1Habcdefgh\x1B[2;3r\x1B[?69h\x1B[3;6s\x1B[2;4H\x1B[ @"}, "abdef gh"},
    {"ScrollLeftInOriginMode", {"\x1B[2;1Habcdef\x1B[2;3r\x1B[?6h\x1B[1;3H\x1B[ @X"}, "bcXef"},
    {"ScrollWithTheCursorOutsideTheRegionMovesNothing", {"\x1B[2;1Habcdef\x1B[2;3r\x1B[4;1H\x1B[2 @"}, "abcdef"},
    {"TitleSwallowed", {"\x1B]0;title\x07text"}, "text"},
    {"WideCharacterTakesTwoCells", {"\xE4\xB8\xAD" "x\r\n" "abc"}, "\xE4\xB8\xAD" "x\nabc"},
    {"CombiningMarkOnItsBase", {"e\xCC\x81x"}, "e\xCC\x81x"},
    {"AlternateScreenLeavesTheMainOne", {"main\r\n\x1B[?1049hfull screen\x1B[?1049l"}, "main"},
    {"InsertAndDeleteCharacters", {"abcdef\r\x1B[2@\x1B[4G\x1B[P"}, "  acdef"},
    // Wide combining marks, 12 of them (24 columns joined to one character,
    // which libvterm wrote past the row for) on a 20-column screen.
    {"KanaSoundMarksAreShownAsTheirSpacingForms", {"a" + repeated("\xE3\x82\x99", 6) + repeated("\xE3\x82\x9A", 6)},
     "a" + repeated("\xE3\x82\x9B", 6) + repeated("\xE3\x82\x9C", 6)},
    {"IdeographicToneMarksAreShownReplaced", {"\xE4\xB8\xAD" + repeated("\xE3\x80\xAC", 12)},
     "\xE4\xB8\xAD" + repeated("\xEF\xBF\xBD", 12)},
};

INSTANTIATE_TEST_SUITE_P(Terminal, ScreenOutput, ::testing::ValuesIn(output_cases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The rows of output written, from the command line's to the cursor's,
// those dropped from the scrollback too.
std::size_t rows_written(const TerminalScreen& screen)
{
    const std::size_t screen_top = terminal_row_count(screen) - static_cast<std::size_t>(screen.rows);
    return screen.pinned.size() + screen.dropped + screen.scrollback.size() + (terminal_cursor_row(screen) - screen_top)
           - 1;
}

std::size_t cells_written(const TerminalScreen& screen)
{
    return rows_written(screen) * static_cast<std::size_t>(screen.columns)
           + static_cast<std::size_t>(terminal_cursor_column(screen));
}

struct RepeatCase {
    const char* name;
    std::string request;     // REP for 65535
    std::string character;   // written, then repeated
    std::string cell;        // what each cell it fills shows
    std::size_t width;       // the cells that each repeat takes
};

void PrintTo(const RepeatCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScreenRepeat : public Screen, public ::testing::WithParamInterface<RepeatCase> {};

// 35 repeats of 65535 in one write (a stack overflow in libvterm before):
// each fills at most a screen, and the rows show the character alone.
TEST_P(ScreenRepeat, FillsAtMostAScreenEach)
{
    const RepeatCase& c = GetParam();
    feed_terminal(screen, c.character + repeated(c.request, 35) + "\r\nend");
    EXPECT_EQ(row_text(terminal_cursor_row(screen)), "end");
    const std::size_t last_filled = terminal_cursor_row(screen) - 1;
    ASSERT_GE(last_filled, 1u);
    for (std::size_t row = 1; row < last_filled; ++row) {
        ASSERT_EQ(row_text(row), repeated(c.cell, COLUMNS / static_cast<int>(c.width))) << "row " << row;
    }
    const std::string last = row_text(last_filled);
    EXPECT_FALSE(last.empty());
    EXPECT_EQ(last, repeated(c.cell, static_cast<int>(last.size() / c.cell.size())));
    EXPECT_LE(rows_written(screen), 36u * ROWS + 1);
}

const std::string REPEAT = "\x1B[65535b";

const RepeatCase repeat_cases[] = {
    {"Narrow", REPEAT, "x", "x", 1},
    {"Wide", REPEAT, "\xE4\xB8\xAD", "\xE4\xB8\xAD", 2},
    {"Latin1", REPEAT, "\xFC", "\xC3\xBC", 1},
};

INSTANTIATE_TEST_SUITE_P(Terminal, ScreenRepeat, ::testing::ValuesIn(repeat_cases),
                         [](const auto& tested) { return std::string(tested.param.name); });

struct MarkStart {
    std::string written;
    std::string shown;   // the row's start
};

// Marks repeated join the cell they follow (alone at the row's start they
// are dropped), also when a delete stands inside the request (libvterm
// took that for a request of its own, and repeated a lone mark for ever).
TEST(ScreenMarks, RepeatedCombiningMarksStayOnTheirCell)
{
    ASSERT_TRUE(load_terminal_library());
    const MarkStart starts[] = {{"e\xCC\x81", "e\xCC\x81"}, {"\xCC\x81", ""}};
    for (const std::string& request : {REPEAT, std::string("\x1B\x7F[65535b")}) {
        for (const MarkStart& start : starts) {
            SCOPED_TRACE(start.written.size() + request.size());
            TerminalScreen screen;
            start_terminal_screen(screen, ROWS, COLUMNS, COMMAND);
            feed_terminal(screen, start.written + repeated(request, 35) + "x");
            const std::string shown = terminal_text(screen, {1, 0, 1, INT_MAX});
            EXPECT_EQ(shown.substr(0, start.shown.size()), start.shown);
            EXPECT_EQ(shown.back(), 'x');
            EXPECT_LE(shown.size(), std::size_t{1 + 2 * (CELL_CHARACTERS - 1) + 1});
            EXPECT_EQ(terminal_cursor_row(screen), 1u);
            free_terminal_screen(screen);
        }
    }
}

// A flood of repeats on a large screen writes as many cells as a few times
// its bytes would, the same however the reads part it.
TEST(ScreenBounds, AFloodOfRepeatsCostsWhatTextWould)
{
    ASSERT_TRUE(load_terminal_library());
    constexpr int rows = 200;
    constexpr int columns = 500;
    const std::string flood = repeated("x" + REPEAT, 10000);
    std::vector<std::size_t> written;
    for (const std::size_t batch : {flood.size(), std::size_t{7}}) {
        TerminalScreen screen;
        start_terminal_screen(screen, rows, columns, COMMAND);
        for (std::size_t at = 0; at < flood.size(); at += batch) {
            feed_terminal(screen, std::string_view(flood).substr(at, batch));
        }
        written.push_back(cells_written(screen));
        free_terminal_screen(screen);
    }
    EXPECT_EQ(written[0], written[1]);
    EXPECT_GE(written[0], flood.size());
    EXPECT_LE(written[0], (1 + REPEAT_PER_BYTE) * flood.size() + rows * columns);
}

TEST_F(Screen, ColoursAndBoldAreKeptForTheirCells)
{
    feed_terminal(screen, "\x1B[31mr\x1B[1;38;5;21mb\x1B[0mp");
    std::vector<ShownCell> cells;
    terminal_row(screen, 1, cells);
    ASSERT_GE(cells.size(), 3u);
    EXPECT_EQ(cells[0].style.flags & (STYLE_DEFAULT_FG | STYLE_BOLD), 0);
    EXPECT_GT(cells[0].style.fg >> 16, 0x80u) << std::hex << cells[0].style.fg;
    EXPECT_EQ(cells[0].style.fg & 0xFFFF, 0u) << std::hex << cells[0].style.fg;
    EXPECT_EQ(cells[1].style.fg, 0x0000FFu) << std::hex << cells[1].style.fg;
    EXPECT_NE(cells[1].style.flags & STYLE_BOLD, 0);
    EXPECT_EQ(cells[2].style.flags & (STYLE_DEFAULT_FG | STYLE_DEFAULT_BG), STYLE_DEFAULT_FG | STYLE_DEFAULT_BG);
}

TEST_F(Screen, KeepsTheLastTenThousandRowsAndTheCommandLine)
{
    std::string output;
    for (int line = 0; line < 20005; ++line) {
        output += "line " + std::to_string(line) + "\r\n";
    }
    feed_terminal(screen, output);
    // 1 + 20005 rows written and the cursor's empty one, 5 on the screen:
    // 20002 scrolled off, the command line's row kept among them.
    EXPECT_EQ(screen.scrollback.size(), CONSOLE_SCROLLBACK_LINES);
    EXPECT_EQ(screen.dropped, 20001 - CONSOLE_SCROLLBACK_LINES);
    EXPECT_EQ(row_text(0), COMMAND);
    EXPECT_EQ(row_text(1), "(10001 earlier lines of output dropped)");
    EXPECT_EQ(row_text(2), "line 10001");
    EXPECT_EQ(last_output_lines(screen, 2, 200), "line 20003\nline 20004\n");
}

TEST(ScreenBounds, WideRowsAreKeptToTheCellBound)
{
    ASSERT_TRUE(load_terminal_library());
    TerminalScreen screen;
    start_terminal_screen(screen, ROWS, 300, COMMAND);
    const std::string row(300, 'x');
    for (int line = 0; line < 8000; ++line) {
        feed_terminal(screen, row);
    }
    EXPECT_LE(screen.scrollback_cells, CONSOLE_SCROLLBACK_CELLS);
    EXPECT_EQ(screen.scrollback.size(), CONSOLE_SCROLLBACK_CELLS / 300);
    free_terminal_screen(screen);
}

TEST_F(Screen, TheEndingHasARowOfItsOwnOnTheMainScreen)
{
    feed_terminal(screen, "done\r\nhalf\x1B[?1049h\x1B[31mfull screen");
    show_terminal_ending(screen, "Kestrilon: ended");
    EXPECT_EQ(all_terminal_text(screen), COMMAND + "\ndone\nhalf\nKestrilon: ended");
    EXPECT_FALSE(screen.cursor_visible);
}

TEST_F(Screen, ALongEndingScrollsTheCommandLineIntoItsPinnedPlace)
{
    show_terminal_ending(screen, "one\ntwo\nthree\nfour\nfive\nsix\nseven");
    EXPECT_EQ(all_terminal_text(screen), COMMAND + "\none\ntwo\nthree\nfour\nfive\nsix\nseven");
    EXPECT_EQ(screen.pinned.size(), 1u);
}

TEST(ScreenHeader, ControlsInTheCommandLineAreShownNotObeyed)
{
    ASSERT_TRUE(load_terminal_library());
    TerminalScreen screen;
    start_terminal_screen(screen, ROWS, 40, "Kestrilon \"a\x1B[2Jb\"");
    EXPECT_EQ(all_terminal_text(screen), "Kestrilon \"a^[[2Jb\"");
    free_terminal_screen(screen);
}

TEST_F(Screen, TheLastOutputLinesLeaveOutTheCommandLineAndEmptyRows)
{
    feed_terminal(screen, "first\r\n\r\n" + std::string(30, 'w') + "\r\n" + std::string(90, 'x'));
    // The wrapped lines whole, also the one whose start scrolled off the screen.
    EXPECT_EQ(last_output_lines(screen, 5, 200), "first\n" + std::string(30, 'w') + "\n" + std::string(90, 'x') + "\n");
    EXPECT_EQ(last_output_lines(screen, 2, 4), "wwww\nxxxx\n");
}

TEST_F(Screen, AnswersTheToolsQuestionsToItsTerminal)
{
    feed_terminal(screen, "ab\x1B[6n");
    EXPECT_EQ(screen.answer, "\x1B[2;3R");
}

struct StatusRequestCase {
    const char* name;
    std::vector<std::string> batches;
    std::string answer;
};

void PrintTo(const StatusRequestCase& c, std::ostream* os)
{
    *os << c.name;
}

class StatusRequest : public Screen, public ::testing::WithParamInterface<StatusRequestCase> {};

// A status request for a setting the terminal does not report is answered
// as unknown (it crashed the console before), the others as they stand.
TEST_P(StatusRequest, IsAnswered)
{
    for (const std::string& batch : GetParam().batches) {
        feed_terminal(screen, batch);
    }
    EXPECT_EQ(screen.answer, GetParam().answer);
    feed_terminal(screen, "after");
    EXPECT_EQ(row_text(1), "after");
}

const StatusRequestCase status_request_cases[] = {
    {"Colours", {"\x1BP$qm\x1B\\"}, "\x1BP1$rm\x1B\\"},
    {"ScrollRegion", {"\x1BP$qr\x1B\\"}, "\x1BP1$r1;5r\x1B\\"},
    {"CursorStyle", {"\x1BP$q q\x1B\\"}, "\x1BP1$r1 q\x1B\\"},
    {"UnknownSetting", {"\x1BP$qx\x1B\\"}, "\x1BP0$r\x1B\\"},
    {"LongUnknownSetting", {"\x1BP$q544e\x1B\\"}, "\x1BP0$r\x1B\\"},
    {"ASettingWithMoreAfterIt", {"\x1BP$qm" + std::string(40, 'm') + "\x1B\\"}, "\x1BP0$r\x1B\\"},
    {"SplitOverReads", {"\x1BP$", "qx", "\x1B", "\\"}, "\x1BP0$r\x1B\\"},
    {"EightBitControls", {"\x90$qxy\x9C"}, "\x1BP0$r\x1B\\"},
    {"EndedByBell", {"\x1BP$qx\x07"}, "\x1BP0$r\x1B\\"},
    {"EndedByAnotherSequence", {"\x1BP$qx\x1B[m"}, "\x1BP0$r\x1B\\"},
    {"Cancelled", {"\x1BP$qx\x18"}, ""},
    {"OtherDeviceStringsAreLeftOut", {"\x1BP+q544e\x1B\\"}, ""},
};

INSTANTIATE_TEST_SUITE_P(Terminal, StatusRequest, ::testing::ValuesIn(status_request_cases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The reports programs ask for, answered as xterm answers them where
// libvterm 0.1.4 answers otherwise or not at all, in the order asked.
const StatusRequestCase report_cases[] = {
    {"PrimaryDeviceAttributes", {"\x1B[c\x1B[0c"}, "\x1B[?64;6;21;22c\x1B[?64;6;21;22c"},
    {"SecondaryDeviceAttributes", {"\x1B[>c\x1B[>0c"}, "\x1B[>41;277;0c\x1B[>41;277;0c"},
    {"TertiaryDeviceAttributes", {"\x1B[=c"}, "\x1BP!|00000000\x1B\\"},
    {"DeviceAttributesWithAnotherParameterAreNoRequest", {"\x1B[1c\x1B[>1c\x1B[=1c"}, ""},
    {"CursorPositionInOriginModeCountsFromTheRegion", {"\x1B[3;5r\x1B[?6h\x1B[2;4H\x1B[6n"}, "\x1B[2;4R"},
    {"CursorPositionInOriginModeCountsFromTheMargins", {"\x1B[?69h\x1B[3;5r\x1B[4;10s\x1B[?6h\x1B[2;3H\x1B[6n\x1B[?6n"},
     "\x1B[2;3R\x1B[?2;3;1R"},
    {"CursorPositionOutsideOriginModeCountsFromTheCorner", {"\x1B[3;5r\x1B[4;2H\x1B[6n\x1B[?6n"}, "\x1B[4;2R\x1B[?4;2;1R"},
    {"AnswersComeInTheOrderAsked", {"ab\x1B[6n\x1B[c\x1B[5n\x1B[>c\x1BP$qm\x1B\\"},
     "\x1B[2;3R\x1B[?64;6;21;22c\x1B[0n\x1B[>41;277;0c\x1BP1$rm\x1B\\"},
    {"ARequestSplitOverReads", {"\x1B", "[", "6", "n"}, "\x1B[2;1R"},
    {"ApplicationKeypadReported", {"\x1B=\x1B[?66$p\x1B>\x1B[?66$p\x1B[?66h\x1B[?66$p"},
     "\x1B[?66;1$y\x1B[?66;2$y\x1B[?66;1$y"},
    {"TextAndBackgroundColours", {"\x1B]10;?\x07\x1B]11;?\x1B\\\x1B]12;?\x07"},
     "\x1B]10;rgb:0000/0000/0000\x07\x1B]11;rgb:ffff/ffff/ffff\x1B\\"},
    {"ColoursOfAReverseScreen", {"\x1B[?5h\x1B]1", "0;?\x07\x1B]11;?\x07"},
     "\x1B]10;rgb:ffff/ffff/ffff\x07\x1B]11;rgb:0000/0000/0000\x07"},
    {"AColourQueryCancelledIsNoRequest", {"\x1B]11;?\x18\x1B]10;?\x1B[m"}, ""},
    {"AResetLeavesTheKeypadNumeric", {"\x1B=\x1B[!p\x1B[?66$p"}, "\x1B[?66;2$y"},
};

class Report : public Screen, public ::testing::WithParamInterface<StatusRequestCase> {};

TEST_P(Report, IsAnsweredAsXtermAnswers)
{
    for (const std::string& batch : GetParam().batches) {
        feed_terminal(screen, batch);
    }
    EXPECT_EQ(screen.answer, GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(Terminal, Report, ::testing::ValuesIn(report_cases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The keys read the keypad's mode: what the tool set last, by any of its
// sequences.
TEST_F(Screen, TheKeypadModeIsKnownForTheKeys)
{
    const std::pair<const char*, bool> steps[] = {
        {"", false}, {"\x1B=", true}, {"\x1B>", false}, {"\x1B[?1;66h", true}, {"\x1B[?66l", false},
        {"\x1B=\x1B[!p", false}, {"\x1B=\x1B" "c", false},
    };
    for (const auto& [output, application] : steps) {
        feed_terminal(screen, output);
        EXPECT_EQ(terminal_application_keypad(screen), application) << output;
    }
    // libvterm's keys follow the mode set by DECNKM too.
    feed_terminal(screen, "\x1B[?66h");
    screen.answer.clear();
    terminal().vterm_keyboard_key(screen.terminal, VTERM_KEY_KP_ENTER, VTERM_MOD_NONE);
    EXPECT_EQ(screen.answer, "\x1BOM");
}

struct StyleCase {
    const char* name;
    std::string output;   // its first two cells are compared
    bool same_colour;     // their text colours are alike
};

void PrintTo(const StyleCase& c, std::ostream* os)
{
    *os << c.name;
}

class BoldColour : public Screen, public ::testing::WithParamInterface<StyleCase> {};

// As xterm: bold brightens the first eight colours only.
TEST_P(BoldColour, Brightens)
{
    feed_terminal(screen, GetParam().output);
    std::vector<ShownCell> cells;
    terminal_row(screen, 1, cells);
    ASSERT_GE(cells.size(), 2u);
    EXPECT_EQ(cells[0].style.flags & STYLE_DEFAULT_FG, 0);
    EXPECT_EQ(cells[0].style.fg == cells[1].style.fg, GetParam().same_colour)
        << std::hex << cells[0].style.fg << " " << cells[1].style.fg;
}

const StyleCase bold_colour_cases[] = {
    {"BoldBlackIsGrey", "\x1B[1;30mA\x1B[0;90mB", true},
    {"BoldRedIsBrightRed", "\x1B[1;31mA\x1B[0;91mB", true},
    {"BoldWhiteIsBrightWhite", "\x1B[1;37mA\x1B[0;97mB", true},
    {"BoldPaletteRedIsBrightRed", "\x1B[1;38;5;1mA\x1B[0;91mB", true},
    {"PlainRedIsRed", "\x1B[31mA\x1B[0;91mB", false},
    {"BoldBrightRedIsUnchanged", "\x1B[1;91mA\x1B[0;91mB", true},
    {"BoldPaletteColourIsUnchanged", "\x1B[1;38;5;100mA\x1B[0;38;5;100mB", true},
    {"BoldTrueColourIsUnchanged", "\x1B[1;38;2;200;0;0mA\x1B[0;38;2;200;0;0mB", true},
};

INSTANTIATE_TEST_SUITE_P(Terminal, BoldColour, ::testing::ValuesIn(bold_colour_cases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A reverse screen swaps the console's own colours, which the view draws,
// and leaves a cell's own colours as they are; SGR 7 swaps a cell's two.
TEST_F(Screen, AReverseScreenSwapsOnlyTheOwnColours)
{
    feed_terminal(screen, "\x1B[?5hd\x1B[31mr\x1B[0;7mv\x1B[31mw");
    EXPECT_TRUE(screen.reverse);
    std::vector<ShownCell> cells;
    terminal_row(screen, 1, cells);
    ASSERT_GE(cells.size(), 4u);
    constexpr std::uint8_t OWN = STYLE_DEFAULT_FG | STYLE_DEFAULT_BG;
    EXPECT_EQ(cells[0].style.flags & OWN, OWN);
    EXPECT_EQ(cells[1].style.flags & OWN, STYLE_DEFAULT_BG);
    const std::uint32_t red = cells[1].style.fg;
    EXPECT_GT(red >> 16, 0x80u) << std::hex << red;
    // Reversed on a reverse screen: the own background (black) on the own text colour (white).
    EXPECT_EQ(cells[2].style.flags & OWN, 0);
    EXPECT_EQ(cells[2].style.fg, 0x000000u) << std::hex << cells[2].style.fg;
    EXPECT_EQ(cells[2].style.bg, 0xFFFFFFu) << std::hex << cells[2].style.bg;
    EXPECT_EQ(cells[3].style.fg, 0x000000u) << std::hex << cells[3].style.fg;
    EXPECT_EQ(cells[3].style.bg, red) << std::hex << cells[3].style.bg;
    feed_terminal(screen, "\x1B[?5l");
    EXPECT_FALSE(screen.reverse);
}

// SGR 8 conceals until SGR 28 or 0; a colour numbered 8 conceals nothing,
// nor do the fonts, which xterm ignores; blinking is kept for the view.
TEST_F(Screen, ConcealedAndBlinkingCellsAreMarked)
{
    feed_terminal(screen, "\x1B[8ma\x1B[28mb\x1B[8mc\x1B[0md\x1B[38;5;8;48;2;8;8;8me\x1B[0;11mf\x1B[8;10mg\x1B[0;5mh\x1B[25mi");
    std::vector<ShownCell> cells;
    terminal_row(screen, 1, cells);
    ASSERT_GE(cells.size(), 9u);
    const bool concealed[] = {true, false, true, false, false, false, true, false, false};
    const bool blinking[] = {false, false, false, false, false, false, false, true, false};
    for (std::size_t i = 0; i < std::size(concealed); ++i) {
        EXPECT_EQ((cells[i].style.flags & STYLE_CONCEALED) != 0, concealed[i]) << "cell " << i;
        EXPECT_EQ((cells[i].style.flags & STYLE_BLINK) != 0, blinking[i]) << "cell " << i;
    }
    // As the rows scroll off into the scrollback, and back.
    feed_terminal(screen, "\r\n\r\n\r\n\r\n\r\n");
    ASSERT_FALSE(screen.scrollback.empty());
    terminal_row(screen, 1, cells);
    ASSERT_GE(cells.size(), 9u);
    EXPECT_NE(cells[0].style.flags & STYLE_CONCEALED, 0);
    EXPECT_NE(cells[7].style.flags & STYLE_BLINK, 0);
    resize_terminal(screen, ROWS + 5, COLUMNS);
    terminal_row(screen, 1, cells);
    ASSERT_GE(cells.size(), 9u);
    EXPECT_NE(cells[0].style.flags & STYLE_CONCEALED, 0);
    EXPECT_EQ(cells[1].style.flags & STYLE_CONCEALED, 0);
    EXPECT_NE(cells[7].style.flags & STYLE_BLINK, 0);
}

struct WordCase {
    const char* name;
    std::string output;
    std::size_t row;   // the cell clicked twice, among the rows shown
    int column;
    std::string word;
};

void PrintTo(const WordCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScreenWord : public Screen, public ::testing::WithParamInterface<WordCase> {};

// A word as a double click takes it: of one class of characters, over the
// rows a line wrapped across, not over a line's end.
TEST_P(ScreenWord, IsSelected)
{
    feed_terminal(screen, GetParam().output);
    const TextSpan span = word_span(screen, GetParam().row, GetParam().column);
    EXPECT_EQ(terminal_text(screen, span), GetParam().word);
}

const WordCase word_cases[] = {
    {"LettersAndDigits", "say hello_42 now", 1, 6, "hello_42"},
    {"SignsPartWords", "a path/to/file.txt", 1, 10, "file"},
    {"EachSignIsAClassOfItsOwn", "x -- y", 1, 2, "--"},
    {"Blanks", "a    b", 1, 3, "    "},
    {"AccentedLetters", "ein M\xC3\xBCller da", 1, 6, "M\xC3\xBCller"},
    {"WideCharacters", "\xE4\xB8\xAD\xE6\x96\x87 x", 1, 1, "\xE4\xB8\xAD\xE6\x96\x87"},
    {"AcrossTheWrap", std::string(17, '-') + "wrapped", 2, 1, "wrapped"},
    {"NotAcrossALineEnd", std::string(17, '-') + "end\r\nnext", 1, 18, "end"},
};

INSTANTIATE_TEST_SUITE_P(Terminal, ScreenWord, ::testing::ValuesIn(word_cases),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(Screen, ALineIsAllTheRowsItWrappedOver)
{
    feed_terminal(screen, "before\r\n" + std::string(45, 'l') + "\r\nafter");
    const TextSpan span = line_span(screen, 3);
    EXPECT_EQ(span.first_row, 2u);
    EXPECT_EQ(span.last_row, 4u);
    EXPECT_EQ(terminal_text(screen, span), std::string(45, 'l'));
}

TEST_F(Screen, ATallerScreenTakesItsRowsBack)
{
    feed_terminal(screen, "1\r\n2\r\n3\r\n4\r\n5\r\n" + std::string(45, '6'));
    const std::string before = all_terminal_text(screen);
    ASSERT_EQ(before, COMMAND + "\n1\n2\n3\n4\n5\n" + std::string(45, '6'));
    resize_terminal(screen, ROWS + 3, COLUMNS);
    EXPECT_EQ(all_terminal_text(screen), before);
    EXPECT_TRUE(screen.scrollback.empty());
}

struct ResizeCase {
    const char* name;
    std::string before;   // written before the console's new size
    int rows;
    int columns;
    std::string after;    // written at the new size
    std::string shown;    // the whole text
};

void PrintTo(const ResizeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScreenResize : public Screen, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ScreenResize, KeepsTheRowsAndTheCursorOnTheScreen)
{
    const ResizeCase& c = GetParam();
    feed_terminal(screen, c.before);
    resize_terminal(screen, c.rows, c.columns);
    EXPECT_LT(terminal_cursor_row(screen), terminal_row_count(screen));
    EXPECT_GE(terminal_cursor_row(screen), terminal_row_count(screen) - static_cast<std::size_t>(c.rows));
    feed_terminal(screen, c.after);
    EXPECT_EQ(all_terminal_text(screen), c.shown);
}

const std::string FULL_ROW(COLUMNS, 'E');

// A shorter screen pushes rows off its top; with the cursor on one of them
// (libvterm 0.1.4 put it above the screen: the character went outside it,
// in insert mode it crashed) it goes to the top row.
const ResizeCase resize_cases[] = {
    {"TheCursorAboveTheRowsPushedOff", "1\r\n2\r\n3\r\n4\x1B[H", ROWS - 2, COLUMNS, "y",
     COMMAND + "\n1\ny\n3\n4"},
    {"InsertModeAndScreenAlignment", "\x1B[4h\x1B#8", ROWS - 2, COLUMNS, "y",
     FULL_ROW + "\n" + FULL_ROW + "\ny" + FULL_ROW.substr(1) + "\n" + FULL_ROW + "\n" + FULL_ROW},
    {"InsertModeAlignmentAndOneRow", "\x1B[4h\x1B#8\x1B[3;5H", 1, 8, "y",
     FULL_ROW + "\n" + FULL_ROW + "\n" + FULL_ROW + "\n" + FULL_ROW + "\nEEEEyEEE"},
    // A cursor saved further down or right than the smaller screen reaches
    // is restored to its edge (libvterm 0.1.4 wrote outside the screen).
    {"ASavedCursorBelowTheScreen", "\x1B[5;3H\x1B" "7\x1B[H", ROWS - 2, COLUMNS, "\x1B" "8y", COMMAND + "\n\n  y"},
    {"ASavedCursorRightOfTheScreen", "\x1B[2;18H\x1B" "7\x1B[H", ROWS, 10, "\x1B" "8y", "Kestrilon\n         y"},
};

INSTANTIATE_TEST_SUITE_P(Terminal, ScreenResize, ::testing::ValuesIn(resize_cases),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
