// The line parser: the platform shell's word rules, redirections, and the
// lines that run nothing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host/dos/command_line.h"

namespace {

using Words = std::vector<std::string>;

// Holds no leading blank, so a line that needs one before the redirection supplies it. It stands
// above both tables because they build their strings from it during static initialization, which
// follows the order of definition within a file.
const std::string CON = ">CON:0/0/640/250/KestrilonGUI";

// One line with the words expected from it. Cases that leave out the last field expect no output
// redirection, and that includes the lines that run nothing.
struct ParseCase {
    const char* name;
    std::string line;
    Words words;               // empty: the line runs nothing
    TargetKind output = TargetKind::NONE;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.name;
}

class ParseLine : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseLine, GivesTheseWords)
{
    const ParseCase& c = GetParam();
    const CommandLine parsed = parse_command_line(c.line);
    EXPECT_EQ(parsed.words, c.words);
    // Checked for failing lines too: ">NIL:" alone and a line with two output redirections must
    // both report NONE, although a target could be read from them. Input targets are not compared
    // here, only in ParseRedirection.
    EXPECT_EQ(parsed.output.kind, c.output);
    // Ties the error text to the outcome in both directions. For "Kestrilon -a >" no words are
    // expected, so the right side is false and the error must hold text; a line that gives words
    // must leave it empty.
    EXPECT_EQ(parsed.error.empty(), !c.words.empty()) << parsed.error;
}

// Inside quotes an asterisk escapes the next character: a*"b**c gives a"b*c, and *N or *E in
// either case gives a line feed or the byte 1B. Outside quotes it is ordinary, so a*b stays whole.
// Two blanks in a row give no word, but "" gives an empty one.
const ParseCase parse_cases[] = {
    {"SingleRun", "Kestrilon -1 -a -s -f -o -v \"Libs:\" " + CON,
     {"Kestrilon", "-1", "-a", "-s", "-f", "-o", "-v", "Libs:"}, TargetKind::CONSOLE},
    {"PreRunWithTwoBlanks", "Kestrilon -0s .class -0l ClassList -0n CLASS -a -f -m -o -v  -s MUI: " + CON,
     {"Kestrilon", "-0s", ".class", "-0l", "ClassList", "-0n", "CLASS", "-a", "-f", "-m", "-o", "-v", "-s", "MUI:"},
     TargetKind::CONSOLE},
    {"ClassMainLine", "Kestrilon -0s .class -0l ClassList -0n CLASS -a -f -m -o -v \"Sys:Classes\" " + CON,
     {"Kestrilon", "-0s", ".class", "-0l", "ClassList", "-0n", "CLASS", "-a", "-f", "-m", "-o", "-v", "Sys:Classes"},
     TargetKind::CONSOLE},
    {"EmptySuffixGivesNoWord", "Kestrilon -0s  -0l ClassList \"x\" " + CON,
     {"Kestrilon", "-0s", "-0l", "ClassList", "x"}, TargetKind::CONSOLE},
    {"EmptyQuotedDirectoryIsAWord", "Kestrilon -a \"\" " + CON, {"Kestrilon", "-a", ""}, TargetKind::CONSOLE},
    {"QuotedBlanksAndMetacharacters", "Kestrilon \"My Disk:a; b|c>d & $HOME `x` *?\"",
     {"Kestrilon", "My Disk:a; b|c>d & $HOME `x` ?"}},
    {"EscapedQuoteAndAsterisk", "Kestrilon \"Work:a*\"b**c\"", {"Kestrilon", "Work:a\"b*c"}},
    {"LineFeedAndEscapeInQuotes", "Kestrilon \"a*Nb*nc*Ed*e\"", {"Kestrilon", "a\nb\nc\x1B" "d\x1B"}},
    {"RawLineFeedInQuotesIsKept", "Kestrilon \"a\nb\"", {"Kestrilon", "a\nb"}},
    {"UnquotedAsteriskAndQuoteAreOrdinary", "Kestrilon a*b c\"d e*\"", {"Kestrilon", "a*b", "c\"d", "e*\""}},
    {"CharacterAfterClosingQuoteStartsAWord", "Kestrilon \"a\"b \"c\"\"d\"", {"Kestrilon", "a", "b", "c", "d"}},
    {"SeparatorsAreAllBytesUpToBlank", "\tKestrilon\x01-a\r\x1F-b  ", {"Kestrilon", "-a", "-b"}},
    {"Latin1BytesPassUnchanged", "Kestrilon \"M\xFCll\"", {"Kestrilon", "M\xFCll"}},
    {"QuotedRedirectionIsAnArgument", "Kestrilon \">CON:0/0/1/1/x\" \"<in\"", {"Kestrilon", ">CON:0/0/1/1/x", "<in"}},
    {"NilTarget", "Kestrilon -a >NIL:", {"Kestrilon", "-a"}, TargetKind::NIL},
    {"FileTarget", "Kestrilon -a >out.txt", {"Kestrilon", "-a"}, TargetKind::NAMED_FILE},
    {"AppendTarget", "Kestrilon >>out.txt -a", {"Kestrilon", "-a"}, TargetKind::NAMED_FILE},
    {"InputRedirection", "Kestrilon <in.txt -a", {"Kestrilon", "-a"}},
    {"SemicolonIsNoCommandSeparator", "Kestrilon a;touch x", {"Kestrilon", "a;touch", "x"}},
    // What the program once made of a directory holding quotes: more words, never more commands.
    {"UnmendedQuotesGiveMoreWordsOnly", "Kestrilon \"a\"; touch x; \"b\" " + CON,
     {"Kestrilon", "a", ";", "touch", "x;", "b"}, TargetKind::CONSOLE},
    {"UnquotedLineFeedRunsNothing", "Kestrilon -a\nKestrilon -b", {}},
    {"UnterminatedQuoteRunsNothing", "Kestrilon \"Libs: " + CON, {}},
    {"AsteriskAtTheEndOfAQuoteRunsNothing", "Kestrilon \"Libs:*", {}},
    {"RedirectionWithoutTargetRunsNothing", "Kestrilon -a >", {}},
    {"AppendWithoutTargetRunsNothing", "Kestrilon -a >>", {}},
    {"InputWithoutTargetRunsNothing", "Kestrilon -a <", {}},
    {"TwoOutputRedirectionsRunNothing", "Kestrilon >NIL: " + CON, {}},
    {"IncompleteConsoleRunsNothing", "Kestrilon >CON:0/0/640", {}},
    {"ConsoleWithLettersForSizeRunsNothing", "Kestrilon >CON:0/0/wide/250/x", {}},
    {"EmptyLineRunsNothing", "   ", {}},
    {"OnlyARedirectionRunsNothing", ">NIL:", {}},
};

