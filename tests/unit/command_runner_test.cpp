// The command runner with a stand-in scanner on a temporary PATH that records
// its argument vectors, and a stand-in console handler that collects what
// the tool writes to its terminal and plays the user's part.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "host/dos/command_runner.h"
#include "host/dos/console_handler.h"
#include "host/dos/dos_library.h"
#include "host/exec/registry.h"
#include "host/exec/signals.h"
#include "launch/compose.h"
#include "launch/options.h"
#include "platform/exec.h"
#include "platform/dos.h"
#include "tests/support/recorded_argv.h"
#include "tests/support/recording_library.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string CON = " >CON:0/0/640/250/KestrilonGUI";

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Plays console.handler: shows nothing, keeps what the tool wrote, and acts
// as the user: a break or a close once the output holds `trigger`, and a
// close once the console opened last shows an ending.
struct StandInConsole {
    StandInConsole()
        : library(CONSOLE_HANDLER_NAME, CONSOLE_HANDLER_VERSION,
                  {console_lvo::OPEN_CONSOLE, console_lvo::PUMP_CONSOLE, console_lvo::SHOW_ENDING,
                   console_lvo::CLOSE_CONSOLE, console_lvo::LAST_OUTPUT})
    {
        library.respond = [this](OsCall& call) { return respond(call); };
        library.install();
    }

    Register respond(OsCall& call)
    {
        switch (call.offset) {
        case console_lvo::OPEN_CONSOLE: {
            const auto* spec = reinterpret_cast<const ConsoleWindowSpec*>(call.a[0]);
            ++opened;
            ending_shown = false;
            user_closed = false;
            geometry = {spec->left, spec->top, spec->width, spec->height};
            title = spec->title;
            command_line = spec->command_line;
            return display ? reg(this) : 0;
        }
        case console_lvo::PUMP_CONSOLE:
            return pump(static_cast<int>(static_cast<std::intptr_t>(call.d[0])), static_cast<int>(call.d[1]));
        case console_lvo::SHOW_ENDING:
            endings.push_back(reinterpret_cast<const char*>(call.a[1]));
            ending_shown = true;
            return 0;
        case console_lvo::CLOSE_CONSOLE:
            ++closed;
            return 0;
        case console_lvo::LAST_OUTPUT: {
            // The whole output of a short tool: what the runner keeps of it.
            const std::size_t length = std::min(output.size(), static_cast<std::size_t>(call.d[0]) - 1);
            output.copy(reinterpret_cast<char*>(call.a[1]), length);
            reinterpret_cast<char*>(call.a[1])[length] = '\0';
            return length;
        }
        default:
            return 0;
        }
    }

    Register pump(int fd, int wait_ms)
    {
        Register events = 0;
        if (fd >= 0) {
            pollfd watch{fd, POLLIN, 0};
            poll(&watch, 1, wait_ms);
            char chunk[4096];
            ssize_t got;
            while ((got = read(fd, chunk, sizeof chunk)) > 0) {
                output.append(chunk, static_cast<std::size_t>(got));
                events |= CONSOLE_OUTPUT_READ;
            }
            if (got == 0 || (got < 0 && errno != EAGAIN)) {
                events |= CONSOLE_OUTPUT_ENDED;
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms < 10 ? wait_ms : 10));
        }
        if (!trigger.empty() && !triggered && output.find(trigger) != std::string::npos) {
            triggered = true;
            triggered_at = Clock::now();
            if (exit_on_trigger) {
                // As a lost display ends the program from inside the console's event handling.
                std::exit(EXIT_ON_TRIGGER);
            }
            if (signal_on_trigger != 0) {
                kill(getpid(), signal_on_trigger);
            }
            events |= user_action;
            user_closed = user_action == CONSOLE_CLOSED;
        }
        if (ending_shown) {
            user_closed = true;
        }
        return events | (user_closed ? CONSOLE_CLOSED : 0);
    }

    static constexpr int EXIT_ON_TRIGGER = 7;

    RecordingLibrary library;
    bool display = true;
    bool exit_on_trigger = false;
    int signal_on_trigger = 0;   // sent to the program
    std::string trigger;
    Register user_action = CONSOLE_BREAK;
    bool triggered = false;
    bool user_closed = false;
    bool ending_shown = false;   // in the console opened last
    Clock::time_point triggered_at;
    int opened = 0;
    int closed = 0;
    std::vector<int> geometry;
    std::string title;
    std::string command_line;
    std::string output;
    std::vector<std::string> endings;
};

