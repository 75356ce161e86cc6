// The whole program in a real X server: a person's clicks and keys, a
// stand-in scanner on PATH that records its argument vectors, and the
// program's exit status.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/processes.h"
#include "tests/support/recorded_argv.h"
#include "tests/support/x_windows.h"
#include "tests/support/xvfb.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

const Args LIBS = {"-1", "-a", "-s", "-f", "-o", "-v", "Libs:"};

class EndToEnd : public XvfbSuite {
protected:
    void SetUp() override
    {
        if (x_ == nullptr) {
            x_ = server;
        }
        ASSERT_NE(x_, nullptr) << "Xvfb could not be started";
        char pattern[] = "/tmp/kestrilon-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        record_ = folder_ + "/argv.log";
        write_scanner("");
        display_ = XOpenDisplay(x_->display().c_str());
        ASSERT_NE(display_, nullptr);
    }

    // The stand-in scanner: records each argument vector (its count, then each
    // argument, NUL-terminated), then runs `rest`.
    void write_scanner(const std::string& rest)
    {
        const std::string tool = folder_ + "/Kestrilon";
        std::ofstream script(tool);
        script << "#!/bin/sh\n" << record_argv_command(record_) << rest;
        script.close();
        chmod(tool.c_str(), 0755);
    }

    void TearDown() override
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
        std::system(("rm -rf '" + folder_ + "'").c_str());
    }

    void start_program(bool with_display = true)
    {
        std::vector<std::string> env_strings;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("PATH=", 0) != 0 && entry.rfind("DISPLAY=", 0) != 0 &&
                entry.rfind("XMODIFIERS=", 0) != 0) {
                env_strings.push_back(entry);
            }
        }
        env_strings.push_back("PATH=" + folder_ + ":/usr/bin:/bin");
        if (with_display) {
            env_strings.push_back("DISPLAY=" + x_->display());
        }
        std::vector<char*> env;
        for (std::string& entry : env_strings) {
            env.push_back(entry.data());
        }
        env.push_back(nullptr);
        std::string program = KESTRILON_PROGRAM;
        char* argv[] = {program.data(), nullptr};
        ASSERT_EQ(posix_spawn(&pid_, argv[0], nullptr, nullptr, argv, env.data()), 0);
    }

    int wait_for_exit(std::chrono::milliseconds limit = 20s) { return ::wait_for_exit(pid_, limit); }

    Window find_window(const std::string& title, std::chrono::milliseconds limit = 10s)
    {
        return find_viewable_window(display_, title, limit);
    }

    Window main_window()
    {
        const Window window = find_window("Kestrilon GUI");
        EXPECT_NE(window, 0u) << "the main window did not appear";
        // Give the toolkit a moment to draw and take input once mapped.
        std::this_thread::sleep_for(200ms);
        return window;
    }

    void xdotool(const std::string& arguments)
    {
        const std::string command = "DISPLAY=" + x_->display() + " xdotool " + arguments;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    void keys(const std::string& names) { xdotool("key --delay 30 " + names); }

    void request_close(Window window) { send_close_request(display_, window); }

    std::vector<Args> recorded() const { return read_recorded_argv(record_); }

    XvfbServer* x_ = nullptr;   // the X server the program is started on
    std::string folder_;
    std::string record_;
    Display* display_ = nullptr;
    pid_t pid_ = -1;
};

TEST_F(EndToEnd, StartAtOnceRunsTheLibrariesScan)
{
    start_program();
    main_window();
    keys("alt+t");
    EXPECT_EQ(wait_for_exit(), 0);
    EXPECT_EQ(recorded(), std::vector<Args>{LIBS});
}

TEST_F(EndToEnd, ClickingStartWorksLikeItsShortcut)
{
    start_program();
    const Window window = main_window();
    // The start button's row: left 4, top 150, 111 by 25.
    xdotool("mousemove --window " + std::to_string(window) + " 59 162 click 1");
    EXPECT_EQ(wait_for_exit(), 0);
    EXPECT_EQ(recorded(), std::vector<Args>{LIBS});
}

TEST_F(EndToEnd, AClassCategoryRunsItsTwoLines)
{
    start_program();
    main_window();
    // "c" steps the category list on: five steps reach "Classes .class".
    keys("c c c c c");
    keys("alt+t");
    EXPECT_EQ(wait_for_exit(), 0);
    const std::vector<Args> expected = {
        {"-0s", ".class", "-0l", "ClassList", "-0n", "CLASS", "-a", "-f", "-m", "-o", "-v", "-s", "MUI:"},
        {"-0s", ".class", "-0l", "ClassList", "-0n", "CLASS", "-a", "-f", "-m", "-o", "-v", "Sys:Classes"},
    };
    EXPECT_EQ(recorded(), expected);
}

TEST_F(EndToEnd, AllTestsRunsTheFifteenLines)
{
    start_program();
    main_window();
    keys("alt+r");
    EXPECT_EQ(wait_for_exit(60s), 0);
    const std::vector<Args> runs = recorded();
    ASSERT_EQ(runs.size(), 15u);
    EXPECT_EQ(runs[0], (Args{"-1", "-a", "-s", "-f", "-n", "-o", "-v", "Libs:"}));
    EXPECT_EQ(runs[4], (Args{"-5", "-a", "-s", "-f", "-n", "-o", "-v", "l:"}));
    EXPECT_EQ(runs[13],
              (Args{"-0s", ".decoder", "-0l", "DecoderList", "-0n", "CLASSDEC", "-a", "-f", "-m", "-n", "-o", "-v",
                    "-s", "MUI:"}));
    EXPECT_EQ(runs[14],
              (Args{"-0s", ".decoder", "-0l", "DecoderList", "-0n", "CLASSDEC", "-a", "-f", "-m", "-n", "-o", "-v",
                    "Sys:Classes"}));
}

