// A stand-in tool that reports what it was given beyond its arguments: its
// open descriptors, signal mask and dispositions, process group, session,
// controlling terminal and streams.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The kernel's view, which also holds the signals the C library keeps to
// itself (32 and 33), which sigaction does not report.
std::string status_field(const std::string& name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name + ":\t", 0) == 0) {
            return line.substr(name.size() + 2);
        }
    }
    return "?";
}

// Writes to /dev/tty, the controlling terminal, so that the caller sees
// where that goes; or says why it cannot be opened.
void write_to_tty()
{
    const int tty = open("/dev/tty", O_WRONLY | O_NOCTTY);
    if (tty < 0) {
        std::printf("/dev/tty: %s\n", std::strerror(errno));
        return;
    }
    const char text[] = "/dev/tty: reached\n";
    if (write(tty, text, sizeof text - 1) != static_cast<ssize_t>(sizeof text - 1)) {
        std::printf("/dev/tty: %s\n", std::strerror(errno));
    }
    close(tty);
}

}  // namespace

int main()
{
    std::string fds;
    DIR* folder = opendir("/proc/self/fd");
    const int own = folder != nullptr ? dirfd(folder) : -1;
    while (dirent* entry = folder != nullptr ? readdir(folder) : nullptr) {
        if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != own) {
            fds += std::string(" ") + entry->d_name;
        }
    }
    if (folder != nullptr) {
        closedir(folder);
    }
    sigset_t mask;
    sigprocmask(SIG_SETMASK, nullptr, &mask);
    std::string blocked;
    std::string ignored;
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction action = {};
        if (sigismember(&mask, sig) == 1) {
            blocked += " " + std::to_string(sig);
        }
        if (sigaction(sig, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) {
            ignored += " " + std::to_string(sig);
        }
    }
    struct stat input = {};
    struct stat null = {};
    const bool input_is_null = fstat(0, &input) == 0 && stat("/dev/null", &null) == 0 && input.st_rdev == null.st_rdev
                               && S_ISCHR(input.st_mode);
    std::fflush(stdout);
    write_to_tty();
    std::printf("fds:%s\nblocked:%s\nignored:%s\nSigBlk: %s\nSigIgn: %s\nown group: %s\nown session: %s\n"
                "stdout terminal: %s\nstderr terminal: %s\nstdin null: %s\n",
                fds.c_str(), blocked.c_str(), ignored.c_str(), status_field("SigBlk").c_str(),
                status_field("SigIgn").c_str(), getpgrp() == getpid() ? "yes" : "no",
                getsid(0) == getpid() ? "yes" : "no", isatty(1) ? "yes" : "no", isatty(2) ? "yes" : "no",
                input_is_null ? "yes" : "no");
    return 0;
}
