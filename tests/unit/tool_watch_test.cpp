// The tool's watch: a break and the break sequence, what the tool leaves
// behind, a stopped tool, and the program's end while a tool runs.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "host/dos/break_sequence.h"
#include "host/dos/dos_library.h"
#include "host/exec/signals.h"
#include "platform/exec.h"
#include "tests/support/wait_until.h"
#include "tests/unit/runner_fixture.h"

namespace {

// The break sequence's step in the tests that wait through it: long enough
// for a tool's trap to be seen, short enough not to wait seconds.
constexpr std::chrono::milliseconds TEST_STEP{250};

// The program steps the break sequence every two seconds.
TEST(BreakSequence, TheProgramStepsEveryTwoSeconds)
{
    EXPECT_EQ(BREAK_STEP_DELAY, 2000ms);
    EXPECT_EQ(static_cast<const Runner*>(dos_library()->state)->watch.step_delay, BREAK_STEP_DELAY);
    EXPECT_EQ(Runner{}.watch.step_delay, BREAK_STEP_DELAY);
}

// The steps in order, each due a step after the one before; after the last,
// none more begins.
TEST(BreakSequence, StepsThroughInterruptTerminateKill)
{
    BreakSequence sequence{20ms};
    EXPECT_FALSE(break_step_due(sequence, false));
    EXPECT_EQ(current_break_signal(sequence), 0);
    ASSERT_TRUE(break_step_due(sequence, true));
    std::vector<int> signals;
    for (int signal = begin_break_step(sequence); signal != 0; signal = begin_break_step(sequence)) {
        signals.push_back(signal);
        EXPECT_EQ(current_break_signal(sequence), signal);
        EXPECT_FALSE(break_step_due(sequence, true));
        const auto begun = BreakClock::now();
        while (!break_step_due(sequence, false)) {
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_GE(BreakClock::now() - begun, 20ms);
    }
    EXPECT_EQ(signals, (std::vector<int>{SIGINT, SIGTERM, SIGKILL}));
    EXPECT_EQ(current_break_signal(sequence), SIGKILL);
}

struct BreakCase {
    const char* name;
    std::string tool;
    Register user_action;
    std::string ending;        // empty: the user closed the console, nothing is shown
    int steps;                 // of the break sequence waited through
};

void PrintTo(const BreakCase& c, std::ostream* os)
{
    *os << c.name;
}

class RunnerBreak : public RunnerTest, public ::testing::WithParamInterface<BreakCase> {};

// A break (Ctrl-C, or closing the console) goes to the tool's process group
// as SIGINT, then SIGTERM a step later and SIGKILL after one more.
TEST_P(RunnerBreak, EndsTheTool)
{
    const BreakCase& c = GetParam();
    write_tool("Kestrilon", c.tool);
    runner_.watch.step_delay = TEST_STEP;
    console_.trigger = "ready";
    console_.user_action = c.user_action;
    EXPECT_EQ(run("Kestrilon" + CON), 0);
    const auto taken = Clock::now() - console_.triggered_at;
    ASSERT_TRUE(console_.triggered);
    const auto earliest = c.steps * TEST_STEP;
    EXPECT_GE(taken, earliest);
    EXPECT_LT(taken, earliest + 1500ms);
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
    {"CtrlC", "echo ready\nwhile :; do sleep 0.1; done\n", CONSOLE_BREAK, "Kestrilon: ended by signal 2 (Interrupt)",
     0},
    {"ClosingTheConsole", "echo ready\nwhile :; do sleep 0.1; done\n", CONSOLE_CLOSED, "", 0},
    {"AfterTheToolClosedItsOutput", "echo ready\nexec >&- 2>&-\nwhile :; do sleep 0.1; done\n", CONSOLE_BREAK,
     "Kestrilon: ended by signal 2 (Interrupt)", 0},
    {"IgnoringSigint", "trap '' INT\necho ready\nwhile :; do sleep 0.1; done\n", CONSOLE_BREAK,
     "Kestrilon: ended by signal 15 (Terminated)", 1},
    {"IgnoringSigintAndSigterm", "trap '' INT TERM\necho ready\nwhile :; do sleep 0.1; done\n", CONSOLE_BREAK,
     "Kestrilon: ended by signal 9 (Killed)", 2},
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
    int steps;                            // of the break sequence waited through
    std::chrono::milliseconds earliest;   // from the start of the line until Execute returns, beyond the steps
    std::chrono::milliseconds latest;
    bool outlives;      // what it left behind is still running when Execute returns
};

void PrintTo(const LeftoverCase& c, std::ostream* os)
{
    *os << c.name;
}

class RunnerLeftover : public RunnerTest, public ::testing::WithParamInterface<LeftoverCase> {};

// The live processes of `session`, from /proc.
int live_members(pid_t session)
{
    int members = 0;
    DIR* folder = opendir("/proc");
    while (dirent* entry = folder != nullptr ? readdir(folder) : nullptr) {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string text;
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9' || !std::getline(stat, text)) {
            continue;
        }
        char state = 0;
        int parent = 0;
        int group = 0;
        int member_of = 0;
        const std::size_t name_end = text.rfind(')');
        if (name_end != std::string::npos &&
            std::sscanf(text.c_str() + name_end + 1, " %c %d %d %d", &state, &parent, &group, &member_of) == 4 &&
            member_of == session && state != 'Z' && state != 'X') {
            ++members;
        }
    }
    if (folder != nullptr) {
        closedir(folder);
    }
    return members;
}

// Execute follows the tool, not its output: a tool that closes its output
// early is still waited for. What it leaves behind in its session gets the
// break sequence from the tool's end on (SIGINT, SIGTERM a step later,
// SIGKILL after one more), and is shown while it writes; only a process that
// left the session on purpose outlives the line.
TEST_P(RunnerLeftover, ExecuteReturnsWhenTheToolAndWhatItLeftHaveEnded)
{
    const LeftoverCase& c = GetParam();
    write_tool("Kestrilon", "echo $$ > \"$0.group\"\n" + c.tool);
    runner_.watch.step_delay = TEST_STEP;
    const auto start = Clock::now();
    EXPECT_EQ(run("Kestrilon -1" + CON), -1);
    const auto taken = Clock::now() - start;
    const std::string left = read_file(folder_ + "/Kestrilon.left");
    const pid_t leftover = left.empty() ? 0 : static_cast<pid_t>(std::stol(left));
    errno = 0;
    const bool running = leftover > 0 && kill(leftover, 0) == 0;
    const int lookup_error = errno;
    const pid_t session = static_cast<pid_t>(std::stol(read_file(folder_ + "/Kestrilon.group")));
    EXPECT_EQ(live_members(session), 0);
    kill(-session, SIGKILL);
    if (running) {
        // should it outlive the line: as the orphans' reaper, the runner is its parent now
        kill(leftover, SIGKILL);
        waitpid(leftover, nullptr, 0);
    }
    if (leftover > 0) {
        EXPECT_EQ(running, c.outlives);
        EXPECT_EQ(lookup_error, c.outlives ? 0 : ESRCH);
    }
    EXPECT_GE(taken, c.steps * TEST_STEP + c.earliest);
    EXPECT_LT(taken, c.steps * TEST_STEP + c.latest);
    EXPECT_EQ(console_.output.substr(0, c.output.size()), c.output);
    EXPECT_TRUE(console_.endings.empty());
    EXPECT_EQ(console_.closed, 1);
}

const LeftoverCase leftover_cases[] = {
    {"ClosesItsOutputEarly", "echo early\nexec >&- 2>&-\nsleep 1\n", "early\n", 0, 1000ms, 1500ms, false},
    {"LeavesAQuietChild", "sleep 30 &\necho $! > \"$0.left\"\necho done\n", "done\n", 0, 0ms, 800ms, false},
    {"LeavesAChattyChild", "(while :; do echo tick; sleep 0.05; done) &\necho $! > \"$0.left\"\nsleep 0.1\n",
     "tick\n", 0, 0ms, 800ms, false},
    // The shell starts it with SIGINT ignored; SIGTERM ends it.
    {"LeavesAChildDeafToTheHangUp",
     "(trap '' HUP; while :; do echo tick; sleep 0.05; done) &\necho $! > \"$0.left\"\nsleep 0.1\n", "tick\n", 1,
     0ms, 800ms, false},
    {"LeavesAChildThatOnlySigkillEnds",
     "(trap '' HUP INT TERM; exec sleep 30) &\necho $! > \"$0.left\"\nsleep 0.2\n", "", 2, 200ms, 2000ms, false},
    // Each generation forks its successor and ends, so that a look at the
    // session may miss the one born meanwhile.
    {"LeavesAChildThatReforksEvery5ms",
     "hop() { sleep 0.005; hop & exit 0; }\n(trap '' HUP INT TERM; hop) &\nsleep 0.1\n", "", 2, 0ms, 2000ms, false},
    {"LeavesAChildThatReforksEvery20ms",
     "hop() { sleep 0.02; hop & exit 0; }\n(trap '' HUP INT TERM; hop) &\nsleep 0.1\n", "", 2, 0ms, 2000ms, false},
    {"LeavesAChildThatReforksEvery50ms",
     "hop() { sleep 0.05; hop & exit 0; }\n(trap '' HUP INT TERM; hop) &\nsleep 0.1\n", "", 2, 0ms, 2000ms, false},
    // ...also every millisecond or at once, faster than the session is read.
    {"LeavesAChildThatReforksEveryMillisecond", std::string("\"") + REFORKER + "\" 1000 &\nsleep 0.1\n", "", 2, 0ms,
     2000ms, false},
    {"LeavesAChildThatReforksAtOnce", std::string("\"") + REFORKER + "\" 0 &\nsleep 0.1\n", "", 2, 0ms, 2000ms,
     false},
    {"LeavesFourChildrenThatReforkAtOnce",
     std::string("for i in 1 2 3 4; do \"") + REFORKER + "\" 0 & done\nsleep 0.1\n", "", 2, 0ms, 2000ms, false},
    {"LeavesAChildThatReforksAtOnceInAGroupOfItsOwn",
     std::string("\"") + REFORKER + "\" 0 group &\nsleep 0.1\n", "", 2, 0ms, 2000ms, false},
    {"LeavesADaemonInASessionOfItsOwn", "setsid sleep 30 &\necho $! > \"$0.left\"\nsleep 0.1\n", "", 0, 0ms, 800ms,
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
                  + "KestrilonGUI: Kestrilon: ended by signal 2 (Interrupt)\n"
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
    runner_.watch.step_delay = TEST_STEP;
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

// Any signal that would end the program, sent while a tool runs: the tool gets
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
    return info.param >= SIGRTMIN ? "SigRtMinPlus" + std::to_string(info.param - SIGRTMIN)
                                  : std::string("Sig") + sigabbrev_np(info.param);
}

INSTANTIATE_TEST_SUITE_P(Signals, RunnerEndSignalDeathTest,
                         ::testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM,
                                           SIGRTMIN + 2, SIGRTMAX),
                         signal_name);

using RunnerStopDeathTest = RunnerTest;

// SIGTERM to the program while its tool, deaf to SIGINT and SIGTERM, has
// left a process that re-forks at once and is as deaf, in a process group of
// its own, which the tool's break does not reach: the program ends by
// the signal within one break sequence, the tool and what it left included,
// and nothing of the tool's session is left.
TEST_F(RunnerStopDeathTest, SigtermEndsTheProgramWithinOneBreakSequence)
{
    constexpr std::chrono::milliseconds step{1000};
    runner_.watch.step_delay = step;
    write_tool("Kestrilon", std::string("trap '' INT TERM\necho $$ > \"$0.group\"\n\"") + REFORKER
                                + "\" 0 group &\necho ready\nwhile :; do sleep 0.1; done\n");
    console_.trigger = "ready";
    console_.signal_on_trigger = SIGTERM;
    const auto start = Clock::now();
    EXPECT_EXIT(run("Kestrilon" + CON), ::testing::KilledBySignal(SIGTERM), "");
    const auto taken = Clock::now() - start;
    // The sequence's last step begins two steps on; beyond its three steps,
    // the time a loaded machine takes to start the tool and to end. A second
    // sequence for what the tool left, after the first, would take four.
    EXPECT_GE(taken, (BREAK_STEPS - 1) * step);
    EXPECT_LT(taken, BREAK_STEPS * step + 500ms);
    const pid_t session = static_cast<pid_t>(std::stol(read_file(folder_ + "/Kestrilon.group")));
    EXPECT_EQ(live_members(session), 0);
    kill(-session, SIGKILL);   // should anything have been left running
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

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
    EXPECT_EQ(console_.endings, std::vector<std::string>{"Kestrilon: ended by signal 2 (Interrupt)"});
    EXPECT_EQ(read_file(err), "KestrilonGUI: Kestrilon: stopped by signal 19 (Stopped (signal)); a break (Ctrl-C) or "
                              "closing its console ends it\n");
}

}  // namespace

