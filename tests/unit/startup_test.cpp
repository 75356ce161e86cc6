// Break requests: Ctrl-C raises the break signal, which the program notices
// when it flushes standard output and which then ends it with status 20.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/version.h"
#include "host/exec/signals.h"
#include "platform/startup.h"

namespace {

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST(BreakRequest, IsSeenOnceAfterSigint)
{
    install_break_handler();
    EXPECT_FALSE(break_requested());
    std::raise(SIGINT);
    EXPECT_TRUE(break_requested());
    EXPECT_FALSE(break_requested());
}

// Started to ignore SIGINT (a background job of a script), the program
// leaves it ignored: Ctrl-C is no break request then.
TEST(BreakRequestDeathTest, AnIgnoredSigintStaysIgnored)
{
    EXPECT_EXIT(
        {
            signal(SIGINT, SIG_IGN);
            install_break_handler();
            std::raise(SIGINT);
            struct sigaction now = {};
            sigaction(SIGINT, nullptr, &now);
            std::fprintf(stderr, "ignored: %d, break: %d\n", now.sa_handler == SIG_IGN, break_requested());
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "^ignored: 1, break: 0\n$");
}

TEST(BreakRequestDeathTest, EndsTheReportAtTheNextFlushWithWhatWasWritten)
{
    // A name of this run's own: another user's run may have left its file in the shared folder.
    const std::string path = ::testing::TempDir() + "break_report." + std::to_string(getpid()) + ".txt";
    EXPECT_EXIT(
        {
            install_break_handler();
            if (std::freopen(path.c_str(), "wb", stdout) == nullptr) {
                std::_Exit(3);
            }
            std::raise(SIGINT);
            print_version_report();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(EXIT_BREAK), "");
    const std::string written = read_file(path);
    // Only the first output call's five lines made it out.
    EXPECT_EQ(written.rfind("\nVersionsinformation\t\t(Hilfe mit -?)\n\n", 0), 0u);
    EXPECT_EQ(written.find("Version$"), std::string::npos);
    EXPECT_EQ(written.substr(written.size() - 2), "\n\n");
    std::remove(path.c_str());
}

}  // namespace
