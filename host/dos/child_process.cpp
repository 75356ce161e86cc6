#include "host/dos/child_process.h"

#include <signal.h>
#include <spawn.h>

#include <cerrno>

extern char** environ;

namespace {

// The child's standard streams, and nothing else: the sources are either
// the target itself (dup2 onto itself clears close-on-exec) or above 2, so
// no dup2 overwrites a source that a later one still needs.
bool set_streams(posix_spawn_file_actions_t& actions, ChildStreams streams)
{
    return posix_spawn_file_actions_adddup2(&actions, streams.input, 0) == 0
           && posix_spawn_file_actions_adddup2(&actions, streams.output, 1) == 0
           && posix_spawn_file_actions_adddup2(&actions, streams.error, 2) == 0
           && posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
}

// Its own process group, nothing blocked, every signal at its default.
bool set_clean_signals(posix_spawnattr_t& attributes)
{
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    return posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK
                                                     | POSIX_SPAWN_SETSIGDEF) == 0
           && posix_spawnattr_setpgroup(&attributes, 0) == 0 && posix_spawnattr_setsigmask(&attributes, &none) == 0
           && posix_spawnattr_setsigdefault(&attributes, &all) == 0;
}

}  // namespace

// posix_spawn rather than fork: the program has the toolkit and its
// libraries mapped, and copying their page tables for each tool, only for
// the copy to exec at once, was most of a short tool's start. glibc's
// posix_spawn shares the memory until the exec and reports a failed exec
// as its result.
StartedChild start_child(const std::string& path, const std::vector<std::string>& argv, ChildStreams streams)
{
    std::vector<char*> vector;
    for (const std::string& word : argv) {
        vector.push_back(const_cast<char*>(word.c_str()));
    }
    vector.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return {-1, ENOMEM};
    }
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return {-1, ENOMEM};
    }
    pid_t pid = -1;
    int error = ENOMEM;
    if (set_streams(actions, streams) && set_clean_signals(attributes)) {
        error = posix_spawn(&pid, path.c_str(), &actions, &attributes, vector.data(), environ);
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        return {-1, error};
    }
    return {pid, 0};
}