// Standard output on a file while the runner writes to it.
class CapturedStream {
public:
    CapturedStream(int fd, const std::string& path) : fd_(fd), saved_(dup(fd))
    {
        std::fflush(nullptr);
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, fd);
        close(file);
    }
    ~CapturedStream()
    {
        std::fflush(nullptr);
        dup2(saved_, fd_);
        close(saved_);
    }

private:
    int fd_;
    int saved_;
};

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kestrilon-runner-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        record_ = folder_ + "/argv.log";
        const char* path = std::getenv("PATH");
        old_path_ = path != nullptr ? path : "";
        setenv("PATH", (folder_ + ":/usr/bin:/bin").c_str(), 1);
        // Records each argument vector: its count, then each argument, NUL-terminated.
        write_tool("Kestrilon", record_argv_command(record_));
    }

    void TearDown() override
    {
        release_runner(runner_);
        setenv("PATH", old_path_.c_str(), 1);
        std::system(("rm -rf '" + folder_ + "'").c_str());
        // Every tool started was reaped: no child of ours is left.
        errno = 0;
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }

    void write_tool(const std::string& name, const std::string& body)
    {
        const std::string path = folder_ + "/" + name;
        std::ofstream script(path);
        script << "#!/bin/sh\n" << body;
        script.close();
        chmod(path.c_str(), 0755);
    }

    std::int32_t run(const std::string& line) { return run_command_line(runner_, line.c_str()); }
    // As the program's end closes dos.library.
    void end_program() { release_runner(runner_); }

    std::vector<Args> recorded() const { return read_recorded_argv(record_); }

    Runner runner_;
    StandInConsole console_;
    std::string folder_;
    std::string record_;
    std::string old_path_;
};

struct ArgvCase {
    const char* name;
    std::string line;
    Args args;   // after the command's name
};

void PrintTo(const ArgvCase& c, std::ostream* os)
{
    *os << c.name;
}

class RunnerArgv : public RunnerTest, public ::testing::WithParamInterface<ArgvCase> {};

TEST_P(RunnerArgv, StartsTheScannerWithExactlyTheseArguments)
{
    const ArgvCase& c = GetParam();
    EXPECT_EQ(run(c.line), -1);
    EXPECT_EQ(recorded(), std::vector<Args>{c.args});
    // A quiet tool that ends well leaves nothing to read: the console closes at once.
    EXPECT_EQ(console_.opened, 1);
    EXPECT_EQ(console_.closed, 1);
    EXPECT_TRUE(console_.endings.empty());
}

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

std::string case_name(const ::testing::TestParamInfo<ArgvCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Lines, RunnerArgv, ::testing::ValuesIn(argv_cases), case_name);

TEST_F(RunnerTest, TheConsoleIsOpenedAsTheLineAsks)
{
    run("Kestrilon -1 \"Libs:\"" + CON);
    EXPECT_EQ(console_.geometry, (std::vector<int>{0, 0, 640, 250}));
    EXPECT_EQ(console_.title, "KestrilonGUI");
    EXPECT_EQ(console_.command_line, "Kestrilon -1 \"Libs:\"" + CON);
}

// A directory goes through the program's quoting and the runner's reading
// and arrives as it was typed, in UTF-8.
TEST_F(RunnerTest, QuotedDirectoriesArriveUnchanged)
{
    const std::vector<std::string> directories = {
        "Work:My \"Disk\"*", "a\"; touch x; \"b", "**\"\"*N*E", "line\nfeed", "$(touch y) `touch z` | & ; > < *?",
        "M\xFCll",
    };
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    std::vector<Args> expected;
    for (const std::string& directory : directories) {
        char quoted[512];
        quote_directory(quoted, sizeof quoted, directory.c_str());
        EXPECT_EQ(run(std::string("Kestrilon -1 ") + quoted + CON), -1) << quoted;
        expected.push_back({"-1", directory == "M\xFCll" ? "M\xC3\xBCll" : directory});
    }
    EXPECT_EQ(recorded(), expected);
    for (const char* name : {"x", "y", "z"}) {
        EXPECT_NE(access((folder_ + "/" + name).c_str(), F_OK), 0) << name;
    }
    ASSERT_EQ(chdir("/"), 0);
}

