// The program file with its toolkit library in a private X server: the
// window it opens, and where it finds (or misses) the library.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/xvfb.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

XvfbServer* server = nullptr;

class ProgramWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new XvfbServer;
        if (!server->start()) {
            delete server;
            server = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(server, nullptr) << "Xvfb could not be started";
        display_ = XOpenDisplay(server->display().c_str());
        ASSERT_NE(display_, nullptr);
        char pattern[] = "/tmp/kestrilon-window-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }

    void TearDown() override
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Starts `program` with the test's display, in `cwd`.
    void start(const std::string& program, const std::string& cwd)
    {
        std::vector<char*> env;
        for (char** e = environ; *e != nullptr; ++e) {
            env.push_back(*e);
        }
        env.push_back(nullptr);
        std::string path = program;
        char* argv[] = {path.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        ASSERT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv, env.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
    }

    // The exit status, or -1 if the program has not ended within `limit`.
    int wait_for_exit(std::chrono::milliseconds limit = 20s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

    Window find_window(const std::string& title)
    {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < end) {
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
            Window found = 0;
            for (unsigned i = 0; i < count && found == 0; ++i) {
                char* name = nullptr;
                XWindowAttributes attributes;
                if (XFetchName(display_, children[i], &name) != 0 && name != nullptr) {
                    if (title == name && XGetWindowAttributes(display_, children[i], &attributes) != 0 &&
                        attributes.map_state == IsViewable) {
                        found = children[i];
                    }
                    XFree(name);
                }
            }
            if (children != nullptr) {
                XFree(children);
            }
            if (found != 0) {
                return found;
            }
            std::this_thread::sleep_for(20ms);
        }
        return 0;
    }

    // The window manager's close request.
    void request_close(Window window)
    {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &event);
        XFlush(display_);
    }

    // A copy of the program file alone in the test's folder.
    std::string lone_program()
    {
        const fs::path copy = fs::path(folder_) / "KestrilonGUI";
        fs::copy_file(KESTRILON_PROGRAM, copy);
        return copy.string();
    }

    Display* display_ = nullptr;
    std::string folder_;
    pid_t pid_ = -1;
};

TEST_F(ProgramWindow, OpensAtTheTopLeft435By230TitledAndUnsizable)
{
    start(KESTRILON_PROGRAM, folder_);
    const Window window = find_window("Kestrilon GUI");
    ASSERT_NE(window, 0u) << "the window did not appear";
    std::this_thread::sleep_for(200ms);
    XWindowAttributes attributes;
    ASSERT_NE(XGetWindowAttributes(display_, window, &attributes), 0);
    EXPECT_EQ(attributes.x, 0);
    EXPECT_EQ(attributes.y, 0);
    EXPECT_EQ(attributes.width, 435);
    EXPECT_EQ(attributes.height, 230);
    XSizeHints hints = {};
    long supplied = 0;
    ASSERT_NE(XGetWMNormalHints(display_, window, &hints, &supplied), 0);
    ASSERT_TRUE((hints.flags & PMinSize) != 0 && (hints.flags & PMaxSize) != 0);
    EXPECT_EQ(hints.min_width, 435);
    EXPECT_EQ(hints.max_width, 435);
    EXPECT_EQ(hints.min_height, 230);
    EXPECT_EQ(hints.max_height, 230);
    // The close request ends the program normally, having run nothing.
    request_close(window);
    EXPECT_EQ(wait_for_exit(), 0);
}

TEST_F(ProgramWindow, AMissingOrTooOldToolkitInTheProgramsFolderGivesOne)
{
    const std::string program = lone_program();
    // The build folder, which holds a toolkit, as the current directory.
    start(program, fs::path(KESTRILON_TOOLKIT).parent_path().string());
    ASSERT_EQ(wait_for_exit(), 1);
    fs::copy_file(KESTRILON_OLD_TOOLKIT, fs::path(folder_) / "intuisup.library");
    start(program, folder_);
    EXPECT_EQ(wait_for_exit(), 1);
}

TEST_F(ProgramWindow, TheToolkitIsFoundNextToTheProgramFile)
{
    const std::string program = lone_program();
    fs::copy_file(KESTRILON_TOOLKIT, fs::path(folder_) / "intuisup.library");
    start(program, "/");
    const Window window = find_window("Kestrilon GUI");
    ASSERT_NE(window, 0u) << "the window did not appear";
    request_close(window);
    EXPECT_EQ(wait_for_exit(), 0);
}

TEST(ProgramFile, LinksNoGuiLibrary)
{
    const std::string command = std::string("ldd '") + KESTRILON_PROGRAM + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string listing;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        listing += buffer;
    }
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_NE(listing.find("libc.so"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("fltk"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("libX"), std::string::npos) << listing;
}

}  // namespace
