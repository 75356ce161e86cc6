// The program file itself: which command lines print the version report,
// its exact bytes, and the version tag in the file.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/version.h"
#include "tests/support/tools.h"

// Runs the built program as a child process and compares its exit status and output bytes with
// fixed expectations. Most tests go through run_program, which collects standard output over a
// pipe, and lines_of, which cuts that text up for comparison by line. Two cases need another kind
// of output: a device that is always full, and a pseudo-terminal opened with forkpty. The last
// test runs nothing and searches the bytes of the program file instead.
extern char** environ;

namespace {

// The status is the exit code, or 128 plus the signal number if a signal ended the program, so
// SIGSEGV (11) reads as 139.
struct ProgramRun {
    int status = -1;
    std::string output;
};

// Runs the program with `args`, standard output captured, no display.
ProgramRun run_program(const std::vector<std::string>& args, bool close_stdout = false)
{
    std::vector<char*> argv;
    std::string program = KESTRILON_PROGRAM;
    argv.push_back(program.data());
    // argv holds bare pointers into these strings, so they must stay alive and unchanged until
    // posix_spawn has returned.
    std::vector<std::string> copies = args;
    for (std::string& a : copies) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) {
        // Searching backwards from position 0 matches only a prefix: DISPLAY=:0 is dropped, while
        // WAYLAND_DISPLAY=... is kept.
        if (std::string(*e).rfind("DISPLAY=", 0) != 0) {
            env.push_back(*e);
        }
    }
    env.push_back(nullptr);

    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (close_stdout) {
        posix_spawn_file_actions_addclose(&actions, 1);
    } else {
        // The actions run in the child in the order they are added, so this copy to descriptor 1
        // must precede the closing of fds[1].
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    }
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    ProgramRun run;
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent still holds a write end, read never reports the end of the pipe and the
    // loop below would hang.
    close(fds[1]);
    char buffer[4096];
    ssize_t n;
    // Reading to the end comes before waitpid, since a child blocked on a full pipe would never
    // exit.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
        run.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// A newline ends a line rather than separating two, so "\na\n" gives "" and "a", and empty text
// gives no lines. A last line without a newline still counts.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TEST(VersionReport, IsTwentyOneExactLines)
{
    const ProgramRun run = run_program({"?"});
    ASSERT_EQ(run.status, 0);
    ASSERT_FALSE(run.output.empty());
    EXPECT_EQ(run.output.front(), '\n');
    EXPECT_EQ(run.output.back(), '\n');
    EXPECT_EQ(run.output.find('\r'), std::string::npos);
    const std::vector<std::string> lines = lines_of(run.output);
    // This has to stop the test on a mismatch, because the checks below index up to lines[20].
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "Versionsinformation\t\t(Hilfe mit -?)");
    EXPECT_EQ(lines[2], "");
    EXPECT_FALSE(lines[3].empty());
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], std::string(" Version$: ") + version_tag_text());
    EXPECT_EQ(lines[5].rfind(" Version$: KestrilonGUI 1.7.1-PPC+PowerUP (30.10.99), ", 0), 0u);
    EXPECT_EQ(lines[6], "Bedeutung: Version 1, Revision 7 und Build 1");
    EXPECT_EQ(lines[7], " Erstellt: 30.10.99 um 15:54:58 Uhr");
    EXPECT_EQ(lines[8], "Vers.info: Compiled f\xFCr CPU=PPC, FPU=PowerUP! Version (kurz): V1.7.1");
    const char* const starts[12] = {" Compiler: ", "Assembler: ", "   Linker: ", "   Editor: ",
                                    "    Tools: ", "           ", " Hardware: ", "           ",
                                    "           ", "           ", "           ", " Amiga-OS: "};
    for (int i = 0; i < 12; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(9 + i)];
        SCOPED_TRACE(line);
        EXPECT_EQ(line.rfind(starts[i], 0), 0u);
        // The text starts in column 12 and stays within plain printable ASCII.
        ASSERT_GT(line.size(), 11u);
        EXPECT_NE(line[11], ' ');
        for (unsigned char c : line) {
            EXPECT_TRUE(c >= 0x20 && c < 0x7F);
        }
    }
}