// Unescaped, such a directory splits into more words, but never runs anything else.
TEST_F(RunnerTest, ShellMetacharactersRunNothingButTheCommand)
{
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    EXPECT_EQ(run("Kestrilon -1 \"a\"; touch x; \"b\"" + CON), -1);
    EXPECT_EQ(run("Kestrilon $(touch y);touch z|touch w&touch v" + CON), -1);
    EXPECT_EQ(recorded(), (std::vector<Args>{{"-1", "a", ";", "touch", "x;", "b"},
                                             {"$(touch", "y);touch", "z|touch", "w&touch", "v"}}));
    for (const char* name : {"x", "y", "z", "w", "v"}) {
        EXPECT_NE(access((folder_ + "/" + name).c_str(), F_OK), 0) << name;
    }
    ASSERT_EQ(chdir("/"), 0);
}

TEST_F(RunnerTest, LinesThatCannotBeReadRunNothing)
{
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
    EXPECT_EQ(console_.endings,
              std::vector<std::string>{"NoSuchScanner: unknown command (not found on the command path)"});
    EXPECT_EQ(console_.closed, 0);
    end_program();
    EXPECT_EQ(console_.closed, 1);
    EXPECT_EQ(console_.opened, 1);
}

struct PathCase {
    const char* name;
    const char* path;      // nullptr: PATH is not set; "@" stands for the test's folder
    const char* command;
    bool found;
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

class RunnerPath : public RunnerTest, public ::testing::WithParamInterface<PathCase> {};

// The command is looked for in the absolute folders of PATH only: what lies
// in the current directory (here the recording Kestrilon) is never run, also
// where POSIX would read an empty or relative entry as that directory.
TEST_P(RunnerPath, FindsTheCommandOnlyInAbsoluteFolders)
{
    const PathCase& c = GetParam();
    ASSERT_EQ(mkdir((folder_ + "/tools").c_str(), 0755), 0);
    write_tool("tools/Kestrilon", record_argv_command(record_));
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    if (c.path == nullptr) {
        unsetenv("PATH");
    } else {
        std::string path = c.path;
        for (std::size_t at = path.find('@'); at != std::string::npos; at = path.find('@')) {
            path.replace(at, 1, folder_);
        }
        setenv("PATH", path.c_str(), 1);
    }
    const std::int32_t result = run(std::string(c.command) + " -1" + CON);
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(result, c.found ? -1 : 0);
    if (c.found) {
        EXPECT_TRUE(console_.endings.empty());
    } else {
        EXPECT_EQ(console_.endings, std::vector<std::string>{std::string(c.command)
                                                             + ": unknown command (not found on the command path)"});
    }
    const bool scanner_ran = c.found && std::string(c.command) == "Kestrilon";
    EXPECT_EQ(recorded(), scanner_ran ? std::vector<Args>{{"-1"}} : std::vector<Args>{});
}

const PathCase path_cases[] = {
    {"UnsetIsTheSystemsPath", nullptr, "true", true},
    {"UnsetLeavesOutTheCurrentDirectory", nullptr, "Kestrilon", false},
    {"Empty", "", "Kestrilon", false},
    {"EmptyEntries", ":/usr/bin::/bin:", "Kestrilon", false},
    {"Dot", ".", "Kestrilon", false},
    {"RelativeFolder", "tools:./tools", "Kestrilon", false},
    {"AFileIsPassedOver", "@/tools/Kestrilon:/etc/passwd:@", "Kestrilon", true},
    {"OnlyAFile", "/etc/passwd", "Kestrilon", false},
    {"AMissingFolderIsPassedOver", "/no/such/folder:@", "Kestrilon", true},
};

std::string path_name(const ::testing::TestParamInfo<PathCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Paths, RunnerPath, ::testing::ValuesIn(path_cases), path_name);

TEST_F(RunnerTest, AToolThatCannotBeRunIsAnUnknownCommandWithItsPathAndTheReason)
{
    write_tool("Kestrilon", "exit 0\n");
    chmod((folder_ + "/Kestrilon").c_str(), 0644);
    EXPECT_EQ(run("Kestrilon -1" + CON), 0);
    EXPECT_EQ(console_.endings,
              std::vector<std::string>{"Kestrilon: unknown command (" + folder_ + "/Kestrilon: Permission denied)"});
}

TEST_F(RunnerTest, AToolThatCannotBeStartedNamesThePathTried)
{
    // Executable, but neither a program nor a script the kernel can start.
    std::FILE* file = std::fopen((folder_ + "/Kestrilon").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("\x7f" "EL? not a program\n", file);
    std::fclose(file);
    chmod((folder_ + "/Kestrilon").c_str(), 0755);
    EXPECT_EQ(run("Kestrilon -1" + CON), 0);
    EXPECT_EQ(console_.endings, std::vector<std::string>{"Kestrilon: " + folder_
                                                         + "/Kestrilon cannot be started (Exec format error)"});
}

TEST_F(RunnerTest, AFailingStatusStaysShownAndAnEndingWellClosesAtOnce)
{
    write_tool("Kestrilon", "echo scanning\nexit 3\n");
    EXPECT_EQ(run("Kestrilon -1" + CON), 0);
    EXPECT_EQ(console_.output, "scanning\n");
    EXPECT_EQ(console_.endings, std::vector<std::string>{"Kestrilon: ended with return code 3"});
    write_tool("Kestrilon", "echo scanning\n");
    EXPECT_EQ(run("Kestrilon -1" + CON), -1);
    EXPECT_EQ(console_.endings.size(), 1u);
    EXPECT_EQ(console_.closed, 2);
}

TEST_F(RunnerTest, WithWaitTheConsoleStaysEvenAfterSuccess)
{
    EXPECT_EQ(run("Kestrilon -1 >CON:0/0/640/250/KestrilonGUI/WAIT"), -1);
    EXPECT_EQ(console_.endings, std::vector<std::string>{"Kestrilon: ended with return code 0"});
}

// The tool sees a terminal, NIL: as input, a clean signal state (also for
// the C library's own signals), its own session whose controlling terminal
// is the console's, and nothing of ours beyond the three standard descriptors.
TEST_F(RunnerTest, TheToolGetsOnlyItsStandardStreamsAndACleanSignalState)
{
    ASSERT_EQ(unlink((folder_ + "/Kestrilon").c_str()), 0);
    ASSERT_EQ(symlink(CHILD_PROBE, (folder_ + "/Kestrilon").c_str()), 0);
    const int leaked = open("/dev/null", O_RDONLY);   // no close-on-exec
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigset_t old_mask;
    sigprocmask(SIG_BLOCK, &blocked, &old_mask);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction old_pipe = {};
    sigaction(SIGPIPE, &ignore, &old_pipe);

    EXPECT_EQ(run("Kestrilon" + CON), -1);

    sigaction(SIGPIPE, &old_pipe, nullptr);
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    close(leaked);
    EXPECT_EQ(console_.output,
              "/dev/tty: reached\nfds: 0 1 2\nblocked:\nignored:\nSigBlk: 0000000000000000\n"
              "SigIgn: 0000000000000000\nown group: yes\nown session: yes\nstdout terminal: yes\n"
              "stderr terminal: yes\nstdin null: yes\n");
}

struct BreakCase {
    const char* name;
    std::string tool;
    Register user_action;
    std::string ending;        // empty: the user closed the console, nothing is shown
    std::chrono::milliseconds earliest;
};

void PrintTo(const BreakCase& c, std::ostream* os)
{
    *os << c.name;
}

class RunnerBreak : public RunnerTest, public ::testing::WithParamInterface<BreakCase> {};

// A break (Ctrl-C, or closing the console) goes to the tool's process group
// as SIGINT, then SIGTERM after two seconds and SIGKILL after two more.
TEST_P(RunnerBreak, EndsTheTool)
{
    const BreakCase& c = GetParam();
    write_tool("Kestrilon", c.tool);
    console_.trigger = "ready";
    console_.user_action = c.user_action;
    EXPECT_EQ(run("Kestrilon" + CON), 0);
    const auto taken = Clock::now() - console_.triggered_at;
    ASSERT_TRUE(console_.triggered);
    EXPECT_GE(taken, c.earliest);
    EXPECT_LT(taken, c.earliest + 1500ms);
    if (c.ending.empty()) {
        EXPECT_TRUE(console_.endings.empty());
    } else {
        EXPECT_EQ(console_.endings, std::vector<std::string>{c.ending});
    }
    // Closing the running tool's console stops the launch with the program's
    // break; Ctrl-C in it stops only its tool.
    EXPECT_EQ(break_pending(), c.user_action == CONSOLE_CLOSED);
    // After a break the end shows nothing more; else the stopped line's console waits.
    end_program();
    set_signal(0, SIGBREAKF_CTRL_C);
    EXPECT_EQ(console_.closed, 1);
    EXPECT_EQ(console_.opened, 1);
}

// The tool's helpers (sleep) are in its group and end with it.
const BreakCase break_cases[] = {
    {"CtrlC", "echo ready\nwhile :; do sleep 0.1; done\n", CONSOLE_BREAK, "Kestrilon: stopped by signal 2 (Interrupt)",
     0ms},
    {"ClosingTheConsole", "echo ready\nwhile :; do sleep 0.1; done\n", CONSOLE_CLOSED, "", 0ms},
    {"AfterTheToolClosedItsOutput", "echo ready\nexec >&- 2>&-\nwhile :; do sleep 0.1; done\n", CONSOLE_BREAK,
     "Kestrilon: stopped by signal 2 (Interrupt)", 0ms},
    {"IgnoringSigint", "trap '' INT\necho ready\nwhile :; do sleep 0.1; done\n", CONSOLE_BREAK,
     "Kestrilon: stopped by signal 15 (Terminated)", 2000ms},
    {"IgnoringSigintAndSigterm", "trap '' INT TERM\necho ready\nwhile :; do sleep 0.1; done\n", CONSOLE_BREAK,
     "Kestrilon: stopped by signal 9 (Killed)", 4000ms},
};

std::string break_name(const ::testing::TestParamInfo<BreakCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Breaks, RunnerBreak, ::testing::ValuesIn(break_cases), break_name);

struct LeftoverCase {
    const char* name;
    std::string tool;   // writes the pid of what it leaves behind to "$0.left"
    std::string output;
    std::chrono::milliseconds earliest;   // from the start of the line until Execute returns
    std::chrono::milliseconds latest;
    bool outlives;      // what it left behind is still running when Execute returns
};

void PrintTo(const LeftoverCase& c, std::ostream* os)
{
    *os << c.name;
}

class RunnerLeftover : public RunnerTest, public ::testing::WithParamInterface<LeftoverCase> {};

// Execute follows the tool, not its output: a tool that closes its output
// early is still waited for. What it leaves behind in its session gets the
// break sequence from the tool's end on (SIGINT, SIGTERM 2 s later, SIGKILL
// after 2 more), and is shown while it writes; only a process that left the
// session on purpose outlives the line.
TEST_P(RunnerLeftover, ExecuteReturnsWhenTheToolAndWhatItLeftHaveEnded)
{
    const LeftoverCase& c = GetParam();
    write_tool("Kestrilon", "echo $$ > \"$0.group\"\n" + c.tool);
    const auto start = Clock::now();
    EXPECT_EQ(run("Kestrilon -1" + CON), -1);
    const auto taken = Clock::now() - start;
    const std::string left = read_file(folder_ + "/Kestrilon.left");
    const pid_t leftover = left.empty() ? 0 : static_cast<pid_t>(std::stol(left));
    errno = 0;
    const bool running = leftover > 0 && kill(leftover, 0) == 0;
    const int lookup_error = errno;
    kill(-static_cast<pid_t>(std::stol(read_file(folder_ + "/Kestrilon.group"))), SIGKILL);
    if (running) {
        // should it outlive the line: as the orphans' reaper, the runner is its parent now
        kill(leftover, SIGKILL);
        waitpid(leftover, nullptr, 0);
    }
    if (leftover > 0) {
        EXPECT_EQ(running, c.outlives);
        EXPECT_EQ(lookup_error, c.outlives ? 0 : ESRCH);
    }
    EXPECT_GE(taken, c.earliest);
    EXPECT_LT(taken, c.latest);
    EXPECT_EQ(console_.output.substr(0, c.output.size()), c.output);
    EXPECT_TRUE(console_.endings.empty());
    EXPECT_EQ(console_.closed, 1);
}

const LeftoverCase leftover_cases[] = {
    {"ClosesItsOutputEarly", "echo early\nexec >&- 2>&-\nsleep 1\n", "early\n", 1000ms, 1500ms, false},
    {"LeavesAQuietChild", "sleep 30 &\necho $! > \"$0.left\"\necho done\n", "done\n", 0ms, 800ms, false},
    {"LeavesAChattyChild", "(while :; do echo tick; sleep 0.05; done) &\necho $! > \"$0.left\"\nsleep 0.1\n",
     "tick\n", 0ms, 800ms, false},
    // The shell starts it with SIGINT ignored; SIGTERM ends it.
    {"LeavesAChildDeafToTheHangUp",
     "(trap '' HUP; while :; do echo tick; sleep 0.05; done) &\necho $! > \"$0.left\"\nsleep 0.1\n", "tick\n",
     2000ms, 2800ms, false},
    {"LeavesAChildThatOnlySigkillEnds",
     "(trap '' HUP INT TERM; exec sleep 30) &\necho $! > \"$0.left\"\nsleep 0.2\n", "", 4200ms, 5000ms, false},
    {"LeavesADaemonInASessionOfItsOwn", "setsid sleep 30 &\necho $! > \"$0.left\"\nsleep 0.1\n", "", 0ms, 800ms,
     true},
};

std::string leftover_name(const ::testing::TestParamInfo<LeftoverCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Leftovers, RunnerLeftover, ::testing::ValuesIn(leftover_cases), leftover_name);

// Ctrl-C in the program's terminal reaches the program only: the tool has a
// process group of its own. The runner passes the break on, the console does
// not wait to be closed, and the lines after it start nothing.
class RunnerProgramBreak : public RunnerTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        RunnerTest::SetUp();
        sigaction(SIGINT, nullptr, &old_interrupt_);
        install_break_handler();
    }
    void TearDown() override
    {
        set_signal(0, SIGBREAKF_CTRL_C);
        sigaction(SIGINT, &old_interrupt_, nullptr);
        RunnerTest::TearDown();
    }

