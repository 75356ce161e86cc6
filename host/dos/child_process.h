// Starting a tool as a child process: by its path, with an argument vector
// and no shell, with every signal at its default and none blocked, with only
// the three standard descriptors, in a session of its own.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The descriptors that become the child's 0, 1 and 2, and the terminal that
// becomes its controlling terminal (-1: none, the session has no terminal).
struct ChildStreams {
    int input;
    int output;
    int error;
    int terminal = -1;
};

struct StartedChild {
    pid_t pid;   // -1 when it could not be started
    int error;   // errno of the failure
};

// `environment` replaces the program's own when it is not null.
StartedChild start_child(const std::string& path, const std::vector<std::string>& argv, ChildStreams streams,
                         const std::vector<std::string>* environment = nullptr);

// Why `path` could not be started with the failure `error`: its text, or for
// a script whose interpreter (its "#!" line) cannot be run, that interpreter
// and why, which the kernel reports as the script's own failure.
std::string start_failure(const std::string& path, int error);

// Closes `fd` if it is open and marks it closed: each descriptor the runner
// opens around a child (its streams, the terminal's sides, its pidfd).
void close_descriptor(int& fd);
