#include "tests/support/owner_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

OwnerProcess::~OwnerProcess()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) {
        close(output_);
    }
}

bool OwnerProcess::start(const std::string& program, const std::vector<std::string>& arguments)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid_ == 0) {
        dup2(fds[1], STDOUT_FILENO);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    output_ = fds[0];
    fcntl(output_, F_SETFL, O_NONBLOCK);
    return true;
}

std::string OwnerProcess::next_line(const std::function<void()>& pump, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const std::size_t newline = pending_.find('\n');
        if (newline != std::string::npos) {
            std::string line = pending_.substr(0, newline);
            pending_.erase(0, newline + 1);
            return line;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return {};
        }
        char bytes[256];
        const ssize_t n = read(output_, bytes, sizeof bytes);
        if (n > 0) {
            pending_.append(bytes, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) {
            return {};   // the owner ended
        }
        pump();
    }
}
