#include "host/dos/terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
    // Left as they are, the settings would turn each line feed into CR LF
    // and echo what the console sends: the console would show neither as
    // the tool wrote it.
    struct termios settings = {};
    if (tcgetattr(terminal.slave, &settings) != 0) {
        return failed("its settings cannot be read");
    }
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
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