TEST_F(EndToEnd, ATypedDirectoryIsUsedWhenStartFollowsAtOnce)
{
    start_program();
    main_window();
    keys("alt+d ctrl+a");
    xdotool("type --delay 20 'Work:My \"Disk\"*'");
    keys("alt+t");
    EXPECT_EQ(wait_for_exit(), 0);
    EXPECT_EQ(recorded(), (std::vector<Args>{{"-1", "-a", "-s", "-f", "-o", "-v", "Work:My \"Disk\"*"}}));
}

// Dead keys compose in a text field, through Xlib's own compose processing
// when XMODIFIERS names no input method.
TEST_F(EndToEnd, DeadKeysComposeInATextField)
{
    start_program();
    main_window();
    keys("alt+d ctrl+a");
    keys("dead_acute e dead_diaeresis y");
    keys("alt+t");
    EXPECT_EQ(wait_for_exit(), 0);
    EXPECT_EQ(recorded(), (std::vector<Args>{{"-1", "-a", "-s", "-f", "-o", "-v", "\xC3\xA9\xC3\xBF"}}));
}

TEST_F(EndToEnd, ClosingTheWindowRunsNothing)
{
    start_program();
    request_close(main_window());
    EXPECT_EQ(wait_for_exit(), 0);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(EndToEnd, WithoutAnXServerTheProgramEndsWithOne)
{
    start_program(false);
    EXPECT_EQ(wait_for_exit(), 1);
    EXPECT_TRUE(recorded().empty());
}

// The program's endings from outside: Ctrl-C from its terminal and a lost X
// server, while the window waits and while a tool runs. Each test has an X
// server of its own, since some end it.
class ProgramFaults : public EndToEnd {
protected:
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}

    void SetUp() override
    {
        ASSERT_TRUE(own_server_.start()) << "Xvfb could not be started";
        x_ = &own_server_;
        EndToEnd::SetUp();
        // Runs until it is stopped, and notes a break.
        write_scanner("trap 'echo INT >> \"$0.log\"; exit 130' INT\necho $$ > \"$0.pid\"\n"
                      "while :; do sleep 0.1; done\n");
    }

    // Starts the all-tests run and waits for its first tool to run.
    void start_all_tests()
    {
        main_window();
        keys("alt+r");
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (read("Kestrilon.pid").empty() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_FALSE(read("Kestrilon.pid").empty()) << "the tool did not start";
        std::this_thread::sleep_for(200ms);
    }

    void TearDown() override
    {
        // A tool left running, should the program fail to stop it, is ended here.
        const std::string tool = read("Kestrilon.pid");
        if (!tool.empty()) {
            kill(-static_cast<pid_t>(std::stol(tool)), SIGKILL);
        }
        EndToEnd::TearDown();
    }

    void lose_display()
    {
        // Our own connection first: Xlib ends a process whose display is lost.
        XCloseDisplay(display_);
        display_ = nullptr;
        own_server_.stop();
    }

    std::string read(const std::string& name) const
    {
        std::ifstream in(folder_ + "/" + name);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // The tool had a break and is gone, not left running.
    void expect_tool_stopped()
    {
        EXPECT_EQ(read("Kestrilon.log"), "INT\n");
        const pid_t tool = static_cast<pid_t>(std::stol(read("Kestrilon.pid")));
        errno = 0;
        EXPECT_EQ(kill(tool, 0), -1);
        EXPECT_EQ(errno, ESRCH);
    }

    XvfbServer own_server_;
};

TEST_F(ProgramFaults, CtrlCWhileTheWindowWaitsEndsWithTwenty)
{
    start_program();
    main_window();
    kill(pid_, SIGINT);
    EXPECT_EQ(wait_for_exit(2s), 20);
    EXPECT_TRUE(recorded().empty());
}

// The tool has a process group of its own, so a Ctrl-C from the terminal
// reaches the program alone: it passes the break on and starts no more lines.
TEST_F(ProgramFaults, CtrlCWhileAToolRunsStopsItAndEndsWithTwenty)
{
    start_program();
    start_all_tests();
    kill(pid_, SIGINT);
    EXPECT_EQ(wait_for_exit(2s), 20);
    EXPECT_EQ(recorded().size(), 1u);
    expect_tool_stopped();
}

TEST_F(ProgramFaults, ALostDisplayWhileTheWindowWaitsEndsWithOne)
{
    start_program();
    main_window();
    lose_display();
    EXPECT_EQ(wait_for_exit(2s), 1);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(ProgramFaults, ALostDisplayWhileAToolRunsStopsItAndEndsWithOne)
{
    start_program();
    start_all_tests();
    lose_display();
    EXPECT_EQ(wait_for_exit(2s), 1);
    EXPECT_EQ(recorded().size(), 1u);
    expect_tool_stopped();
}

}  // namespace
