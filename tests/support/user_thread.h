// The user's side of a whole-program test, in a thread of its own, while the
// test's thread runs the program's lines. Those lines wait for the user to
// close their consoles; a play that ends early on a failed ASSERT would leave
// one open and the test waiting for ever. Then every window with the
// console's title is closed, again and again, until the test's thread joins,
// so that the test ends with its failure's message.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

class UserThread {
public:
    UserThread(std::string display, std::string title, std::function<void()> play);
    ~UserThread();
    UserThread(const UserThread&) = delete;
    UserThread& operator=(const UserThread&) = delete;

    // Called once the program's lines have returned.
    void join();

private:
    void close_until_joined();

    std::string display_;
    std::string title_;
    std::atomic<bool> joining_{false};
    std::thread thread_;
};
