// The command lines handed to Execute, byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "launch/compose.h"
#include "launch/window_observer.h"
#include "tests/support/expected_presets.h"
#include "tests/support/recording_dos.h"

namespace {

// Expected lines are compared as whole strings, so the leading blank belongs to this suffix: it
// separates the redirection from the closing quote of the directory, or from MUI: in a pre-run.
const std::string CON = " >CON:0/0/640/250/KestrilonGUI";

// The state the window opens with: the initial values and the "Library's" presets.
OptionState initial_state()
{
    OptionState options;
    select_category(options, 0);
    return options;
}

OptionState state_for(Category category)
{
    // The category is stored in the state as well as passed to select_category, so a composition
    // that reads the field agrees with the presets just loaded.
    OptionState options;
    options.category = category;
    select_category(options, category);
    return options;
}

// Takes the state by value because compose_and_launch changes the state it is given; the caller's
// copy stays as it was set up.
std::vector<std::string> single_run(OptionState options)
{
    // The recorder is not passed to the launch, so it has to exist before compose_and_launch runs
    // and stay alive until its lines are read.
    RecordingDos dos;
    compose_and_launch(options, RUN_MODE_SINGLE);
    return dos.lines();
}

TEST(ComposeWorkedExamples, SingleRunFromTheInitialState)
{
    RecordingDos dos;
    OptionState options = initial_state();
    compose_and_launch(options, RUN_MODE_SINGLE);
    ASSERT_EQ(dos.executed.size(), 1u);
    EXPECT_EQ(dos.executed[0].line, "Kestrilon -1 -a -s -f -o -v \"Libs:\"" + CON);
    // Both handles are expected to be 0, since the output window is named by the redirection
    // inside the line itself.
    EXPECT_EQ(dos.executed[0].input, 0u);
    EXPECT_EQ(dos.executed[0].output, 0u);
}

TEST(ComposeWorkedExamples, ClassCategoryRunsThePreRunFirst)
{
    // A class category yields two lines from one launch: first a pre-run over MUI:, then the main
    // run over the quoted directory. Only the pre-run carries -s, and the two blanks before it are
    // part of the expected bytes. The -m appears although state_for does not set it, because the
    // composition turns merging on for these categories.
    const std::vector<std::string> expected = {
        "Kestrilon -0s .class -0l ClassList -0n CLASS -a -f -m -o -v  -s MUI:" + CON,
        "Kestrilon -0s .class -0l ClassList -0n CLASS -a -f -m -o -v \"Sys:Classes\"" + CON,
    };
    EXPECT_EQ(single_run(state_for(5)), expected);
}

TEST(ComposeWorkedExamples, AllTestsRunsFifteenLinesInOrder)
{
    // Categories 0 to 4 give one line each and the class categories 5 to 9 give two each, so 5 + 5
    // * 2 = 15. Every line has -n although the initial state leaves it off, which a single run
    // from the same state shows.
    const std::vector<std::string> expected = {
        "Kestrilon -1 -a -s -f -n -o -v \"Libs:\"" + CON,
        "Kestrilon -2 -a -s -f -n -o -v \"Devs:\"" + CON,
        "Kestrilon -3 -a -s -f -n -o -v \"Sys:Classes/Datatypes\"" + CON,
        "Kestrilon -4 -a -s -f -n -o -v \"MUI:Libs/MUI\"" + CON,
        "Kestrilon -5 -a -s -f -n -o -v \"l:\"" + CON,
        "Kestrilon -0s .class -0l ClassList -0n CLASS -a -f -m -n -o -v  -s MUI:" + CON,
        "Kestrilon -0s .class -0l ClassList -0n CLASS -a -f -m -n -o -v \"Sys:Classes\"" + CON,
        "Kestrilon -0s .image -0l ImageList -0n CLASSIMG -a -f -m -n -o -v  -s MUI:" + CON,
        "Kestrilon -0s .image -0l ImageList -0n CLASSIMG -a -f -m -n -o -v \"Sys:Classes\"" + CON,
        "Kestrilon -0s .gadget -0l GadgetList -0n CLASSGAD -a -f -m -n -o -v  -s MUI:" + CON,
        "Kestrilon -0s .gadget -0l GadgetList -0n CLASSGAD -a -f -m -n -o -v \"Sys:Classes\"" + CON,
        "Kestrilon -0s .codec -0l CodecList -0n CLASSCOD -a -f -m -n -o -v  -s MUI:" + CON,
        "Kestrilon -0s .codec -0l CodecList -0n CLASSCOD -a -f -m -n -o -v \"Sys:Classes\"" + CON,
        "Kestrilon -0s .decoder -0l DecoderList -0n CLASSDEC -a -f -m -n -o -v  -s MUI:" + CON,
        "Kestrilon -0s .decoder -0l DecoderList -0n CLASSDEC -a -f -m -n -o -v \"Sys:Classes\"" + CON,
    };
    RecordingDos dos;
    OptionState options = initial_state();
    compose_and_launch(options, RUN_MODE_ALL_TESTS);
    EXPECT_EQ(dos.lines(), expected);
    // The caller's state is modified in place. The category ends one past the last one run, and
    // merge_outputs keeps the value 2 that the class passes gave it.
    EXPECT_EQ(options.category, 10);
    EXPECT_EQ(options.merge_outputs, 2);
}

// One single run per row: the state before, and the lines it must produce.
struct SingleRunCase {
    // Also becomes the test's name through case_name, so it must be unique in the table and hold
    // only characters GoogleTest accepts there, such as letters and digits.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; all they need
    // must come from the state they receive.
    void (*setup)(OptionState&);
    std::vector<std::string> lines;
};

class ComposeSingleRun : public ::testing::TestWithParam<SingleRunCase> {};

TEST_P(ComposeSingleRun, ProducesExactlyTheseLines)
{
    // The setup may adjust single fields of this state or replace it whole with state_for, so rows
    // that set only a few fields still rely on the presets of category 0.
    OptionState options = initial_state();
    GetParam().setup(options);
    EXPECT_EQ(single_run(options), GetParam().lines);
}

// The rows are built from CON at run time, so CON has to stay defined above this table: objects in
// one source file are initialised in the order of their definitions.
const SingleRunCase single_run_cases[] = {
    {"NoneScansCWithTheLibrariesArgument",
     [](OptionState& o) { o = state_for(11); },
     {"Kestrilon -1 -a -s -f -o -v \"c:\"" + CON}},
    {"FreeConfigHasNoCategoryArgumentAndOnlyItsDirectory",
     [](OptionState& o) {
         // Category 10 puts no category argument into the line, so the typed suffix .x must leave
         // no trace; only the directory Work: shows up.
         o = state_for(10);
         copy_text(o.suffix, ".x");
         copy_text(o.file_dir, "Work:");
     },
     {"Kestrilon -a -s -f -o -v \"Work:\"" + CON}},
    {"EmptyDirectoryGivesTwoQuotes",
     [](OptionState& o) { o = state_for(10); },
     {"Kestrilon -a -s -f -o -v \"\"" + CON}},
    {"ClassCategoryIgnoresShowSysinfoAndTypedDirectory",
     [](OptionState& o) {
         // Both values set below are overruled: the main line still names Sys:Classes and has no
         // -s. The -s in the first line belongs to the fixed pre-run over MUI:.
         o = state_for(7);
         o.show_sysinfo = 1;
         copy_text(o.file_dir, "Work:Mine");
     },
     {"Kestrilon -0s .gadget -0l GadgetList -0n CLASSGAD -a -f -m -o -v  -s MUI:" + CON,
      "Kestrilon -0s .gadget -0l GadgetList -0n CLASSGAD -a -f -m -o -v \"Sys:Classes\"" + CON}},
    {"MergeWithoutClassCategoryHasNoPreRun",
     [](OptionState& o) { o.merge_outputs = 1; },
     {"Kestrilon -1 -a -s -f -m -o -v \"Libs:\"" + CON}},
    {"CpuCheckThenImageModeAfterTheSwitches",
     [](OptionState& o) {
         // The value is appended to the switch, so 3 gives -x3, while the image mode selects a
         // letter: 1 gives -p and 2 gives -P. Both come after -v and before the directory.
         o.cpu_check = 3;
         o.image_mode = 2;
     },
     {"Kestrilon -1 -a -s -f -o -v -x3 -P \"Libs:\"" + CON}},
    {"EveryOnOffSwitchInOrder",
     [](OptionState& o) {
         o.merge_outputs = 1;
         o.no_requester = 1;
         o.cpu_check = 1;
         o.image_mode = 1;
     },
     {"Kestrilon -1 -a -s -f -m -n -o -v -x1 -p \"Libs:\"" + CON}},
    {"AnyNonZeroSwitchValueIsOn",
     [](OptionState& o) {
         // A switch is tested for being non-zero, not for being 1, so -7 still gives -a. With the
         // other four set to 0, their letters and the blanks before them disappear.
         o.all_subdirs = -7;
         o.show_sysinfo = 0;
         o.full_path = 0;
         o.force_html = 0;
         o.verbose = 0;
         o.cpu_check = 2;
     },
     {"Kestrilon -1 -a -x2 \"Libs:\"" + CON}},
    {"OutOfRangeChoicesAppendNothing",
     [](OptionState& o) {
         // The values that add a switch in these tests are 1 to 3 for the CPU check and 1 to 2 for
         // the image mode. A value just above or below must be skipped, not printed or used as an
         // index.
         o.cpu_check = 4;
         o.image_mode = -1;
     },
     {"Kestrilon -1 -a -s -f -o -v \"Libs:\"" + CON}},
    {"OutOfRangeCategoriesUseTheLibrariesArgument",
     [](OptionState& o) { o.category = 42; },
     {"Kestrilon -1 -a -s -f -o -v \"Libs:\"" + CON}},
    {"EmptySuffixGivesTwoBlanks",
     [](OptionState& o) {
         // The suffix is written between two fixed blanks, so an empty one leaves both standing:
         // "-0s", two blanks, "-0l".
         o = state_for(5);
         copy_text(o.suffix, "");
     },
     {"Kestrilon -0s  -0l ClassList -0n CLASS -a -f -m -o -v  -s MUI:" + CON,
      "Kestrilon -0s  -0l ClassList -0n CLASS -a -f -m -o -v \"Sys:Classes\"" + CON}},
    // A directory name is passed whole: the characters that would end the
    // quoted word or start an escape are escaped as the shell reads them.
    {"DirectoryWithQuoteAsteriskAndLineFeedIsEscaped",
     [](OptionState& o) { copy_text(o.file_dir, "Work:a\"b*c\nd"); },
     {"Kestrilon -1 -a -s -f -o -v \"Work:a*\"b**c*Nd\"" + CON}},
    {"DirectoryWithBlanksAndShellCharactersStaysOneQuotedWord",
     [](OptionState& o) { copy_text(o.file_dir, "My Disk:a; b|c>d"); },
     {"Kestrilon -1 -a -s -f -o -v \"My Disk:a; b|c>d\"" + CON}},
};

// GoogleTest finds this overload through the namespace of its argument, so it must stay in the
// same namespace as SingleRunCase. Failure messages then show the row's name instead of a dump of
// its bytes.
void PrintTo(const SingleRunCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string case_name(const ::testing::TestParamInfo<SingleRunCase>& param_info)
{
    return param_info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ComposeSingleRun, ::testing::ValuesIn(single_run_cases), case_name);

TEST(ComposeAllTests, OverridesRequesterSysinfoAndImagesAndUsesThePresets)
{
    RecordingDos dos;
    OptionState options = initial_state();
    // This and the next settings are the opposite of what an all-tests run uses, so any that
    // survived would show in the lines.
    options.no_requester = 0;
    options.show_sysinfo = 0;
    options.image_mode = 2;
    copy_text(options.file_dir, "Typed:");
    copy_text(options.suffix, ".typed");
    compose_and_launch(options, RUN_MODE_ALL_TESTS);
    const std::vector<std::string> lines = dos.lines();
    ASSERT_EQ(lines.size(), 15u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        // The blanks around each switch make the search match a whole word, not a piece of some
        // longer argument.
        EXPECT_NE(lines[i].find(" -n "), std::string::npos);
        EXPECT_EQ(lines[i].find(" -p "), std::string::npos);
        EXPECT_EQ(lines[i].find(" -P "), std::string::npos);
        EXPECT_EQ(lines[i].find("Typed"), std::string::npos);
        // From index 5 on, the lines alternate: odd indices are pre-runs, even ones from 6 to 14
        // are main runs. Pre-runs are left out of the check for -s because they contain "-s MUI:".
        const bool class_main_line = i >= 5 && i % 2 == 0;
        if (i < 5) {
            EXPECT_NE(lines[i].find(" -s "), std::string::npos);
        }
        if (class_main_line) {
            EXPECT_EQ(lines[i].find(" -s "), std::string::npos);
        }
    }
}

TEST(ComposeAllTests, StartsAtTheCurrentCategory)
{
    RecordingDos dos;
    OptionState options = initial_state();
    // Only the category number changes, while the other fields still hold the presets of category
    // 0. The .decoder in the second line proves that the pass loads its own presets. Category 9 is
    // the last class category, hence two lines.
    options.category = 9;
    compose_and_launch(options, RUN_MODE_ALL_TESTS);
    ASSERT_EQ(dos.executed.size(), 2u);
    EXPECT_NE(dos.executed[1].line.find("-0s .decoder"), std::string::npos);

    // Created while the first recorder is still in scope; the launch below is expected to be
    // recorded by this newer one.
    RecordingDos after_the_last;
    OptionState none = initial_state();
    // Starting beyond the class categories still gives exactly one pass, with "c:" in place of the
    // "Libs:" left in the state.
    none.category = 11;
    compose_and_launch(none, RUN_MODE_ALL_TESTS);
    EXPECT_EQ(after_the_last.lines(), std::vector<std::string>{"Kestrilon -1 -a -s -f -n -o -v \"c:\"" + CON});
}

// What the window front-end is given to show: once a pass, after the
// composition's own changes and before the pass's first line.
struct ShownPass {
    std::size_t lines_before;
    // A copy, because the composition goes on changing the same state in later passes.
    OptionState options;
};
// The observer callback receives nothing but the options, so its results and the recorder it
// consults go through these two globals. Each test has to clear the list and point watched_dos at
// a live recorder before launching, since record_shown dereferences it unchecked.
std::vector<ShownPass> shown_passes;
const RecordingDos* watched_dos = nullptr;

void record_shown(const OptionState& options)
{
    shown_passes.push_back({watched_dos->executed.size(), options});
}

TEST(ComposeShownState, EachPassIsShownBeforeItsFirstLineAsItRuns)
{
    RecordingDos dos;
    watched_dos = &dos;
    shown_passes.clear();
    set_window_observer({.launch_shown = record_shown});
    OptionState options = initial_state();
    options.image_mode = 1;
    compose_and_launch(options, RUN_MODE_ALL_TESTS);
    // The observer is removed before the first ASSERT, which returns from the test on failure and
    // would otherwise leave the callback installed for later tests.
    set_window_observer({});
    ASSERT_EQ(shown_passes.size(), 10u);
    // The number of lines already executed when each pass starts: passes 0 to 4 add one line each,
    // and from pass 5 on each adds two, giving 5, 7, 9, 11 and 13.
    const std::size_t first_lines[] = {0, 1, 2, 3, 4, 5, 7, 9, 11, 13};
    for (std::size_t pass = 0; pass < shown_passes.size(); ++pass) {
        SCOPED_TRACE(pass);
        const ShownPass& shown = shown_passes[pass];
        const bool is_class = pass >= 5;
        EXPECT_EQ(shown.lines_before, first_lines[pass]);
        EXPECT_EQ(shown.options.category, static_cast<Category>(pass));
        EXPECT_EQ(shown.options.show_sysinfo, is_class ? 0 : 1);
        EXPECT_EQ(shown.options.no_requester, 1);
        EXPECT_EQ(shown.options.image_mode, 0);
        EXPECT_EQ(shown.options.merge_outputs, is_class ? 2 : 0);
        EXPECT_STREQ(shown.options.file_dir, is_class ? "Sys:Classes" : expected_presets[pass].file_dir);
    }

    // A single run of a class category shows its changes before the pre-run.
    RecordingDos single;
    watched_dos = &single;
    shown_passes.clear();
    set_window_observer({.launch_shown = record_shown});
    OptionState class_state = state_for(8);
    compose_and_launch(class_state, RUN_MODE_SINGLE);
    set_window_observer({});
    ASSERT_EQ(shown_passes.size(), 1u);
    // One showing covers both lines of a class category; the main run after the pre-run is not
    // shown again.
    EXPECT_EQ(shown_passes[0].lines_before, 0u);
    EXPECT_EQ(shown_passes[0].options.merge_outputs, 2);
    EXPECT_EQ(shown_passes[0].options.show_sysinfo, 0);
    EXPECT_EQ(single.executed.size(), 2u);
}

TEST(ComposeLimits, LongestLinesFitTheirBuffers)
{
    OptionState options = state_for(5);
    // Fills all but the last byte of each field, which must already be 0 to end the text.
    std::memset(options.suffix, 's', sizeof options.suffix - 1);
    std::memset(options.compare_list, 'c', sizeof options.compare_list - 1);
    std::memset(options.output_file, 'o', sizeof options.output_file - 1);
    options.merge_outputs = 1;
    options.no_requester = 1;
    options.cpu_check = 3;
    options.image_mode = 2;
    const std::vector<std::string> lines = single_run(options);
    ASSERT_EQ(lines.size(), 2u);
    // An exact length, so changing the size of one of the filled fields that reach the line, or
    // the fixed text around them, means recalculating it.
    EXPECT_EQ(lines[1].size(), 378u);
    // 13 is the length of Sys:Classes, 11 characters, plus its two quotes. A line cut short would
    // lose this tail first.
    EXPECT_EQ(lines[1].substr(lines[1].size() - CON.size() - 13), "\"Sys:Classes\"" + CON);

    // A directory of nothing but escaped characters still ends its quotes in the line.
    OptionState quotes = initial_state();
    // Each quote is escaped to two characters, so this directory needs twice its own length in the
    // line.
    std::memset(quotes.file_dir, '"', sizeof quotes.file_dir - 1);
    const std::vector<std::string> quoted = single_run(quotes);
    ASSERT_EQ(quoted.size(), 1u);
    // Strictly less, because the buffer also has to hold the terminating zero.
    EXPECT_LT(quoted[0].size(), LINE_SIZE);
    // The three characters before the redirection are the last escaped quote, *", and the closing
    // quote. An escape cut in half would swallow the closing quote.
    EXPECT_EQ(quoted[0].substr(quoted[0].size() - CON.size() - 3), "*\"\"" + CON);
}

}  // namespace
