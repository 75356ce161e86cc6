// The tool's start: what it gets of the program, and nothing more.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/unit/runner_fixture.h"

namespace {

// The tool sees a terminal, NIL: as input, a clean signal state (also for
// the C library's own signals), its own session whose controlling terminal
// is the console's, and nothing of ours beyond the three standard descriptors.
TEST_F(RunnerTest, TheToolGetsOnlyItsStandardStreamsAndACleanSignalState)
{
    ASSERT_EQ(unlink((folder_ + "/Kestrilon").c_str()), 0);
    ASSERT_EQ(symlink(CHILD_PROBE, (folder_ + "/Kestrilon").c_str()), 0);
    const int leaked = open("/dev/null", O_RDONLY);   // no close-on-exec
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigset_t old_mask;
    sigprocmask(SIG_BLOCK, &blocked, &old_mask);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction old_pipe = {};
    sigaction(SIGPIPE, &ignore, &old_pipe);

    EXPECT_EQ(run("Kestrilon" + CON), -1);

    sigaction(SIGPIPE, &old_pipe, nullptr);
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    close(leaked);
    EXPECT_EQ(console_.output,
              "/dev/tty: reached\nfds: 0 1 2\nblocked:\nignored:\nSigBlk: 0000000000000000\n"
              "SigIgn: 0000000000000000\nown group: yes\nown session: yes\nstdout terminal: yes\n"
              "stderr terminal: yes\nstdin null: yes\n");
}

}  // namespace
