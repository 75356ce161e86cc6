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

#include "tests/support/processes.h"
#include "tests/support/x_windows.h"
#include "tests/support/xvfb.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ProgramWindow : public XvfbSuite {
protected:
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

    // Starts `program` with the test's display, in `cwd`; with a `shell_prefix`,
    // through /bin/sh, which runs that first and then execs the program;
    // `extra_env` is added to the environment.
    void start(const std::string& program, const std::string& cwd, const std::string& shell_prefix = "",
               std::string extra_env = "")
    {
        std::vector<char*> env;
        for (char** e = environ; *e != nullptr; ++e) {
            env.push_back(*e);
        }
        if (!extra_env.empty()) {
            env.push_back(extra_env.data());
        }
        env.push_back(nullptr);
        std::string path = program;
        std::string shell = "/bin/sh";
        std::string dash_c = "-c";
        std::string script = shell_prefix + "; exec \"$0\"";
        char* direct[] = {path.data(), nullptr};
        char* through_shell[] = {shell.data(), dash_c.data(), script.data(), path.data(), nullptr};
        char** argv = shell_prefix.empty() ? direct : through_shell;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        ASSERT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv, env.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
    }

    int wait_for_exit(std::chrono::milliseconds limit = 20s) { return ::wait_for_exit(pid_, limit); }

    Window find_window(const std::string& title) { return find_viewable_window(display_, title); }

    void request_close(Window window) { send_close_request(display_, window); }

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

// The font configuration is read on a thread of its own while the window
// opens. A thread's stack is as large as the stack limit: at 2 GiB under a
// 1 GiB address-space limit no thread can be created, while the program
// itself (below 200 MiB) still fits. It then reads the fonts itself.
TEST_F(ProgramWindow, OpensItsWindowWhenNoThreadCanBeCreated)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space limit";
#endif
    start(KESTRILON_PROGRAM, folder_, "ulimit -s 2097152 && ulimit -v 1048576");
    const Window window = find_window("Kestrilon GUI");
    ASSERT_NE(window, 0u) << "the window did not appear; status " << wait_for_exit(1s);
    request_close(window);
    EXPECT_EQ(wait_for_exit(), 0);
}

// An input-method server named in XMODIFIERS is asked for, as Xlib asks:
// through the selection that the server's entry in the root window's
// XIM_SERVERS names. This one refuses, and the window opens without it.
TEST_F(ProgramWindow, TheInputMethodInXmodifiersIsAskedFor)
{
    const Window root = DefaultRootWindow(display_);
    const Window owner = XCreateSimpleWindow(display_, root, 0, 0, 1, 1, 0, 0, 0);
    // Xlib asks only once a server has made the atoms of its protocol.
    XInternAtom(display_, "LOCALES", False);
    XInternAtom(display_, "TRANSPORT", False);
    const Atom im_server = XInternAtom(display_, "@server=kestrilon_test", False);
    const Atom servers = XInternAtom(display_, "XIM_SERVERS", False);
    XSetSelectionOwner(display_, im_server, owner, CurrentTime);
    XChangeProperty(display_, root, servers, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&im_server), 1);
    XSync(display_, False);
    start(KESTRILON_PROGRAM, folder_, "", "XMODIFIERS=@im=kestrilon_test");

    bool asked = false;
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!asked && std::chrono::steady_clock::now() < end) {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != SelectionRequest || event.xselectionrequest.selection != im_server) {
                continue;
            }
            asked = true;
            XSelectionEvent refusal = {};
            refusal.type = SelectionNotify;
            refusal.requestor = event.xselectionrequest.requestor;
            refusal.selection = im_server;
            refusal.target = event.xselectionrequest.target;
            refusal.property = None;
            refusal.time = event.xselectionrequest.time;
            XSendEvent(display_, refusal.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&refusal));
            XFlush(display_);
        }
        std::this_thread::sleep_for(5ms);
    }
    const Window window = find_window("Kestrilon GUI");
    XDeleteProperty(display_, root, servers);
    XDestroyWindow(display_, owner);
    XSync(display_, False);
    EXPECT_TRUE(asked) << "the program did not ask for the input method named in XMODIFIERS";
    ASSERT_NE(window, 0u) << "the window did not appear";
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
    fs::copy_file(KESTRILON_FLTK_PART, fs::path(folder_) / fs::path(KESTRILON_FLTK_PART).filename());
    start(program, "/");
    const Window window = find_window("Kestrilon GUI");
    ASSERT_NE(window, 0u) << "the window did not appear";
    request_close(window);
    EXPECT_EQ(wait_for_exit(), 0);
}

// The toolkit's front loads the FLTK part from its own folder; without it
// the window cannot be opened, and the program says why.
TEST_F(ProgramWindow, AToolkitWithoutItsFltkPartGivesOneAndSaysWhy)
{
    const std::string program = lone_program();
    fs::copy_file(KESTRILON_TOOLKIT, fs::path(folder_) / "intuisup.library");
    const std::string errors = folder_ + "/errors.txt";
    start(program, "/", "exec 2>'" + errors + "'");
    EXPECT_EQ(wait_for_exit(), 1);
    std::string text;
    if (FILE* file = std::fopen(errors.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
            text += buffer;
        }
        std::fclose(file);
    }
    EXPECT_NE(text.find(fs::path(KESTRILON_FLTK_PART).filename().string()), std::string::npos) << text;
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