    struct sigaction old_interrupt_ = {};
};

TEST_P(RunnerProgramBreak, StopsTheToolAndTheLinesAfterIt)
{
    console_.display = GetParam();
    write_tool("Kestrilon", record_argv_command(record_) + "while :; do sleep 0.1; done\n");
    const std::string line = "Kestrilon -1" + CON;
    const std::string err = folder_ + "/stderr.txt";
    Clock::time_point sent;
    std::thread terminal([&] {
        while (read_file(record_).empty()) {
            std::this_thread::sleep_for(10ms);
        }
        std::this_thread::sleep_for(200ms);
        sent = Clock::now();
        kill(getpid(), SIGINT);
    });
    std::int32_t first = 1;
    std::int32_t second = 1;
    std::int32_t third = 1;
    {
        CapturedStream captured_out(STDOUT_FILENO, folder_ + "/stdout.txt");
        CapturedStream captured_err(STDERR_FILENO, err);
        first = run(line);
        terminal.join();
        EXPECT_LT(Clock::now() - sent, 1s);
        second = run(line);
        third = run(line);
    }
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(third, 0);
    EXPECT_EQ(recorded(), std::vector<Args>{{"-1"}});
    EXPECT_EQ(console_.opened, 1);
    EXPECT_EQ(console_.closed, console_.display ? 1 : 0);
    EXPECT_TRUE(console_.endings.empty());
    EXPECT_EQ(read_file(err),
              std::string(console_.display ? ""
                                           : "KestrilonGUI: no console window (no display): the tool's output goes "
                                             "to standard output\n")
                  + "KestrilonGUI: Kestrilon: stopped by signal 2 (Interrupt)\n"
                  + "KestrilonGUI: break: \"" + line + "\" and the lines after it are not run\n");
    // The request is still there for the start-up, which ends the program with 20.
    EXPECT_TRUE(break_pending());
}

