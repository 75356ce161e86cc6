// libvterm's version as the console reads it when it loads the library: the
// checked version is loaded without a word, a later one is said once on
// standard error, however many consoles load it, and still loaded.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// What the probe prints on standard output and error, given `library` to load first (empty: none).
std::string run_probe(const std::string& library)
{
    const std::string command = std::string(TERMINAL_VERSION_PROBE) + (library.empty() ? "" : " " + library) + " 2>&1";
    FILE* probe = popen(command.c_str(), "r");
    std::string output;
    char chunk[512];
    std::size_t got = 0;
    while (probe != nullptr && (got = std::fread(chunk, 1, sizeof chunk, probe)) > 0) {
        output.append(chunk, got);
    }
    EXPECT_NE(probe, nullptr);
    EXPECT_EQ(probe != nullptr ? pclose(probe) : -1, 0) << output;
    return output;
}

std::size_t count_of(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

struct VersionCase {
    const char* name;
    const char* library;   // loaded first in the terminal library's place; empty: the system's
    std::size_t later_lines;
};

const VersionCase version_cases[] = {
    {"Checked", "", 0},
    {"Later", LATER_TERMINAL_LIBRARY, 1},
};

class TerminalVersionTest : public testing::TestWithParam<VersionCase> {};

TEST_P(TerminalVersionTest, LaterVersionIsSaidOnce)
{
    const std::string output = run_probe(GetParam().library);
    EXPECT_EQ(count_of(output, "loaded loaded\n"), 1U) << output;
    const std::string line = "KestrilonGUI: the console's terminal library libvterm.so.0 is later than 0.1.4, the "
                             "version the console is checked with (it has vterm_state_set_selection_callbacks); "
                             "its workarounds for 0.1.4 stay on\n";
    EXPECT_EQ(count_of(output, line), GetParam().later_lines) << output;
    // Nothing else is said.
    EXPECT_EQ(count_of(output, "KestrilonGUI:"), GetParam().later_lines) << output;
}

INSTANTIATE_TEST_SUITE_P(Versions, TerminalVersionTest, testing::ValuesIn(version_cases),
                         [](const testing::TestParamInfo<VersionCase>& tested) { return tested.param.name; });

}  // namespace
