#include "host/dos/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
    pid_t group;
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
    state = {static_cast<pid_t>(std::atoi(pid)), parent, group, session, status == 'Z' || status == 'X',
             status == 'T' || status == 't'};
    return true;
}

struct Member {
    pid_t pid;
    pid_t group;
    bool stopped;
};

// What one look at /proc found of a session.
struct SessionScan {
    std::vector<Member> live;
    // The process groups of the members seen, live or ended. A group's id
    // is a member's pid and is no other's while the group has a member;
    // an ended member holds it until it is reaped, which the scan leaves to
    // reap_ended, after the group has had its signal.
    std::vector<pid_t> groups;
    // Ended processes of other sessions than ours that are our children
    // (orphans of a tool), to be reaped.
    std::vector<pid_t> ended;
    // A member had ended: what it forked just before may have been born
    // after the look began, so the session is not known to be empty yet.
    bool member_ended = false;
};

void add_group(SessionScan& scan, pid_t group)
{
    // The tool's groups are never the program's own, as its session is not.
    if (group > 1 && group != getpgrp()
        && std::find(scan.groups.begin(), scan.groups.end(), group) == scan.groups.end()) {
        scan.groups.push_back(group);
    }
}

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
            scan.ended.push_back(state.pid);
        }
        if (state.session == session) {
            add_group(scan, state.group);
            scan.member_ended = scan.member_ended || state.ended;
            if (!state.ended) {
                scan.live.push_back({state.pid, state.group, state.stopped});
            }
        }
    }
    if (folder != nullptr) {
        closedir(folder);
    }
    return scan;
}

void reap_ended(const SessionScan& scan)
{
    for (const pid_t pid : scan.ended) {
        waitpid(pid, nullptr, WNOHANG);
    }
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

// How many looks one round may take to stop every member of a session whose
// members fork and end quickly; what is still running then is killed, and
// the next round looks again. Few, as the console waits meanwhile.
constexpr int STOP_LOOKS = 20;
constexpr int STOP_PAUSE_MS = 1;

// `signal` to each process group of the session and to each member (SIGSTOP
// only to those not stopped yet). A group's signal reaches all of it at
// once, also what a member is forking meanwhile (the kernel holds a fork
// back while a signal to its group is under way), so a member that forks its
// successor and ends, however quickly, cannot slip past it as it slips past
// a look at /proc: a look that sees only the ended one still has its group.
void signal_session(const SessionScan& scan, int signal)
{
    for (const pid_t group : scan.groups) {
        kill(-group, signal);
    }
    for (const Member& member : scan.live) {
        if (signal != SIGSTOP || !member.stopped) {
            kill(member.pid, signal);
        }
    }
}

// Freezes the session whole, then ends it: stops every member and group,
// looking again until two looks in a row find all of them stopped and none
// ended (the second began after each was seen stopped, so it also holds
// whatever they forked before they stopped), then kills them all.
void stop_and_kill(pid_t session, SessionScan scan)
{
    bool stopped_before = false;
    for (int look = 0; look < STOP_LOOKS; ++look) {
        const bool stopped_now = all_stopped(scan) && !scan.member_ended;
        if (stopped_now && stopped_before) {
            break;
        }
        stopped_before = stopped_now;
        signal_session(scan, SIGSTOP);
        reap_ended(scan);
        if (!stopped_now) {
            // A stop takes effect once the process is next scheduled.
            poll(nullptr, 0, STOP_PAUSE_MS);
        }
        scan = scan_session(session);
    }
    signal_session(scan, SIGKILL);
    reap_ended(scan);
}

bool was_signalled(const std::vector<pid_t>& signalled, pid_t pid)
{
    return std::find(signalled.begin(), signalled.end(), pid) != signalled.end();
}

// Whether the program has a child at all, without reaping any.
bool has_children()
{
    siginfo_t info = {};
    return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

// The step's signal, followed by SIGCONT, to each member and group that has
// not had it: also to one born since the step began.
void signal_step(LeftoverSweep& sweep, const SessionScan& scan, int signal)
{
    // kill() by pid, not a pidfd: these are found by reading /proc, and
    // most are not our children, so nothing holds their pids; a pidfd
    // opened from the same pid would close no window that kill leaves open.
    for (const pid_t group : scan.groups) {
        if (!was_signalled(sweep.signalled_groups, group)) {
            kill(-group, signal);
            kill(-group, SIGCONT);
            sweep.signalled_groups.push_back(group);
        }
    }
    for (const Member& member : scan.live) {
        if (!was_signalled(sweep.signalled, member.pid)) {
            kill(member.pid, signal);
            kill(member.pid, SIGCONT);
            sweep.signalled.push_back(member.pid);
        }
    }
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
    const SessionScan scan = scan_session(sweep.session);
    if (scan.groups.empty()) {
        reap_ended(scan);
        return false;
    }
    if (break_step_due(sweep.sequence, true)) {
        if (begin_break_step(sweep.sequence) == 0) {
            if (!scan.live.empty()) {
                report(std::to_string(scan.live.size())
                       + " processes the tool left behind do not end, not even by SIGKILL");
            }
            reap_ended(scan);
            return false;
        }
        sweep.signalled.clear();
        sweep.signalled_groups.clear();
    }
    const int signal = current_break_signal(sweep.sequence);
    if (signal == SIGKILL) {
        // Killed while frozen, nothing of the session runs or forks any
        // more: members that have ended but that their own parents have
        // not reaped yet hold their groups, and hold the line no longer.
        if (sweep.killed && scan.live.empty()) {
            reap_ended(scan);
            return false;
        }
        stop_and_kill(sweep.session, scan);
        sweep.killed = true;
    } else {
        signal_step(sweep, scan, signal);
        reap_ended(scan);
    }
    return true;
}