std::string console_name(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "InTheConsole" : "WithoutADisplay";
}

INSTANTIATE_TEST_SUITE_P(Consoles, RunnerProgramBreak, ::testing::Bool(), console_name);

using RunnerExitDeathTest = RunnerTest;

// However the program ends while a tool runs (here from inside the console's
// event handling, as a lost display ends it), the tool gets a break, and one
// that ignores it SIGTERM, and is reaped: it is not left running.
TEST_F(RunnerExitDeathTest, TheProgramsEndStopsTheRunningTool)
{
    struct Case {
        const char* name;
        const char* traps;
        const char* signal_seen;
    };
    const Case cases[] = {
        {"Breakable", "trap 'echo INT >> \"$0.log\"; exit 1' INT\n", "INT\n"},
        {"IgnoringSigint", "trap 'echo INT >> \"$0.log\"' INT\ntrap 'echo TERM >> \"$0.log\"; exit 1' TERM\n",
         "INT\nTERM\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_tool(c.name, std::string(c.traps) + "echo $$ > \"$0.pid\"\necho ready\nwhile :; do sleep 0.1; done\n");
        console_.trigger = "ready";
        console_.exit_on_trigger = true;
        EXPECT_EXIT(run(std::string(c.name) + CON), ::testing::ExitedWithCode(StandInConsole::EXIT_ON_TRIGGER), "");
        const std::string tool = folder_ + "/" + c.name;
        EXPECT_EQ(read_file(tool + ".log"), c.signal_seen);
        const pid_t pid = static_cast<pid_t>(std::stol(read_file(tool + ".pid")));
        errno = 0;
        EXPECT_EQ(kill(pid, 0), -1);
        EXPECT_EQ(errno, ESRCH);
        kill(-pid, SIGKILL);   // should it have been left running
    }
}

