// The command runner walking a line from its words to its ending: the
// arguments the tool gets, the command's lookup, the redirections, the
// console's ending and the failures at the end of a launch.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "host/dos/dos_library.h"
#include "host/exec/registry.h"
#include "launch/compose.h"
#include "launch/options.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "tests/unit/runner_fixture.h"

namespace {

// One line and what the tool must record for it. The line is what Execute would be given,
// redirection and all; the redirection must not turn up among the arguments.
struct ArgvCase {
    const char* name;
    std::string line;
    Args args;   // after the command's name
};

// GoogleTest finds this by its name and prints the case with it; otherwise a failure would show
// the struct's raw bytes.
void PrintTo(const ArgvCase& c, std::ostream* os)
{
    *os << c.name;
}

class RunnerArgv : public RunnerTest, public ::testing::WithParamInterface<ArgvCase> {};

TEST_P(RunnerArgv, StartsTheScannerWithExactlyTheseArguments)
{
    const ArgvCase& c = GetParam();
    // The runner returns -1 for a line that ended well and 0 for one that failed, the values the
    // tests below rely on.
    EXPECT_EQ(run(c.line), -1);
    // The log gets one entry per start, so this also proves that the tool ran exactly once.
    EXPECT_EQ(recorded(), std::vector<Args>{c.args});
    // A quiet tool that ends well leaves nothing to read: the console closes at once.
    EXPECT_EQ(console_.opened, 1);
    EXPECT_EQ(console_.closed, 1);
    EXPECT_TRUE(console_.endings.empty());
}

// Between them the cases show that quotes group words and vanish, that two blanks in a row make no
// empty argument while "" does, and that the Latin-1 byte FC reaches the tool as the UTF-8 pair C3
// BC.
const ArgvCase argv_cases[] = {
    {"SingleRun", "Kestrilon -1 -a -s -f -o -v \"Libs:\"" + CON, {"-1", "-a", "-s", "-f", "-o", "-v", "Libs:"}},
    {"AllTestsDatatypes", "Kestrilon -3 -a -s -f -n -o -v \"Sys:Classes/Datatypes\"" + CON,
     {"-3", "-a", "-s", "-f", "-n", "-o", "-v", "Sys:Classes/Datatypes"}},
    {"AllTestsHandler", "Kestrilon -5 -a -s -f -n -o -v \"l:\"" + CON, {"-5", "-a", "-s", "-f", "-n", "-o", "-v", "l:"}},
    {"ClassPreRun", "Kestrilon -0s .class -0l ClassList -0n CLASS -a -f -m -o -v  -s MUI:" + CON,
     {"-0s", ".class", "-0l", "ClassList", "-0n", "CLASS", "-a", "-f", "-m", "-o", "-v", "-s", "MUI:"}},
    {"ClassMainLine", "Kestrilon -0s .decoder -0l DecoderList -0n CLASSDEC -a -f -m -n -o -v \"Sys:Classes\"" + CON,
     {"-0s", ".decoder", "-0l", "DecoderList", "-0n", "CLASSDEC", "-a", "-f", "-m", "-n", "-o", "-v", "Sys:Classes"}},
    {"EmptyDirectory", "Kestrilon -a \"\"" + CON, {"-a", ""}},
    {"Latin1BecomesUtf8", "Kestrilon -1 \"Work:M\xFCll\"" + CON, {"-1", "Work:M\xC3\xBCll"}},
};

// GoogleTest builds the test's full name from this, so the names must be unique and made of
// letters and digits.
std::string case_name(const ::testing::TestParamInfo<ArgvCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Lines, RunnerArgv, ::testing::ValuesIn(argv_cases), case_name);

TEST_F(RunnerTest, TheConsoleIsOpenedAsTheLineAsks)
{
    run("Kestrilon -1 \"Libs:\"" + CON);
    // The console's name is split at its slashes: left 0, top 0, width 640, height 250, then the
    // title. The command line handed along keeps the redirection.
    EXPECT_EQ(console_.geometry, (std::vector<int>{0, 0, 640, 250}));
    EXPECT_EQ(console_.title, "KestrilonGUI");
    EXPECT_EQ(console_.command_line, "Kestrilon -1 \"Libs:\"" + CON);
}

// A directory goes through the program's quoting and the runner's reading
// and arrives as it was typed, in UTF-8.
TEST_F(RunnerTest, QuotedDirectoriesArriveUnchanged)
{
    // Each holds something that a careless step would change: quotes and the asterisk escape, a
    // line feed, shell syntax, and a Latin-1 letter.
    const std::vector<std::string> directories = {
        "Work:My \"Disk\"*", "a\"; touch x; \"b", "**\"\"*N*E", "line\nfeed", "$(touch y) `touch z` | & ; > < *?",
        "M\xFCll",
    };
    // A `touch` that did run would leave its file in the current directory, so that has to be the
    // test's own folder for the check at the end to find it.
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    std::vector<Args> expected;
    for (const std::string& directory : directories) {
        char quoted[512];
        quote_directory(quoted, sizeof quoted, directory.c_str());
        EXPECT_EQ(run(std::string("Kestrilon -1 ") + quoted + CON), -1) << quoted;
        // The Latin-1 letter is the sole difference expected between what was typed and what
        // arrives; the rest must match byte for byte.
        expected.push_back({"-1", directory == "M\xFCll" ? "M\xC3\xBCll" : directory});
    }
    EXPECT_EQ(recorded(), expected);
    for (const char* name : {"x", "y", "z"}) {
        EXPECT_NE(access((folder_ + "/" + name).c_str(), F_OK), 0) << name;
    }
    // Leaves the folder before TearDown removes it.
    ASSERT_EQ(chdir("/"), 0);
}

// Unescaped, such a directory splits into more words, but never runs anything else.
TEST_F(RunnerTest, ShellMetacharactersRunNothingButTheCommand)
{
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    EXPECT_EQ(run("Kestrilon -1 \"a\"; touch x; \"b\"" + CON), -1);
    EXPECT_EQ(run("Kestrilon $(touch y);touch z|touch w&touch v" + CON), -1);
    // Words end at blanks, not at shell operators, so "x;" and "z|touch" stay whole. The first
    // semicolon is a word of its own because the closing quote before it ends the word "a".
    EXPECT_EQ(recorded(), (std::vector<Args>{{"-1", "a", ";", "touch", "x;", "b"},
                                             {"$(touch", "y);touch", "z|touch", "w&touch", "v"}}));
    for (const char* name : {"x", "y", "z", "w", "v"}) {
        EXPECT_NE(access((folder_ + "/" + name).c_str(), F_OK), 0) << name;
    }
    ASSERT_EQ(chdir("/"), 0);
}

TEST_F(RunnerTest, LinesThatCannotBeReadRunNothing)
{
    // A second command after a line feed, a quote that is not closed, and a redirection without a
    // target. Each is turned down while the line is being read, before a console is opened or a
    // tool started.
    for (const std::string& line : {"Kestrilon -1\nKestrilon -2" + CON, "Kestrilon \"Libs:" + CON,
                                   std::string("Kestrilon -1 >")}) {
        EXPECT_EQ(run(line), 0);
    }
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(console_.opened, 0);
}

// Execute returns at once; the console stays on screen, and the program's
// end waits for it to be closed.
TEST_F(RunnerTest, AMissingCommandIsShownUntilTheUserClosesTheConsole)
{
    EXPECT_EQ(run("NoSuchScanner -1 \"Libs:\"" + CON), 0);
    // The message lists the folders searched in the order of PATH, which SetUp made from the
    // test's folder and the two system ones.
    EXPECT_EQ(console_.endings,
              std::vector<std::string>{"NoSuchScanner: unknown command (not found in " + folder_ + ", /usr/bin, /bin)"});
    EXPECT_EQ(console_.closed, 0);
    end_program();
    // The single failure was already on screen, so the program's end waits on that console and
    // opens no second one for a summary.
    EXPECT_EQ(console_.closed, 1);
    EXPECT_EQ(console_.opened, 1);
}

struct PathCase {
    const char* name;
    const char* path;      // nullptr: PATH is not set; "@" stands for the test's folder
    const char* command;
    bool found;
    const char* reason;   // of an unknown command; "@" stands for the test's folder
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

class RunnerPath : public RunnerTest, public ::testing::WithParamInterface<PathCase> {
protected:
    // Fills in the temporary folder's path, which is not known when the table is built. The search
    // starts over after each replacement and ends because that path holds no "@".
    std::string with_folder(std::string text) const
    {
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@')) {
            text.replace(at, 1, folder_);
        }
        return text;
    }
};

// The command is looked for in the absolute folders of PATH only: what lies
// in the current directory (here the recording Kestrilon) is never run, also
// where POSIX would read an empty or relative entry as that directory.
TEST_P(RunnerPath, FindsTheCommandOnlyInAbsoluteFolders)
{
    const PathCase& c = GetParam();
    // With the current directory set to the test's folder, both "." and "tools" lead to a
    // Kestrilon that would run. A relative entry wrongly followed would therefore leave a record
    // instead of failing unnoticed.
    ASSERT_EQ(mkdir((folder_ + "/tools").c_str(), 0755), 0);
    write_tool("tools/Kestrilon", record_argv_command(record_));
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    // Unset and empty are different cases: unset falls back to the system's folders, while an
    // empty PATH names no folder at all.
    if (c.path == nullptr) {
        unsetenv("PATH");
    } else {
        setenv("PATH", with_folder(c.path).c_str(), 1);
    }
    const std::int32_t result = run(std::string(c.command) + " -1" + CON);
    // Goes back before the checks, so that a failed one cannot leave the process in a folder about
    // to be removed.
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(result, c.found ? -1 : 0);
    if (c.found) {
        EXPECT_TRUE(console_.endings.empty());
    } else {
        EXPECT_EQ(console_.endings, std::vector<std::string>{std::string(c.command) + ": unknown command ("
                                                             + with_folder(c.reason) + ")"});
    }
    // The system's `true` is found and ends well but writes no record, so finding a command does
    // not by itself mean an entry in the log.
    const bool scanner_ran = c.found && std::string(c.command) == "Kestrilon";
    EXPECT_EQ(recorded(), scanner_ran ? std::vector<Args>{{"-1"}} : std::vector<Args>{});
}

// An empty entry counts wherever a colon has nothing beside it: ":/usr/bin::/bin:" has three,
// before, between and after the two folders, and the message names each. In
// "@/tools/Kestrilon:/etc/passwd:@" the first two entries are files, so the search goes on to the
// third.
const PathCase path_cases[] = {
    {"UnsetIsTheSystemsPath", nullptr, "true", true, ""},
    {"UnsetLeavesOutTheCurrentDirectory", nullptr, "Kestrilon", false, "not found in /bin, /usr/bin"},
    {"Empty", "", "Kestrilon", false,
     "not found: PATH names no absolute folder; PATH's entries \"\" were skipped (only absolute folders are "
     "searched)"},
    {"EmptyEntries", ":/usr/bin::/bin:", "Kestrilon", false,
     "not found in /usr/bin, /bin; PATH's entries \"\", \"\", \"\" were skipped (only absolute folders are "
     "searched)"},
    {"Dot", ".", "Kestrilon", false,
     "not found: PATH names no absolute folder; PATH's entries \".\" were skipped (only absolute folders are "
     "searched)"},
    {"RelativeFolder", "tools:./tools", "Kestrilon", false,
     "not found: PATH names no absolute folder; PATH's entries \"tools\", \"./tools\" were skipped (only "
     "absolute folders are searched)"},
    {"AFileIsPassedOver", "@/tools/Kestrilon:/etc/passwd:@", "Kestrilon", true, ""},
    {"OnlyAFile", "/etc/passwd", "Kestrilon", false, "not found in /etc/passwd"},
    {"AMissingFolderIsPassedOver", "/no/such/folder:@", "Kestrilon", true, ""},
};

std::string path_name(const ::testing::TestParamInfo<PathCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Paths, RunnerPath, ::testing::ValuesIn(path_cases), path_name);

TEST_F(RunnerTest, AToolThatCannotBeRunIsAnUnknownCommandWithItsPathAndTheReason)
{
    write_tool("Kestrilon", "exit 0\n");
    // The file is found but may not be executed. The message then gives its path and the system's
    // reason instead of the list of folders searched.
    chmod((folder_ + "/Kestrilon").c_str(), 0644);
    EXPECT_EQ(run("Kestrilon -1" + CON), 0);
    EXPECT_EQ(console_.endings,
              std::vector<std::string>{"Kestrilon: unknown command (" + folder_ + "/Kestrilon: Permission denied)"});
}

// The path tried and why the kernel would not start it; for a script, the
// interpreter its first line names when that is what is missing.
TEST_F(RunnerTest, AToolThatCannotBeStartedNamesThePathTried)
{
    const struct {
        const char* name;
        const char* content;
        const char* reason;
    } cases[] = {
        // Executable, but neither a program nor a script the kernel can start.
        {"NotAProgram", "\x7f" "EL? not a program\n", "Exec format error"},
        {"MissingInterpreter", "#! /no/such/interpreter -e\necho hello\n",
         "its interpreter /no/such/interpreter: No such file or directory"},
        {"InterpreterAFolder", "#!/tmp\n", "its interpreter /tmp: Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case compares the whole list, so the ending of the one before must go.
        console_.endings.clear();
        // Written directly because write_tool would put its own "#!/bin/sh" line first and so hide
        // the very fault being tested. In the second case the blank after "#!" and the option -e
        // must not get into the interpreter's name in the message.
        std::FILE* file = std::fopen((folder_ + "/Kestrilon").c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(c.content, file);
        std::fclose(file);
        chmod((folder_ + "/Kestrilon").c_str(), 0755);
        EXPECT_EQ(run("Kestrilon -1" + CON), 0);
        EXPECT_EQ(console_.endings, std::vector<std::string>{"Kestrilon: " + folder_ + "/Kestrilon cannot be started ("
                                                             + c.reason + ")"});
    }
}

TEST_F(RunnerTest, AFailingStatusStaysShownAndAnEndingWellClosesAtOnce)
{
    write_tool("Kestrilon", "echo scanning\nexit 3\n");
    EXPECT_EQ(run("Kestrilon -1" + CON), 0);
    // Checked before the second run, because `output` keeps growing from one console to the next.
    EXPECT_EQ(console_.output, "scanning\n");
    EXPECT_EQ(console_.endings, std::vector<std::string>{"Kestrilon: ended with return code 3"});
    write_tool("Kestrilon", "echo scanning\n");
    EXPECT_EQ(run("Kestrilon -1" + CON), -1);
    // Still the one ending of the failed run: the good one showed none. Two consoles are closed by
    // now, the failed line's when the next line started and the good line's at its own end.
    EXPECT_EQ(console_.endings.size(), 1u);
    EXPECT_EQ(console_.closed, 2);
}

TEST_F(RunnerTest, WithWaitTheConsoleStaysEvenAfterSuccess)
{
    EXPECT_EQ(run("Kestrilon -1 >CON:0/0/640/250/KestrilonGUI/WAIT"), -1);
    EXPECT_EQ(console_.endings, std::vector<std::string>{"Kestrilon: ended with return code 0"});
}

// A failed line does not hold the launch: its console stays until the next
// line starts. At the end one console lists every failure, an unknown
// command once with the lines it stopped.
TEST_F(RunnerTest, FailuresOfALaunchAreListedInOneConsoleAtTheEnd)
{
    write_tool("Kestrilon", "echo \"scanning $1\"\necho 'found 2 errors'\nexit 5\n");
    write_tool("Good", "echo fine\n");
    const auto start = Clock::now();
    EXPECT_EQ(run("Kestrilon -1" + CON), 0);
    // The counts follow the consoles. The first failure leaves its console open (1 opened, 0
    // closed). Good closes that one and then its own (2, 2). The first unknown command leaves one
    // open (3, 2) and the second replaces it (4, 3).
    EXPECT_EQ(console_.closed, 0);
    EXPECT_EQ(run("Good" + CON), -1);
    EXPECT_EQ(console_.closed, 2);
    EXPECT_EQ(run("NoSuchScanner -2" + CON), 0);
    EXPECT_EQ(run("NoSuchScanner -3" + CON), 0);
    // Nobody closes a console during the launch, so a runner that waited for the user after a
    // failure would not get through the four lines this fast.
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_EQ(console_.opened, 4);
    EXPECT_EQ(console_.closed, 3);
    end_program();
    EXPECT_EQ(console_.opened, 5);
    EXPECT_EQ(console_.closed, 5);
    EXPECT_EQ(console_.geometry, (std::vector<int>{0, 0, 640, 250}));
    EXPECT_EQ(console_.title, "KestrilonGUI");
    EXPECT_EQ(console_.command_line, "KestrilonGUI: 3 of 4 lines failed");
    // One ending for each of the three failed lines and a last one with the list; the good line
    // adds none.
    ASSERT_EQ(console_.endings.size(), 4u);
    // A tool that ran and failed comes with its line, its return code and the output kept from its
    // console, each line behind a bar. The two lines stopped by the same unknown command share one
    // reason, in the order they were launched.
    EXPECT_EQ(console_.endings.back(),
              "Kestrilon -1" + CON + "\n"
              "  Kestrilon: ended with return code 5\n"
              "  | scanning -1\n"
              "  | found 2 errors\n"
              "\n"
              "These 2 lines did not run:\n"
              "  NoSuchScanner -2" + CON + "\n"
              "  NoSuchScanner -3" + CON + "\n"
              "NoSuchScanner: unknown command (not found in " + folder_ + ", /usr/bin, /bin)\n"
              "\n"
              "Close this window to end KestrilonGUI.");
}

// Without a console window each failure is said on standard error as it
// happens, an unknown command once.
TEST_F(RunnerTest, WithoutADisplayAnUnknownCommandIsSaidOnce)
{
    console_.display = false;
    const std::string err = folder_ + "/stderr.txt";
    {
        // The inner block ends the capture before the file is read: the destructor writes out what
        // is still buffered and gives standard error back.
        CapturedStream captured_err(STDERR_FILENO, err);
        for (const char* argument : {"-1", "-2", "-3"}) {
            EXPECT_EQ(run(std::string("NoSuchScanner ") + argument + CON), 0);
        }
        end_program();
    }
    // Three lines fail but the reason appears once, as does the note on the missing window. The
    // total comes from end_program, which therefore has to run inside the capture.
    EXPECT_EQ(read_file(err),
              "KestrilonGUI: no console window (no display): the tool's output goes to standard output\n"
              "KestrilonGUI: NoSuchScanner: unknown command (not found in " + folder_ + ", /usr/bin, /bin)\n"
              "KestrilonGUI: 3 of 3 lines failed\n");
}

TEST_F(RunnerTest, WithoutADisplayTheOutputGoesToStandardOutputSaidOnce)
{
    console_.display = false;
    // Writes to both streams. Both texts are expected in the standard output file, in the order
    // written, so that the program's own messages are alone on standard error.
    write_tool("Kestrilon", "echo \"out $1\"\necho \"error $1\" >&2\n");
    const std::string out = folder_ + "/stdout.txt";
    const std::string err = folder_ + "/stderr.txt";
    {
        CapturedStream captured_out(STDOUT_FILENO, out);
        CapturedStream captured_err(STDERR_FILENO, err);
        EXPECT_EQ(run("Kestrilon one" + CON), -1);
        EXPECT_EQ(run("Kestrilon two" + CON), -1);
        EXPECT_EQ(run("NoSuchScanner three" + CON), 0);
    }
    EXPECT_EQ(read_file(out), "out one\nerror one\nout two\nerror two\n");
    // No total here, unlike the test above: the runner is released in TearDown, after the capture
    // has ended.
    EXPECT_EQ(read_file(err),
              "KestrilonGUI: no console window (no display): the tool's output goes to standard output\n"
              "KestrilonGUI: NoSuchScanner: unknown command (not found in " + folder_ + ", /usr/bin, /bin)\n");
    // A console is asked for again on each line, even after a refusal; as none was handed out,
    // there is none to close.
    EXPECT_EQ(console_.opened, 3);
    EXPECT_EQ(console_.closed, 0);
}

TEST_F(RunnerTest, OtherRedirectionsGoToTheirFiles)
{
    // `cat` shows what standard input holds. The first run adds nothing after "first", so a tool
    // without a redirected input finds it empty and does not wait for typing.
    write_tool("Kestrilon", "echo \"$1\"\ncat\n");
    const std::string input = folder_ + "/in.txt";
    const std::string output = folder_ + "/out.txt";
    std::ofstream(input) << "from the file\n";
    EXPECT_EQ(run("Kestrilon first >" + output), -1);
    EXPECT_EQ(run("Kestrilon second <" + input + " >>" + output), -1);
    EXPECT_EQ(run("Kestrilon third >NIL:"), -1);
    // The second run's lines follow the first's because ">>" appends; "third" is missing because
    // NIL: discards it.
    EXPECT_EQ(read_file(output), "first\nsecond\nfrom the file\n");
    EXPECT_EQ(console_.opened, 0);
}

// The program's own road: compose_and_launch hands each line to Execute
// through the gate, and each runs to its end before the next is built.
TEST_F(RunnerTest, TheAllTestsRunThroughExecuteStartsTheFifteenScansInOrder)
{
    // A static, so the library is added once per process even when the tests are repeated in one
    // run.
    static const bool resident = (add_resident_library(dos_library()), true);
    ASSERT_TRUE(resident);
    // The launch code calls Execute through this global, so it must be set before
    // compose_and_launch and is cleared once the library is closed.
    DOSBase = open_library(DOS_NAME, DOS_MIN_VERSION);
    ASSERT_NE(DOSBase, nullptr);
    OptionState options;
    select_category(options, 0);
    compose_and_launch(options, RUN_MODE_ALL_TESTS);
    close_library(DOSBase);
    DOSBase = nullptr;
    const std::vector<Args> runs = recorded();
    // Stops the test on a wrong count, since the entries below are read by index.
    ASSERT_EQ(runs.size(), 15u);
    // Samples of the two kinds of line: the numbered scans, which carry no -m with these options,
    // and the class scans with their -0s, -0l and -0n arguments, which do. The indexes pin the
    // order.
    EXPECT_EQ(runs[0], (Args{"-1", "-a", "-s", "-f", "-n", "-o", "-v", "Libs:"}));
    EXPECT_EQ(runs[3], (Args{"-4", "-a", "-s", "-f", "-n", "-o", "-v", "MUI:Libs/MUI"}));
    EXPECT_EQ(runs[7], (Args{"-0s", ".image", "-0l", "ImageList", "-0n", "CLASSIMG", "-a", "-f", "-m", "-n", "-o",
                             "-v", "-s", "MUI:"}));
    EXPECT_EQ(runs[14], (Args{"-0s", ".decoder", "-0l", "DecoderList", "-0n", "CLASSDEC", "-a", "-f", "-m", "-n",
                              "-o", "-v", "Sys:Classes"}));
    // Each scan ended well, so each console closed with its line and no list of failures was
    // opened.
    EXPECT_EQ(console_.opened, 15);
    EXPECT_EQ(console_.closed, 15);
    EXPECT_EQ(console_.geometry, (std::vector<int>{0, 0, 640, 250}));
    EXPECT_EQ(console_.title, "KestrilonGUI");
}

// The real console.handler, found next to this test as next to the program,
// finds no X server: the tool still runs, and nothing waits for a window.
TEST_F(RunnerTest, WithoutAnXServerTheRealConsoleHandlerLetsTheToolRun)
{
    remove_library(console_.library.base());
    const char* display = std::getenv("DISPLAY");
    // Copied before unsetenv, after which the pointer is good for nothing but the null check
    // below. A variable that was not set stays unset.
    const std::string old_display = display != nullptr ? display : "";
    unsetenv("DISPLAY");
    write_tool("Kestrilon", "echo \"out $1\"\n");
    const std::string out = folder_ + "/stdout.txt";
    {
        CapturedStream captured_out(STDOUT_FILENO, out);
        CapturedStream captured_err(STDERR_FILENO, folder_ + "/stderr.txt");
        // The tool's success decides the result; the missing window costs no more than the one
        // note on standard error.
        EXPECT_EQ(run("Kestrilon one" + CON), -1);
    }
    if (display != nullptr) {
        setenv("DISPLAY", old_display.c_str(), 1);
    }
    EXPECT_EQ(read_file(out), "out one\n");
    EXPECT_EQ(read_file(folder_ + "/stderr.txt"),
              "KestrilonGUI: no console window (no display): the tool's output goes to standard output\n");
}

}  // namespace
