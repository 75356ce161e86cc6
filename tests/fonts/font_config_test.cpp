// The toolkit reads fontconfig's configuration without FcInit's pass over
// the available snippets; a program must see the same configuration either
// way: the same files, folders, fonts, rescan interval, matches and sorts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

namespace {

struct Setting {
    const char* name;
    // Written below the case's own folder (@ stands for it); empty for none.
    const char* file;
    const char* content;
    // Added to the probe's environment, @ again the case's folder.
    const char* environment;
    const char* expected_way;    // "own", or "fcinit" where FcInit has to do it
    const char* expected_line;   // a line that shows the setting took effect
    // What the toolkit's own reading of a file that FcInit then reads again
    // says ahead of FcInit's messages: the parser's complaints, once more.
    const char* repeated_errors;
};

const Setting settings[] = {
    {"SystemConfiguration", "", "", "", "own", "configuration files:\n  /etc/fonts/fonts.conf\n", ""},
    {"UserFontsConf", ".config/fontconfig/fonts.conf",
     "<?xml version=\"1.0\"?><fontconfig>"
     "<dir>@/fonts</dir>"
     "<alias><family>sans-serif</family><prefer><family>DejaVu Serif</family></prefer></alias>"
     "<selectfont><rejectfont><glob>*DejaVuSans-Bold*</glob></rejectfont></selectfont>"
     "</fontconfig>",
     "", "own", "match sans:\n  DejaVu Serif:Book:", ""},
    {"FontconfigFile", "own.conf",
     "<?xml version=\"1.0\"?><fontconfig>"
     "<dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>@/cache</cachedir>"
     "<config><rescan><int>11</int></rescan></config>"
     "</fontconfig>",
     "FONTCONFIG_FILE=@/own.conf", "own", "rescan interval: 11\n", ""},
    {"FontconfigPath", "path/fonts.conf",
     "<?xml version=\"1.0\"?><fontconfig>"
     "<dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>@/cache</cachedir>"
     "</fontconfig>",
     "FONTCONFIG_PATH=@/path", "own", "configuration files:\n  @/path/fonts.conf\n", ""},
    // FcInit adds a cache folder of its own to a configuration without one.
    {"FileWithoutCacheFolder", "bare.conf",
     "<?xml version=\"1.0\"?><fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir></fontconfig>",
     "FONTCONFIG_FILE=@/bare.conf", "fcinit", "font folders:\n  /usr/share/fonts/truetype/dejavu\n", ""},
    // FcInit falls back on a built-in configuration, and says why.
    {"MissingFile", "", "", "FONTCONFIG_FILE=@/missing.conf", "fcinit",
     "Fontconfig error: Cannot load default config file: No such file: (null)\n", ""},
    {"MalformedFile", "broken.conf", "<?xml version=\"1.0\"?><fontconfig><dir>/usr/share/fonts",
     "FONTCONFIG_FILE=@/broken.conf", "fcinit",
     "Fontconfig error: Cannot load config file from @/broken.conf\n",
     "Fontconfig error: \"@/broken.conf\", line 1: no element found\n"},
};

void PrintTo(const Setting& setting, std::ostream* out)
{
    *out << setting.name;
}

std::string with_folder(std::string text, const std::string& folder)
{
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.size())) {
        text.replace(at, 1, folder);
    }
    return text;
}

// The probe's standard output, then its standard error.
std::string run_probe(const std::string& folder, const std::string& environment, const char* way)
{
    // Only the case's own settings: none of the caller's, and a home of its own.
    const std::string command = "env -u FONTCONFIG_FILE -u FONTCONFIG_PATH -u FONTCONFIG_SYSROOT -u FC_DEBUG "
                                "-u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME HOME='" +
                                folder + "' " + environment + " " FONT_CONFIG_PROBE " " + way + " 2>'" + folder + "/errors'";
    std::string output;
    FILE* probe = popen(command.c_str(), "r");
    if (probe == nullptr) {
        return output;
    }
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, probe)) > 0;) {
        output.append(buffer, n);
    }
    EXPECT_EQ(pclose(probe), 0) << output;
    std::ifstream errors(folder + "/errors");
    output += "standard error:\n";
    output.append(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
    return output;
}

class FontConfiguration : public ::testing::TestWithParam<Setting> {};

TEST_P(FontConfiguration, IsTheSameAsFcInitGives)
{
    const Setting& setting = GetParam();
    char name[] = "/tmp/font_config_test.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string folder = name;
    if (setting.file[0] != '\0') {
        const std::filesystem::path file = folder + "/" + setting.file;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << with_folder(setting.content, folder);
    }
    std::filesystem::create_directories(folder + "/fonts");
    const std::string environment = with_folder(setting.environment, folder);

    const std::string standard = run_probe(folder, environment, "fcinit");
    const std::string own = run_probe(folder, environment, "own");
    std::filesystem::remove_all(folder);

    const std::string way = std::string("read: ") + setting.expected_way + "\n";
    const std::string fcinit_way = "read: fcinit\n";
    ASSERT_EQ(own.substr(0, way.size()), way) << own;
    ASSERT_EQ(standard.substr(0, fcinit_way.size()), fcinit_way) << standard;
    EXPECT_NE(standard.find(with_folder(setting.expected_line, folder)), std::string::npos) << standard;
    EXPECT_NE(standard.find("match sans:\n  "), std::string::npos) << standard;
    std::string expected = standard.substr(fcinit_way.size());
    const std::string errors = "standard error:\n";
    expected.insert(expected.find(errors) + errors.size(), with_folder(setting.repeated_errors, folder));
    EXPECT_EQ(own.substr(way.size()), expected);
}

INSTANTIATE_TEST_SUITE_P(Settings, FontConfiguration, ::testing::ValuesIn(settings),
                         [](const ::testing::TestParamInfo<Setting>& each) { return each.param.name; });

}  // namespace