class RunnerEndSignalDeathTest : public RunnerTest, public ::testing::WithParamInterface<int> {};

// SIGTERM, SIGHUP or SIGQUIT to the program while a tool runs: the tool gets
// the break and is reaped, then the program ends by the same signal. Before
// and after a run the signals keep their dispositions.
TEST_P(RunnerEndSignalDeathTest, TheToolIsStoppedAndTheProgramEndsByTheSignal)
{
    const int signal = GetParam();
    EXPECT_EQ(run("Kestrilon -1" + CON), -1);
    struct sigaction after = {};
    sigaction(signal, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_DFL);

    write_tool("Kestrilon",
               "trap 'echo INT >> \"$0.log\"; exit 1' INT\necho $$ > \"$0.pid\"\necho ready\n"
               "while :; do sleep 0.1; done\n");
    console_.trigger = "ready";
    console_.signal_on_trigger = signal;
    EXPECT_EXIT(run("Kestrilon" + CON), ::testing::KilledBySignal(signal), "");
    const std::string tool = folder_ + "/Kestrilon";
    EXPECT_EQ(read_file(tool + ".log"), "INT\n");
    const pid_t pid = static_cast<pid_t>(std::stol(read_file(tool + ".pid")));
    errno = 0;
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    kill(-pid, SIGKILL);   // should it have been left running
}

