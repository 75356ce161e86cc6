// Any directory text, with any category and switches, through the program's
// composition and its dos.library call: each line handed to Execute reads
// back as the words intended. The command is Kestrilon, the directory is one
// whole word and the last, and the console redirection is intact.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "host/dos/command_line.h"
#include "launch/compose.h"
#include "tests/support/recording_dos.h"

namespace {

// The categories 0 to 11 and one value beyond each end.
constexpr Category CATEGORIES[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr std::size_t HEADER_SIZE = 3;

OptionState options_from(const std::uint8_t* header)
{
    OptionState options;
    options.category = CATEGORIES[header[0] % std::size(CATEGORIES)];
    select_category(options, options.category);
    std::int32_t OptionState::*const switches[] = {
        &OptionState::all_subdirs, &OptionState::show_sysinfo, &OptionState::full_path,
        &OptionState::merge_outputs, &OptionState::no_requester, &OptionState::force_html, &OptionState::verbose,
    };
    for (std::size_t i = 0; i < std::size(switches); ++i) {
        options.*switches[i] = (header[1] >> i) & 1;
    }
    options.cpu_check = header[2] % 5;
    options.image_mode = (header[2] / 5) % 4;
    return options;
}

std::vector<CommandLine> launched_lines(OptionState options)
{
    RecordingDos dos;
    compose_and_launch(options, RUN_MODE_SINGLE);
    std::vector<CommandLine> lines;
    for (const std::string& line : dos.lines()) {
        require(line.size() < LINE_SIZE, "a line fits its buffer");
        lines.push_back(parse_command_line(line));
    }
    return lines;
}

void check_launch(const CommandLine& command)
{
    require(command.error.empty(), "a composed line is accepted");
    require(!command.words.empty() && command.words[0] == "Kestrilon", "the command is Kestrilon");
    require(command.input.kind == TargetKind::NONE, "no input redirection");
    const Redirection& output = command.output;
    require(output.kind == TargetKind::CONSOLE && !output.append, "the output goes to a console window");
    const ConsoleGeometry& console = output.console;
    require(console.left == 0 && console.top == 0 && console.width == 640 && console.height == 250,
            "the console window is 640x250 at 0,0");
    require(console.title == "KestrilonGUI" && !console.wait, "the console window is titled KestrilonGUI");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < HEADER_SIZE) {
        return 0;
    }
    OptionState options = options_from(data);
    const char* const text = reinterpret_cast<const char*>(data + HEADER_SIZE);
    const std::size_t text_size = size - HEADER_SIZE;
    // The field holds the text up to its first zero byte, as far as it fits.
    const auto text_length = static_cast<std::size_t>(std::find(text, text + text_size, '\0') - text);
    const std::string directory(text, std::min(text_length, TEXT_SIZE - 1));
    const bool class_category = options.category >= CATEGORY_FIRST_CLASS && options.category <= CATEGORY_LAST_CLASS;

    // The same launch with a plain directory shows the words around it.
    OptionState plain = options;
    copy_text(plain.file_dir, "D");
    const std::vector<CommandLine> expected = launched_lines(plain);

    copy_text(options.file_dir, directory.c_str());
    const std::vector<CommandLine> lines = launched_lines(options);

    require(lines.size() == expected.size() && !lines.empty(), "the launch runs the lines of its category");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        check_launch(lines[i]);
        check_launch(expected[i]);
    }
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        require(lines[i].words == expected[i].words, "the pre-run does not depend on the directory");
    }
    std::vector<std::string> words = lines.back().words;
    require(words.size() == expected.back().words.size(), "the directory is one word");
    require(words.back() == (class_category ? "Sys:Classes" : directory), "the directory arrives whole");
    words.back() = expected.back().words.back();
    require(words == expected.back().words, "the words before the directory do not depend on it");
    return 0;
}