namespace {

// Whether `pid` has ended: no such process, or one that has ended and waits
// for its parent (the test, should the orphans' reaper be the test's process).
bool process_ended(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) {
        return true;
    }
    const std::size_t name_end = text.rfind(')');
    return name_end != std::string::npos && name_end + 2 < text.size()
           && (text[name_end + 2] == 'Z' || text[name_end + 2] == 'X');
}

class RunnerFaultDeathTest : public RunnerTest, public ::testing::WithParamInterface<int> {};

// A program that dies by a fault or by SIGKILL has no time to stop its tool,
// and the tool ignores the hang-up of its terminal: it dies with the program.
TEST_P(RunnerFaultDeathTest, TheToolDiesWithTheProgram)
{
    const int signal = GetParam();
    write_tool("Kestrilon", "trap '' HUP\necho $$ > \"$0.pid\"\necho ready\nexec sleep 30\n");
    console_.trigger = "ready";
    console_.signal_on_trigger = signal;
#if defined(__SANITIZE_ADDRESS__)
    // The address checks take a fault for one of theirs and end the process with their report.
    const auto died = [signal](int status) {
        return signal == SIGSEGV ? status != 0 : WIFSIGNALED(status) && WTERMSIG(status) == signal;
    };
#else
    const auto died = ::testing::KilledBySignal(signal);
#endif
    EXPECT_EXIT(run("Kestrilon" + CON), died, "");
    const pid_t pid = static_cast<pid_t>(std::stol(read_file(folder_ + "/Kestrilon.pid")));
    EXPECT_TRUE(wait_until([&] { return process_ended(pid); }, 2s)) << "the tool outlived the program";
    kill(pid, SIGKILL);   // should it have been left running
    waitpid(pid, nullptr, 0);   // a child of the test's process, should that be the orphans' reaper
}

INSTANTIATE_TEST_SUITE_P(Signals, RunnerFaultDeathTest, ::testing::Values(SIGSEGV, SIGKILL), signal_name);

}  // namespace