std::string signal_name(const ::testing::TestParamInfo<int>& info)
{
    return info.param == SIGTERM ? "Sigterm" : info.param == SIGHUP ? "Sighup" : "Sigquit";
}

INSTANTIATE_TEST_SUITE_P(Signals, RunnerEndSignalDeathTest, ::testing::Values(SIGTERM, SIGHUP, SIGQUIT),
                         signal_name);

// A tool that stops itself is said to be stopped, and a break continues it,
// so that its SIGINT arrives at once.
TEST_F(RunnerTest, AStoppedToolIsSaidAndABreakEndsIt)
{
    write_tool("Kestrilon", "(sleep 0.3; echo ready) &\nkill -STOP $$\nwhile :; do sleep 0.1; done\n");
    console_.trigger = "ready";
    console_.user_action = CONSOLE_BREAK;
    const std::string err = folder_ + "/stderr.txt";
    {
        CapturedStream captured_err(STDERR_FILENO, err);
        EXPECT_EQ(run("Kestrilon" + CON), 0);
    }
    ASSERT_TRUE(console_.triggered);
    EXPECT_LT(Clock::now() - console_.triggered_at, 1500ms);
    EXPECT_EQ(console_.endings, std::vector<std::string>{"Kestrilon: stopped by signal 2 (Interrupt)"});
    EXPECT_EQ(read_file(err), "KestrilonGUI: Kestrilon: stopped by signal 19 (Stopped (signal)); a break (Ctrl-C) or "
                              "closing its console ends it\n");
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
    EXPECT_EQ(console_.closed, 0);
    EXPECT_EQ(run("Good" + CON), -1);
    EXPECT_EQ(console_.closed, 2);
    EXPECT_EQ(run("NoSuchScanner -2" + CON), 0);
    EXPECT_EQ(run("NoSuchScanner -3" + CON), 0);
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_EQ(console_.opened, 4);
    EXPECT_EQ(console_.closed, 3);
    end_program();
    EXPECT_EQ(console_.opened, 5);
    EXPECT_EQ(console_.closed, 5);
    EXPECT_EQ(console_.geometry, (std::vector<int>{0, 0, 640, 250}));
    EXPECT_EQ(console_.title, "KestrilonGUI");
    EXPECT_EQ(console_.command_line, "KestrilonGUI: 3 of 4 lines failed");
    ASSERT_EQ(console_.endings.size(), 4u);
    EXPECT_EQ(console_.endings.back(),
              "Kestrilon -1" + CON + "\n"
              "  Kestrilon: ended with return code 5\n"
              "  | scanning -1\n"
              "  | found 2 errors\n"
              "\n"
              "These 2 lines did not run:\n"
              "  NoSuchScanner -2" + CON + "\n"
              "  NoSuchScanner -3" + CON + "\n"
              "NoSuchScanner: unknown command (not found on the command path)\n"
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
        CapturedStream captured_err(STDERR_FILENO, err);
        for (const char* argument : {"-1", "-2", "-3"}) {
            EXPECT_EQ(run(std::string("NoSuchScanner ") + argument + CON), 0);
        }
        end_program();
    }
    EXPECT_EQ(read_file(err),
              "KestrilonGUI: no console window (no display): the tool's output goes to standard output\n"
              "KestrilonGUI: NoSuchScanner: unknown command (not found on the command path)\n"
              "KestrilonGUI: 3 of 3 lines failed\n");
}

