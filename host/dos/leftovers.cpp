#include "host/dos/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/dos/break_sequence.h"
#include "host/report.h"

namespace {

struct ProcessState {
    pid_t pid;
    pid_t parent;
    pid_t session;
    bool ended;     // a zombie, waiting for its parent
    bool stopped;
};

// From /proc/<pid>/stat: the state, the parent and the session follow the
// command's name, which may itself hold spaces and parentheses.
bool read_state(const char* pid, ProcessState& state)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char text[1024];
    const ssize_t length = read(fd, text, sizeof text - 1);
    close(fd);
    if (length <= 0) {
        return false;
    }
    text[length] = '\0';
    const char* after_name = std::strrchr(text, ')');
    char status = 0;
    int parent = 0;
    int group = 0;
    int session = 0;
    if (after_name == nullptr || std::sscanf(after_name + 1, " %c %d %d %d", &status, &parent, &group, &session) != 4) {
        return false;
    }
    state = {static_cast<pid_t>(std::atoi(pid)), parent, session, status == 'Z' || status == 'X',
             status == 'T' || status == 't'};
    return true;
}

struct Member {
    pid_t pid;
    bool stopped;
};

// What one look at /proc found of a session.
struct SessionScan {
    std::vector<Member> live;
    // A member of ours had ended and was reaped: what it forked just before
    // may have been born after the look began, so the session is not known
    // to be empty yet.
    bool reaped = false;
};

// The live processes of `session`; on the way, the ended processes of
// other sessions than ours that are our children (orphans of a tool) are reaped.
SessionScan scan_session(pid_t session)
{
    SessionScan scan;
    const pid_t self = getpid();
    const pid_t own_session = getsid(0);
    DIR* folder = opendir("/proc");
    while (dirent* entry = folder != nullptr ? readdir(folder) : nullptr) {
        ProcessState state = {};
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9' || !read_state(entry->d_name, state)) {
            continue;
        }
        if (state.ended && state.parent == self && state.session != own_session) {
            waitpid(state.pid, nullptr, WNOHANG);
            scan.reaped = scan.reaped || state.session == session;
        } else if (!state.ended && state.session == session) {
            scan.live.push_back({state.pid, state.stopped});
        }
    }
    if (folder != nullptr) {
        closedir(folder);
    }
    return scan;
}

bool all_stopped(const SessionScan& scan)
{
    for (const Member& member : scan.live) {
        if (!member.stopped) {
            return false;
        }
    }
    return true;
}

// How many looks one round may take to find the members of a session whose
// members fork and end quickly, or to stop them all; what is still running
// then is killed, and the next round looks again. Few, as the console waits
// meanwhile.
constexpr int STOP_LOOKS = 20;
constexpr int STOP_PAUSE_MS = 1;

// Stops every member, looking again until two looks in a row find all of
// them stopped (the second began after each was seen stopped, so it also
// holds whatever they forked before they stopped), then ends them all.
void stop_and_kill(pid_t session, SessionScan scan)
{
    bool stopped_before = false;
    for (int look = 0; look < STOP_LOOKS; ++look) {
        const bool stopped_now = all_stopped(scan) && !scan.reaped;
        if (stopped_now && stopped_before) {
            break;
        }
        stopped_before = stopped_now;
        for (const Member& member : scan.live) {
            if (!member.stopped) {
                kill(member.pid, SIGSTOP);
            }
        }
        if (!stopped_now) {
            // A stop takes effect once the process is next scheduled.
            poll(nullptr, 0, STOP_PAUSE_MS);
        }
        scan = scan_session(session);
    }
    for (const Member& member : scan.live) {
        kill(member.pid, SIGKILL);
    }
}

bool was_signalled(const std::vector<pid_t>& signalled, pid_t pid)
{
    for (const pid_t done : signalled) {
        if (done == pid) {
            return true;
        }
    }
    return false;
}

// Whether the program has a child at all, without reaping any.
bool has_children()
{
    siginfo_t info = {};
    return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

}  // namespace

void adopt_orphans(OrphanAdoption& adoption)
{
    if (adoption.asked) {
        return;
    }
    adoption.asked = true;
    adoption.adopted = prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
    if (!adoption.adopted) {
        report(with_reason("what a tool leaves behind may be missed"));
    }
}

bool sweep_leftovers(LeftoverSweep& sweep)
{
    // Every process of the tool's session descends from the tool, so with
    // the program as the orphans' reaper, a session with anything left
    // means a child of the program.
    if (!has_children()) {
        return false;
    }
    // A look that finds only what just ended may have missed what it forked:
    // looked at again at once, so that a step is not put off to the next round.
    SessionScan scan = scan_session(sweep.session);
    for (int look = 1; look < STOP_LOOKS && scan.live.empty() && scan.reaped; ++look) {
        scan = scan_session(sweep.session);
    }
    if (scan.live.empty()) {
        return scan.reaped;
    }
    if (break_step_due(sweep.sequence, true)) {
        if (begin_break_step(sweep.sequence) == 0) {
            report(std::to_string(scan.live.size())
                   + " processes the tool left behind do not end, not even by SIGKILL");
            return false;
        }
        sweep.signalled.clear();
    }
    const int signal = current_break_signal(sweep.sequence);
    if (signal == SIGKILL) {
        stop_and_kill(sweep.session, scan);
        return true;
    }
    // kill() by pid, not a pidfd: these are found by reading /proc, and
    // most are not our children, so nothing holds their pids; a pidfd
    // opened from the same pid would close no window that kill leaves open.
    for (const Member& member : scan.live) {
        if (!was_signalled(sweep.signalled, member.pid)) {
            kill(member.pid, signal);
            kill(member.pid, SIGCONT);
            sweep.signalled.push_back(member.pid);
        }
    }
    return true;
}
