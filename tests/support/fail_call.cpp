// A fault injector, preloaded (LD_PRELOAD) into a program under test: the
// call that KESTRILON_FAIL_CALL names fails, every other call goes through.
//
//   readlink      fills the whole buffer, as a result cut short does
//   sigaction:N   setting the action of signal N fails (EINVAL)
//   tcsetattr     fails (EIO)
//   fcntl         setting O_NONBLOCK on a terminal fails (EPERM); other
//                 descriptors (the X connection) are left alone
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool failing(const std::string& call)
{
    const char* named = std::getenv("KESTRILON_FAIL_CALL");
    return named != nullptr && call == named;
}

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t readlink(const char* path, char* buffer, size_t size)
{
    if (failing("readlink")) {
        std::memset(buffer, 'x', size);
        return static_cast<ssize_t>(size);
    }
    return next<ssize_t (*)(const char*, char*, size_t)>("readlink")(path, buffer, size);
}

int sigaction(int signal, const struct sigaction* action, struct sigaction* earlier)
{
    if (action != nullptr && failing("sigaction:" + std::to_string(signal))) {
        errno = EINVAL;
        return -1;
    }
    return next<int (*)(int, const struct sigaction*, struct sigaction*)>("sigaction")(signal, action, earlier);
}

int tcsetattr(int fd, int when, const struct termios* settings)
{
    if (failing("tcsetattr")) {
        errno = EIO;
        return -1;
    }
    return next<int (*)(int, int, const struct termios*)>("tcsetattr")(fd, when, settings);
}

// Every command's argument fits in a pointer-sized register.
int fcntl(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (command == F_SETFL && (reinterpret_cast<std::intptr_t>(argument) & O_NONBLOCK) != 0 && failing("fcntl")) {
        const int saved = errno;
        const bool terminal = isatty(fd) != 0;
        errno = terminal ? EPERM : saved;
        if (terminal) {
            return -1;
        }
    }
    return next<int (*)(int, int, ...)>("fcntl")(fd, command, argument);
}

}  // extern "C"