TEST(VersionReport, WhichCommandLinesPrintIt)
{
    struct Case {
        std::vector<std::string> args;
        bool prints;
    };
    // The report needs exactly one argument, and its first character must be '?': "-?" and " ?"
    // fail on the character, "?" with "x" on the count. {} passes no argument, {""} a single empty
    // one.
    const Case cases[] = {
        {{"?"}, true},       {{"?anything at all"}, true}, {{"??"}, true},
        {{"-?"}, false},     {{"?", "x"}, false},          {{""}, false},
        {{}, false},         {{"help"}, false},            {{" ?"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0] + (c.args.size() > 1 ? " ..." : ""));
        const ProgramRun run = run_program(c.args);
        if (c.prints) {
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(lines_of(run.output).size(), 21u);
        } else {
            // Without a display the window cannot open: status 1 and nothing written.
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.output, "");
        }
    }
}

TEST(VersionReport, AClosedStandardOutputStillEndsWithZero)
{
    EXPECT_EQ(run_program({"?"}, true).status, 0);
}

// A report that could not be written is no success: the start-up's flush
// at the end finds it, says why and ends with 10.
TEST(VersionReport, AFullStandardOutputEndsWithTenAndTheReason)
{
    // mkdtemp replaces the X's in place, so this must be a writable array.
    char folder[] = "/tmp/kestrilon-full-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string errors = std::string(folder) + "/stderr";
    EXPECT_EQ(run_tool_into({KESTRILON_PROGRAM, "?"}, "/dev/full", errors), 10);
    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "KestrilonGUI: standard output could not be written (No space left on device)\n");
    std::filesystem::remove_all(folder);
}

// In a terminal the report's ISO-8859-1 reads in the terminal's own
// encoding; in the C locale (ASCII) the byte passes unchanged.
TEST(VersionReport, InATerminalReadsInTheLocalesEncoding)
{
    const struct {
        const char* locale;
        std::string expected;
    } cases[] = {
        {"C.UTF-8", "Compiled f\xC3\xBCr CPU=PPC"},
        {"C", "Compiled f\xFCr CPU=PPC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        int master = -1;
        const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            setenv("LC_ALL", c.locale, 1);
            execl(KESTRILON_PROGRAM, KESTRILON_PROGRAM, "?", static_cast<char*>(nullptr));
            // Reached only if execl fails; _exit keeps the forked copy from running on into the
            // rest of the tests.
            _exit(127);
        }
        std::string output;
        char buffer[4096];
        ssize_t got = 0;
        // On Linux, reading the master fails with EIO once the child's side is closed, so -1 is a
        // normal end here.
        while ((got = read(master, buffer, sizeof buffer)) > 0) {
            output.append(buffer, static_cast<std::size_t>(got));
        }
        close(master);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_EQ(status, 0);
        // The terminal by default turns each "\n" into "\r\n", so a fragment is searched for
        // instead of comparing the whole output.
        EXPECT_NE(output.find(c.expected), std::string::npos) << output;
    }
}

TEST(VersionTag, StandsZeroTerminatedInTheProgramFile)
{
    std::ifstream in(KESTRILON_PROGRAM, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    const std::string file = content.str();
    // The added zero byte takes part in the search, so the tag is found only where a terminator
    // directly follows it.
    const std::string tag = std::string(version_tag) + '\0';
    EXPECT_NE(file.find(tag), std::string::npos);
    EXPECT_EQ(tag.rfind("$VER: KestrilonGUI 1.7.1-PPC+PowerUP (30.10.99), ", 0), 0u);
}

}  // namespace