// GoogleTest puts the result into the test's name, so names must be unique within the table and
// hold only letters, digits and underscores.
std::string case_name(const ::testing::TestParamInfo<ParseCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Lines, ParseLine, ::testing::ValuesIn(parse_cases), case_name);

// Compares both redirections in full, where ParseCase looks only at the output's kind. An empty {}
// expects a default Redirection on that side.
struct RedirectionCase {
    const char* name;
    std::string line;
    Redirection input;
    Redirection output;
};

void PrintTo(const RedirectionCase& c, std::ostream* os)
{
    *os << c.name;
}

// Fields foreign to the kind are compared as well, so a console target must leave the file name
// empty and a file target must leave the console at its defaults.
void expect_redirection(const Redirection& parsed, const Redirection& expected)
{
    EXPECT_EQ(parsed.kind, expected.kind);
    EXPECT_EQ(parsed.append, expected.append);
    EXPECT_EQ(parsed.file, expected.file);
    EXPECT_EQ(parsed.console.left, expected.console.left);
    EXPECT_EQ(parsed.console.top, expected.console.top);
    EXPECT_EQ(parsed.console.width, expected.console.width);
    EXPECT_EQ(parsed.console.height, expected.console.height);
    EXPECT_EQ(parsed.console.title, expected.console.title);
    EXPECT_EQ(parsed.console.wait, expected.console.wait);
}

class ParseRedirection : public ::testing::TestWithParam<RedirectionCase> {};

TEST_P(ParseRedirection, GivesTheseTargets)
{
    const RedirectionCase& c = GetParam();
    const CommandLine parsed = parse_command_line(c.line);
    SCOPED_TRACE(c.line);
    {
        // Both calls fail at the same lines of the helper, so this label tells them apart. Its
        // block ends it before the output is checked.
        SCOPED_TRACE("input");
        expect_redirection(parsed.input, c.input);
    }
    {
        SCOPED_TRACE("output");
        expect_redirection(parsed.output, c.output);
    }
}

// In the second case >con:10/20/300/100/Title/close/wait gives left 10, top 20, width 300, height
// 100 and wait set, so lower case is accepted for the device and its options.
const RedirectionCase redirection_cases[] = {
    // name, line, input {kind, append, file, console}, output {kind, append, file, console}
    {"ConsoleGivesPositionSizeAndTitle", "Kestrilon \"Libs:\" " + CON, {},
     {TargetKind::CONSOLE, false, "", {0, 0, 640, 250, "KestrilonGUI", false}}},
    {"ConsoleOptionsAfterTheTitle", "Kestrilon >con:10/20/300/100/Title/close/wait", {},
     {TargetKind::CONSOLE, false, "", {10, 20, 300, 100, "Title", true}}},
    {"ConsoleCloseAloneDoesNotWait", "Kestrilon >CON:0/0/640/250/T/CLOSE", {},
     {TargetKind::CONSOLE, false, "", {0, 0, 640, 250, "T", false}}},
    {"FileTargetsKeepTheirNames", "Kestrilon <RAM:in >>RAM:out -a", {TargetKind::NAMED_FILE, false, "RAM:in", {}},
     {TargetKind::NAMED_FILE, true, "RAM:out", {}}},
    {"OneAngleBracketDoesNotAppend", "Kestrilon >RAM:out", {}, {TargetKind::NAMED_FILE, false, "RAM:out", {}}},
};

std::string redirection_name(const ::testing::TestParamInfo<RedirectionCase>& info)
{
    return info.param.name;
}

// The prefix Lines may repeat because the suite name differs.
INSTANTIATE_TEST_SUITE_P(Lines, ParseRedirection, ::testing::ValuesIn(redirection_cases), redirection_name);

}  // namespace