TEST_F(RunnerTest, WithoutADisplayTheOutputGoesToStandardOutputSaidOnce)
{
    console_.display = false;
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
    EXPECT_EQ(read_file(err),
              "KestrilonGUI: no console window (no display): the tool's output goes to standard output\n"
              "KestrilonGUI: NoSuchScanner: unknown command (not found on the command path)\n");
    EXPECT_EQ(console_.opened, 3);
    EXPECT_EQ(console_.closed, 0);
}

TEST_F(RunnerTest, OtherRedirectionsGoToTheirFiles)
{
    write_tool("Kestrilon", "echo \"$1\"\ncat\n");
    const std::string input = folder_ + "/in.txt";
    const std::string output = folder_ + "/out.txt";
    std::ofstream(input) << "from the file\n";
    EXPECT_EQ(run("Kestrilon first >" + output), -1);
    EXPECT_EQ(run("Kestrilon second <" + input + " >>" + output), -1);
    EXPECT_EQ(run("Kestrilon third >NIL:"), -1);
    EXPECT_EQ(read_file(output), "first\nsecond\nfrom the file\n");
    EXPECT_EQ(console_.opened, 0);
}

// The program's own road: compose_and_launch hands each line to Execute
// through the gate, and each runs to its end before the next is built.
TEST_F(RunnerTest, TheAllTestsRunThroughExecuteStartsTheFifteenScansInOrder)
{
    static const bool resident = (add_resident_library(dos_library()), true);
    ASSERT_TRUE(resident);
    DOSBase = open_library(DOS_NAME, DOS_MIN_VERSION);
    ASSERT_NE(DOSBase, nullptr);
    OptionState options;
    select_category(options, 0);
    compose_and_launch(options, RUN_MODE_ALL_TESTS);
    close_library(DOSBase);
    DOSBase = nullptr;
    const std::vector<Args> runs = recorded();
    ASSERT_EQ(runs.size(), 15u);
    EXPECT_EQ(runs[0], (Args{"-1", "-a", "-s", "-f", "-n", "-o", "-v", "Libs:"}));
    EXPECT_EQ(runs[3], (Args{"-4", "-a", "-s", "-f", "-n", "-o", "-v", "MUI:Libs/MUI"}));
    EXPECT_EQ(runs[7], (Args{"-0s", ".image", "-0l", "ImageList", "-0n", "CLASSIMG", "-a", "-f", "-m", "-n", "-o",
                             "-v", "-s", "MUI:"}));
    EXPECT_EQ(runs[14], (Args{"-0s", ".decoder", "-0l", "DecoderList", "-0n", "CLASSDEC", "-a", "-f", "-m", "-n",
                              "-o", "-v", "Sys:Classes"}));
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
    const std::string old_display = display != nullptr ? display : "";
    unsetenv("DISPLAY");
    write_tool("Kestrilon", "echo \"out $1\"\n");
    const std::string out = folder_ + "/stdout.txt";
    {
        CapturedStream captured_out(STDOUT_FILENO, out);
        CapturedStream captured_err(STDERR_FILENO, folder_ + "/stderr.txt");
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
