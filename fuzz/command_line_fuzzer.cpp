// Any bytes as a command line: the parser never crashes, a line it rejects
// runs nothing, and every word it yields, quoted the way the program quotes
// a directory, reads back as the same word.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "host/dos/command_line.h"
#include "launch/compose.h"

namespace {

bool is_nothing(const Redirection& redirection)
{
    return redirection.kind == TargetKind::NONE && !redirection.append && redirection.file.empty();
}

void check_console(const Redirection& redirection)
{
    if (redirection.kind == TargetKind::CONSOLE) {
        require(redirection.console.width > 0 && redirection.console.height > 0, "a console window has a size");
    }
}

// The words again as one line, each quoted by the program's own quoting.
std::string requoted(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words) {
        std::vector<char> quoted(2 * word.size() + 3);
        quote_directory(quoted.data(), quoted.size(), word.c_str());
        line += quoted.data();
        line += ' ';
    }
    return line;
}

bool holds_zero_byte(const std::vector<std::string>& words)
{
    for (const std::string& word : words) {
        if (word.find('\0') != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const CommandLine command = parse_command_line(line);
    if (!command.error.empty()) {
        require(command.words.empty() && is_nothing(command.input) && is_nothing(command.output),
                "a rejected line runs nothing");
        return 0;
    }
    require(!command.words.empty(), "an accepted line has a command");
    require(command.input.kind != TargetKind::CONSOLE, "input never comes from a console window");
    check_console(command.output);
    // The program's texts are C strings: a quoted zero byte cannot reach a line of its own.
    if (holds_zero_byte(command.words)) {
        return 0;
    }
    const CommandLine again = parse_command_line(requoted(command.words));
    require(again.error.empty(), "quoted words read back");
    require(again.words == command.words, "quoted words read back unchanged");
    require(is_nothing(again.input) && is_nothing(again.output), "a quoted word never redirects");
    return 0;
}
