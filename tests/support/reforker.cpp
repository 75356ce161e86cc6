// A leftover that nothing but SIGKILL ends and that a look at its session
// keeps missing:
//
//   reforker MICROSECONDS [group]
//
// ignores SIGINT, SIGTERM and SIGHUP (with "group", first makes a process
// group of its own, as a shell's job), then forks its successor and ends,
// over and over, each generation after MICROSECONDS (0: at once). Should
// nothing end it, the generation that finds twenty seconds gone ends the line.
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

namespace {

constexpr time_t LIFETIME_SECONDS = 20;

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        return 2;
    }
    if (argc == 3) {
        setpgid(0, 0);
    }
    const long pause = std::strtol(argv[1], nullptr, 10);
    signal(SIGINT, SIG_IGN);
    signal(SIGTERM, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
    timespec start = {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (pause > 0) {
            usleep(static_cast<useconds_t>(pause));
        }
        timespec now = {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec - start.tv_sec > LIFETIME_SECONDS) {
            return 0;
        }
        // The parent ends at once; its child, the next generation, goes on.
        const pid_t child = fork();
        if (child != 0) {
            _exit(0);
        }
    }
}
