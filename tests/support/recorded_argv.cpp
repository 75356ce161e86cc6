#include "tests/support/recorded_argv.h"

#include <fstream>
#include <sstream>

std::string record_argv_command(const std::string& record)
{
    return "printf '%s\\0' \"$#\" \"$@\" >> '" + record + "'\n";
}

std::vector<Args> read_recorded_argv(const std::string& record)
{
    std::ifstream in(record, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    const std::string data = content.str();
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start < data.size()) {
        const std::size_t end = data.find('\0', start);
        if (end == std::string::npos) {
            break;
        }
        fields.push_back(data.substr(start, end - start));
        start = end + 1;
    }
    std::vector<Args> runs;
    for (std::size_t i = 0; i < fields.size();) {
        const std::size_t count = std::stoul(fields[i]);
        if (i + 1 + count > fields.size()) {
            break;   // a run cut off while it was writing
        }
        runs.emplace_back(fields.begin() + static_cast<long>(i) + 1,
                          fields.begin() + static_cast<long>(i + 1 + count));
        i += count + 1;
    }
    return runs;
}
