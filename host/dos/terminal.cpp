#include "host/dos/terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

std::string failed(const char* what)
{
    return std::string("cannot open a terminal: ") + what + " (" + std::strerror(errno) + ")";
}

}  // namespace

std::string open_terminal(Terminal& terminal)
{
    terminal.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (terminal.master < 0 || grantpt(terminal.master) != 0 || unlockpt(terminal.master) != 0
        || ptsname_r(terminal.master, name, sizeof name) != 0) {
        return failed("no pseudo-terminal");
    }
    terminal.slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal.slave < 0) {
        return failed(name);
    }
    // A terminal's usual line discipline, whatever the kernel's defaults: lines
    // edited and echoed (UTF-8 aware), Ctrl-C, Ctrl-Z and Ctrl-\\ as signals,
    // a line feed written as CR LF.
    struct termios settings = {};
    if (tcgetattr(terminal.slave, &settings) != 0) {
        return failed("its settings cannot be read");
    }
    settings.c_iflag |= ICRNL | IXON | IUTF8;
    settings.c_oflag |= OPOST | ONLCR;
    settings.c_lflag |= ISIG | ICANON | IEXTEN | ECHO | ECHOE | ECHOK | ECHOCTL | ECHOKE;
    settings.c_cc[VERASE] = 0x7F;   // what the console's Backspace sends
    if (tcsetattr(terminal.slave, TCSANOW, &settings) != 0) {
        return failed("its settings cannot be changed");
    }
    // A blocking read would hold the console's event handling while the tool is quiet.
    const int flags = fcntl(terminal.master, F_GETFL);
    if (flags < 0 || fcntl(terminal.master, F_SETFL, flags | O_NONBLOCK) != 0) {
        return failed("it cannot be read without waiting");
    }
    return {};
}

std::vector<std::string> terminal_environment()
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        if (!variable.starts_with("TERM=") && !variable.starts_with("COLUMNS=") && !variable.starts_with("LINES=")) {
            environment.emplace_back(variable);
        }
    }
    environment.emplace_back(std::string("TERM=") + CONSOLE_TERMINAL_TYPE);
    return environment;
}
