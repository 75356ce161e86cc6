// A test's selection owner (selection_owner) in a process of its own, so
// that the process under test reads a selection as from another client.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class OwnerProcess {
public:
    OwnerProcess() = default;
    ~OwnerProcess();
    OwnerProcess(const OwnerProcess&) = delete;
    OwnerProcess& operator=(const OwnerProcess&) = delete;

    // Starts `program` with `arguments` on the current DISPLAY; false when it
    // could not be started.
    bool start(const std::string& program, const std::vector<std::string>& arguments);

    // The owner's next line of output, read while `pump` is called again and
    // again (the process under test has events to handle meanwhile); empty
    // when none came within `limit`.
    std::string next_line(const std::function<void()>& pump, std::chrono::milliseconds limit);

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string pending_;
};
