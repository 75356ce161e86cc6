#include "tests/support/xvfb.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

XvfbServer::~XvfbServer()
{
    stop();
}

bool XvfbServer::start(const char* screen)
{
    int fds[2];
    if (pipe(fds) != 0) {
        return false;
    }
    pid_ = fork();
    if (pid_ < 0) {
        return false;
    }
    if (pid_ == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // Xvfb writes its display number once it accepts connections.
    char number[32] = {};
    std::size_t used = 0;
    while (used < sizeof number - 1) {
        const ssize_t n = read(fds[0], number + used, sizeof number - 1 - used);
        if (n <= 0) {
            break;
        }
        used += static_cast<std::size_t>(n);
        if (std::memchr(number, '\n', used) != nullptr) {
            break;
        }
    }
    close(fds[0]);
    if (used == 0) {
        stop();
        return false;
    }
    number[std::strcspn(number, "\n")] = '\0';
    display_ = std::string(":") + number;
    setenv("DISPLAY", display_.c_str(), 1);
    return true;
}

void XvfbServer::stop()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

XvfbServer* XvfbSuite::server = nullptr;

void XvfbSuite::SetUpTestSuite()
{
    server = new XvfbServer;
    if (!server->start()) {
        delete server;
        server = nullptr;
    }
}

void XvfbSuite::TearDownTestSuite()
{
    delete server;
    server = nullptr;
}
