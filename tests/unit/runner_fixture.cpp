#include "tests/unit/runner_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/dos/tool_watch.h"

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

StandInConsole::StandInConsole()
    : library(CONSOLE_HANDLER_NAME, CONSOLE_HANDLER_VERSION,
              {console_lvo::open_console, console_lvo::pump_console, console_lvo::show_console_ending,
               console_lvo::close_console, console_lvo::read_console_output, console_lvo::watch_console_end,
               console_lvo::attach_console_terminal})
{
    // The lambda holds this object's address, and open_console hands the same address out as the
    // handle, so the object must stay where it is while the library is installed.
    library.respond = [this](OsCall& call) { return respond(call); };
    library.install();
}

Register StandInConsole::respond(OsCall& call)
{
    switch (call.offset) {
    case console_lvo::open_console: {
        const auto* request = reinterpret_cast<const ConsoleWindowRequest*>(call.a[0]);
        // Counts requests, refused ones included: with `display` off it rises while `closed` does
        // not.
        ++opened;
        // Both flags belong to one console. Left over from the last one, they would close the new
        // console at its first pump. The output, the endings and `triggered` carry on across
        // consoles.
        ending_shown = false;
        user_closed = false;
        geometry = {request->left, request->top, request->width, request->height};
        title = request->title;
        command_line = request->command_line;
        return display ? reg(this) : 0;
    }
    case console_lvo::pump_console:
        // Going through the signed type keeps a descriptor of -1 negative, which is how pump knows
        // there is nothing to read.
        return pump(static_cast<int>(static_cast<std::intptr_t>(call.d[0])), static_cast<int>(call.d[1]));
    case console_lvo::show_console_ending:
        endings.push_back(reinterpret_cast<const char*>(call.a[1]));
        ending_shown = true;
        return 0;
    case console_lvo::close_console:
        ++closed;
        return 0;
    case console_lvo::read_console_output: {
        // The whole output of a short tool: what the runner keeps of it.
        const std::size_t length = std::min(output.size(), static_cast<std::size_t>(call.d[0]) - 1);
        // The length stops one short of the buffer's size, which must be at least 1, to leave a
        // place for the terminator; the returned length does not count it.
        output.copy(reinterpret_cast<char*>(call.a[1]), length);
        reinterpret_cast<char*>(call.a[1])[length] = '\0';
        return length;
    }
    default:
        return 0;
    }
}

Register StandInConsole::pump(int fd, int wait_ms)
{
    Register events = 0;
    if (fd >= 0) {
        pollfd watch{fd, POLLIN, 0};
        // Waits up to wait_ms for the first bytes; the loop then reads until nothing is left. The
        // descriptor must be non-blocking, or the read after the last chunk would hang.
        poll(&watch, 1, wait_ms);
        char chunk[4096];
        ssize_t got;
        while ((got = read(fd, chunk, sizeof chunk)) > 0) {
            output.append(chunk, static_cast<std::size_t>(got));
            events |= CONSOLE_OUTPUT_READ;
        }
        // EAGAIN means empty for now. Other errors count as the end too, since on Linux a terminal
        // whose writers have gone gives EIO instead of 0.
        if (got == 0 || (got < 0 && errno != EAGAIN)) {
            events |= CONSOLE_OUTPUT_ENDED;
        }
        // The terminal writes each line feed as CR LF; the stand-in keeps lines.
        for (std::size_t at = output.find("\r\n"); at != std::string::npos; at = output.find("\r\n", at)) {
            output.erase(at, 1);
        }
    } else {
        // With nothing to poll, a short sleep keeps the caller's loop from spinning; the cap of 10
        // ms lets it see the next event soon.
        std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms < 10 ? wait_ms : 10));
    }
    // Searches the collected output, so a trigger split over two reads is still found. It fires
    // once in the object's life.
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
        // A close is remembered and reported by each later pump; a break is reported just this
        // once.
        user_closed = user_action == CONSOLE_CLOSED;
    }
    if (ending_shown) {
        user_closed = true;
    }
    return events | (user_closed ? CONSOLE_CLOSED : 0);
}

// The old target is duplicated before dup2 replaces it. The flush sends text buffered so far to
// the old target, not into the file.
CapturedStream::CapturedStream(int fd, const std::string& path) : fd_(fd), saved_(dup(fd))
{
    std::fflush(nullptr);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, fd);
    close(file);
}

CapturedStream::~CapturedStream()
{
    // Text still in the buffers belongs to the file, so it must go out before the old target
    // returns.
    std::fflush(nullptr);
    dup2(saved_, fd_);
    close(saved_);
}

void RunnerTest::SetUp()
{
    // runner_ refers to the one resident runner, so failures counted by an earlier test have to be
    // wiped.
    runner_ = Runner{};
    char pattern[] = "/tmp/kestrilon-runner-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    record_ = folder_ + "/argv.log";
    const char* path = std::getenv("PATH");
    old_path_ = path != nullptr ? path : "";
    setenv("PATH", (folder_ + ":/usr/bin:/bin").c_str(), 1);
    // Records each argument vector: its count, then each argument, NUL-terminated.
    write_tool("Kestrilon", record_argv_command(record_));
    // As opening dos.library does: the program's end stops a running tool.
    stop_tools_at_exit();
}

void RunnerTest::TearDown()
{
    // Comes first because releasing the runner can still call console_ and use the tools in the
    // folder.
    release_runner(runner_);
    runner_ = Runner{};
    setenv("PATH", old_path_.c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    // Every tool started was reaped: no child of ours is left.
    errno = 0;
    // -1 with ECHILD means there are no children; 0 would be one still running, a positive number
    // one that nobody had waited for.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

void RunnerTest::write_tool(const std::string& name, const std::string& body)
{
    const std::string path = folder_ + "/" + name;
    std::ofstream script(path);
    script << "#!/bin/sh\n" << body;
    // Closing writes the buffered text out and ends the open for writing, with which the kernel
    // may refuse to start the file.
    script.close();
    chmod(path.c_str(), 0755);
}
