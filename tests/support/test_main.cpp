// The main function of every test program: each runs with a home folder of
// its own, empty at its start and removed at its end, so that nothing a test
// starts (the program, its file chooser, less, top, a window manager) reads
// or writes the home of whoever runs the suite.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    std::string home = (error ? std::filesystem::path("/tmp") : temporary) / "kestrilon-home-XXXXXX";
    if (mkdtemp(home.data()) == nullptr) {
        std::perror("test main: a private home folder could not be made");
        return 1;
    }
    setenv("HOME", home.c_str(), 1);
    // The places that follow the home folder unless set otherwise.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
        unsetenv(name);
    }
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    std::filesystem::remove_all(home, error);
    return status;
}
