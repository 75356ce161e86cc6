// A stand-in tool that reports what it was given beyond its arguments: its
// open descriptors, signal mask and dispositions, process group and streams.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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
    std::printf("fds:%s\nblocked:%s\nignored:%s\nown group: %s\nstdout terminal: %s\nstderr terminal: %s\n"
                "stdin null: %s\n",
                fds.c_str(), blocked.c_str(), ignored.c_str(), getpgrp() == getpid() ? "yes" : "no",
                isatty(1) ? "yes" : "no", isatty(2) ? "yes" : "no", input_is_null ? "yes" : "no");
    return 0;
}
