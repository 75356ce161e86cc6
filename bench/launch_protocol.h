// What the bench and its launcher say to each other over two pipes: a
// request record, then for START and RUN the argument and environment
// strings (each NUL-terminated, each list closed by an empty string); one
// reply record for each request.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

enum LaunchKind : std::uint32_t {
    LAUNCH_START = 1,  // spawn and reply at once; the child stays unreaped until REAP
    LAUNCH_REAP = 2,   // wait for `pid` and reply with its end
    LAUNCH_RUN = 3,    // spawn and wait `cycles` times in a row; reply with the total
};

struct LaunchRequest {
    std::uint32_t kind;
    std::uint32_t cycles;  // RUN
    std::int32_t pid;      // REAP
    std::uint32_t bytes;   // the strings that follow
};

struct LaunchReply {
    std::int32_t pid;           // START
    std::int32_t error;         // errno of a failed spawn or wait, 0 when none
    std::int32_t status;        // REAP, RUN: the (last) exit status, or 128 + signal
    std::int32_t unused;
    std::int64_t started_ns;    // START, RUN: CLOCK_MONOTONIC just before the (first) spawn
    std::int64_t elapsed_ns;    // RUN: the first spawn to the last end
    std::int64_t peak_rss_kib;  // REAP, RUN: the largest ru_maxrss
};

// Whole records through a pipe, whatever size each read or write takes.
inline bool write_all(int fd, const void* data, std::size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, at, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

inline bool read_all(int fd, void* data, std::size_t size)
{
    char* at = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, at, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
