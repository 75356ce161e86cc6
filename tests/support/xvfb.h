// A private X server for one test program: Xvfb on a display number it picks
// itself, with DISPLAY pointed at it while it runs, and, when asked for, a
// window manager (openbox) on it.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts the server and sets DISPLAY; false when it could not be started.
    bool start(const char* screen = "1024x768x24");
    // Starts openbox on the server and waits until it manages the screen;
    // false when it did not within a few seconds.
    bool start_window_manager();
    void stop();
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    pid_t window_manager_ = -1;
    std::string window_manager_home_;   // openbox's own, for its log
    std::string display_;
};

// A fixture whose whole suite shares one private X server, started before its
// first test; `server` is null when Xvfb could not be started.
struct XvfbSuite : ::testing::Test {
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static XvfbServer* server;
};
