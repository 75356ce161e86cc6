// The command runner's test fixture: a stand-in scanner on a temporary PATH
// that records its argument vectors, and a stand-in console handler that
// collects what the tool writes to its terminal and plays the user's part.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "host/dos/command_runner.h"
#include "host/console_interface/console_handler.h"
#include "host/dos/dos_library.h"
#include "tests/support/recorded_argv.h"
#include "tests/support/recording_library.h"

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

inline const std::string CON = " >CON:0/0/640/250/KestrilonGUI";

std::string read_file(const std::string& path);

// Plays console.handler: shows nothing, keeps what the tool wrote, and acts
// as the user: a break or a close once the output holds `trigger`, and a
// close once the console opened last shows an ending.
struct StandInConsole {
    StandInConsole();

    Register respond(OsCall& call);
    Register pump(int fd, int wait_ms);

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
    CapturedStream(int fd, const std::string& path);
    ~CapturedStream();

private:
    int fd_;
    int saved_;
};

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void write_tool(const std::string& name, const std::string& body);

    std::int32_t run(const std::string& line) { return run_command_line(runner_, line.c_str()); }
    // As the program's end closes dos.library.
    void end_program() { release_runner(runner_); }

    std::vector<Args> recorded() const { return read_recorded_argv(record_); }

    // The resident runner, whose tool the program's exit stops.
    Runner& runner_ = dos_runner();
    StandInConsole console_;
    std::string folder_;
    std::string record_;
    std::string old_path_;
};
