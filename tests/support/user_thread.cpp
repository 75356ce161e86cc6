/*
 * Runs a test's play on a second thread and, if the test has a fatal failure when the play
 * returns, keeps closing the windows of the given title until join is called. That frees a test
 * thread still waiting for them to close.
 */
#include "tests/support/user_thread.h"

// Before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <utility>

#include "tests/support/x_windows.h"

namespace {

// A window may be gone by the time its close request arrives.
int pass_over(Display*, XErrorEvent*)
{
    return 0;
}

}  // namespace

UserThread::UserThread(std::string display, std::string title, std::function<void()> play)
    : display_(std::move(display)), title_(std::move(title)), thread_([this, play = std::move(play)] {
          play();
          if (::testing::Test::HasFatalFailure()) {
              close_until_joined();
          }
      })
{
}

UserThread::~UserThread()
{
    join();
}

// The flag is set before the wait because the closing loop ends only on it. A second call, as from
// the destructor, finds nothing to join.
void UserThread::join()
{
    joining_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

void UserThread::close_until_joined()
{
    Display* display = XOpenDisplay(display_.c_str());
    if (display == nullptr) {
        return;
    }
    ADD_FAILURE() << "the user's side ended early; its windows titled \"" << title_ << "\" are closed";
    while (!joining_) {
        if (const Window window = viewable_window(display, title_)) {
            const XErrorHandler previous = XSetErrorHandler(pass_over);
            send_close_request(display, window);
            // Brings in any error from the request while pass_over is still installed.
            XSync(display, False);
            XSetErrorHandler(previous);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    XCloseDisplay(display);
}
