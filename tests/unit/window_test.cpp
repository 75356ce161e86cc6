// The window's life and its event loop, with a scripted toolkit and a
// recording command runner behind the gate.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/exec/signals.h"
#include "launch/compose.h"
#include "platform/exec.h"
#include "platform/startup.h"
#include "tests/support/recording_dos.h"
#include "tests/support/recording_library.h"
#include "tests/support/scripted_toolkit.h"
#include "ui/layout.h"
#include "ui/window.h"

namespace {

const std::string CON = " >CON:0/0/640/250/KestrilonGUI";
const std::string LIBS_LINE = "Kestrilon -1 -a -s -f -o -v \"Libs:\"" + CON;

class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui_handles = {};
        option_state = OptionState{};
    }
    void TearDown() override
    {
        ui_handles = {};
        option_state = OptionState{};
        set_gadget_rules_hook(nullptr);
    }
};

std::vector<std::string> without_sets(const std::vector<std::string>& operations)
{
    std::vector<std::string> result;
    std::copy_if(operations.begin(), operations.end(), std::back_inserter(result),
                 [](const std::string& op) { return op.rfind("set ", 0) != 0; });
    return result;
}

TEST_F(Window, CloseWithoutStartRunsNothingAndReleasesInReverseOrder)
{
    RecordingDos dos;
    ScriptedToolkit toolkit;
    toolkit.batch().close();
    EXPECT_EQ(run_gui(), 0);
    EXPECT_TRUE(dos.executed.empty());
    EXPECT_FALSE(toolkit.script_ran_out);
    const std::vector<std::string> expected = {
        "open", "screen", "window", "build", "bevel", "show", "wait", "next", "reply", "next: none",
        "hide", "release", "close_window", "close_screen", "close_library",
    };
    EXPECT_EQ(without_sets(toolkit.operations), expected);
    EXPECT_EQ(toolkit.open_count(), 0);
}

TEST_F(Window, CategoryZeroIsAppliedBeforeTheGadgetsAreShown)
{
    RecordingDos dos;
    ScriptedToolkit toolkit;
    toolkit.batch().close();
    run_gui();
    const auto& ops = toolkit.operations;
    const auto build = std::find(ops.begin(), ops.end(), "build");
    const auto bevel = std::find(ops.begin(), ops.end(), "bevel");
    ASSERT_NE(bevel, ops.end());
    EXPECT_EQ(std::count_if(build, bevel, [](const std::string& op) { return op.rfind("set ", 0) == 0; }), 7);
    ASSERT_EQ(toolkit.gadget_states.size(), 7u);
    EXPECT_EQ(toolkit.gadget_states[3].text, "<intern>");
    EXPECT_EQ(toolkit.gadget_states[6].text, "Libs:");
    EXPECT_EQ(toolkit.gadget_states[6].bits, 0u);
}

// Ctrl-C while the window waits ends the wait as closing the window does:
// nothing is launched, and the request stays for the start-up's status 20.
TEST_F(Window, ABreakRequestEndsTheWaitAsAClose)
{
    RecordingDos dos;
    ScriptedToolkit toolkit;
    toolkit.batch().gadget(GADGET_START);
    set_signal(SIGBREAKF_CTRL_C, SIGBREAKF_CTRL_C);
    EXPECT_EQ(run_gui(), 0);
    EXPECT_TRUE(break_requested());
    EXPECT_TRUE(dos.executed.empty());
    const std::vector<std::string> expected = {
        "open", "screen", "window", "build", "bevel", "show", "end wait", "next", "reply", "next: none",
        "hide", "release", "close_window", "close_screen", "close_library",
    };
    EXPECT_EQ(without_sets(toolkit.operations), expected);
}

struct FailureCase {
    int failing_step;
    std::vector<std::string> operations;
};

TEST_F(Window, OpenFailingAtEachStepReleasesExactlyWhatWasObtained)
{
    const FailureCase cases[] = {
        {1, {"open"}},
        {2, {"open", "screen", "close_library"}},
        {3, {"open", "screen", "window", "close_screen", "close_library"}},
        {4, {"open", "screen", "window", "build", "close_window", "close_screen", "close_library"}},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.failing_step);
        ui_handles = {};
        RecordingDos dos;
        ScriptedToolkit toolkit(c.failing_step);
        EXPECT_EQ(run_gui(), 1);
        EXPECT_EQ(toolkit.operations, c.operations);
        EXPECT_TRUE(dos.executed.empty());
        EXPECT_EQ(toolkit.open_count(), 0);
    }
}

TEST_F(Window, AToolkitOlderThanVersionFourGivesOne)
{
    // Found first under the name, ahead of the real toolkit in the program's folder.
    RecordingLibrary old_toolkit(TOOLKIT_NAME, 3, {toolkit_lvo::OPEN_SCREEN_CONTEXT});
    old_toolkit.install();
    EXPECT_EQ(run_gui(), 1);
    EXPECT_EQ(ui_handles.toolkit_library, nullptr);
    EXPECT_TRUE(old_toolkit.calls.empty());
}

// One wake-up's batch, and what the program must then run.
struct BatchCase {
    const char* name;
    void (*script)(ScriptedToolkit&);
    std::vector<std::string> lines;
};

class EventLoopBatch : public Window, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(EventLoopBatch, RunsExactlyTheseLines)
{
    RecordingDos dos;
    ScriptedToolkit toolkit;
    GetParam().script(toolkit);
    EXPECT_EQ(run_gui(), 0);
    EXPECT_FALSE(toolkit.script_ran_out);
    EXPECT_EQ(dos.lines(), GetParam().lines);
    EXPECT_EQ(toolkit.operations.back(), "close_library");
}

const std::string CLASS_PRE = "Kestrilon -0s .class -0l ClassList -0n CLASS -a -f -m -n -o -v  -s MUI:" + CON;

const BatchCase batch_cases[] = {
    {"StartAlone", [](ScriptedToolkit& t) { t.batch().gadget(GADGET_START); }, {LIBS_LINE}},
    {"StartThenCloseInOneBatchStillLaunches",
     [](ScriptedToolkit& t) { t.batch().gadget(GADGET_START).close(); },
     {LIBS_LINE}},
    {"CloseThenStartInOneBatchLaunches",
     [](ScriptedToolkit& t) { t.batch().close().gadget(GADGET_START); },
     {LIBS_LINE}},
    {"CloseAloneRunsNothing", [](ScriptedToolkit& t) { t.batch().close(); }, {}},
    {"AllTestsThenStartTheLaterWins",
     [](ScriptedToolkit& t) { t.batch().gadget(GADGET_CATEGORY, 4).gadget(GADGET_START_ALL).gadget(GADGET_START); },
     // The all-tests button set the category to 0 without loading its presets.
     {"Kestrilon -1 -a -s -f -o -v \"l:\"" + CON}},
    {"AllTestsThenACategoryStartsThere",
     [](ScriptedToolkit& t) { t.batch().gadget(GADGET_START_ALL).gadget(GADGET_CATEGORY, 9); },
     {"Kestrilon -0s .decoder -0l DecoderList -0n CLASSDEC -a -f -m -n -o -v  -s MUI:" + CON,
      "Kestrilon -0s .decoder -0l DecoderList -0n CLASSDEC -a -f -m -n -o -v \"Sys:Classes\"" + CON}},
    {"MessagesOverSeveralWakeUps",
     [](ScriptedToolkit& t) {
         t.batch().gadget(GADGET_CATEGORY, 11);
         t.batch().gadget(GADGET_VERBOSE, 0).gadget(GADGET_CPU_CHECK, 2);
         t.batch().text(GADGET_FILE_DIR, "Work:Tools").gadget(GADGET_START);
     },
     {"Kestrilon -1 -a -s -f -o -x2 \"Work:Tools\"" + CON}},
    {"CodesAboveFifteenAndOtherClassesChangeNothing",
     [](ScriptedToolkit& t) {
         t.batch().gadget(16, 5).gadget(65535, 0).message(0x40, GADGET_START).message(0x400, GADGET_VERBOSE, 0);
         t.batch().message(0x49535551, GADGET_START).message(0, GADGET_CATEGORY, 3);
         t.batch().gadget(GADGET_START);
     },
     {LIBS_LINE}},
    {"ValuesAreStoredAsTheyCome",
     [](ScriptedToolkit& t) { t.batch().gadget(GADGET_ALL_SUBDIRS, 0).gadget(GADGET_IMAGE_MODE, 7).gadget(GADGET_START); },
     {"Kestrilon -1 -s -f -o -v \"Libs:\"" + CON}},
    {"TextsReplaceTheirFieldsAndAnEmptyTextEmptiesIt",
     [](ScriptedToolkit& t) {
         t.batch().gadget(GADGET_CATEGORY, 10).text(GADGET_SUFFIX, ".x").text(GADGET_FILE_DIR, "Work:");
         t.batch().text(GADGET_FILE_DIR, "").gadget(GADGET_START);
     },
     {"Kestrilon -a -s -f -o -v \"\"" + CON}},
    {"ANullTextAddressGivesAnEmptyText",
     [](ScriptedToolkit& t) { t.batch().null_text(GADGET_FILE_DIR).gadget(GADGET_START); },
     {"Kestrilon -1 -a -s -f -o -v \"\"" + CON}},
    {"ATextLongerThanItsFieldIsCutToTheField",
     [](ScriptedToolkit& t) { t.batch().text(GADGET_FILE_DIR, std::string(300, 'd')).gadget(GADGET_START); },
     {"Kestrilon -1 -a -s -f -o -v \"" + std::string(127, 'd') + "\"" + CON}},
    {"ChoosingTheSameCategoryAgainReplacesTypedText",
     [](ScriptedToolkit& t) {
         t.batch().text(GADGET_FILE_DIR, "Typed:").gadget(GADGET_CATEGORY, 0).gadget(GADGET_START);
     },
     {LIBS_LINE}},
    {"ClassCategoryThenLibrariesKeepsTheSwitches",
     [](ScriptedToolkit& t) {
         t.batch().gadget(GADGET_FORCE_HTML, 0).gadget(GADGET_CATEGORY, 5).gadget(GADGET_CATEGORY, 1);
         t.batch().gadget(GADGET_START);
     },
     {"Kestrilon -2 -a -s -f -v \"Devs:\"" + CON}},
    // Values with a single byte set, in each position: a value read through a
    // narrower type or in the wrong byte order loses that byte.
    {"ValuesCountInTheirFullWidth",
     [](ScriptedToolkit& t) {
         t.batch().gadget(GADGET_CATEGORY, 0x03000001).gadget(GADGET_NO_REQUESTER, 0x00010000);
         t.batch().gadget(GADGET_VERBOSE, 0x01000000).gadget(GADGET_CPU_CHECK, 0x00020000).gadget(GADGET_START);
     },
     {"Kestrilon -1 -a -s -f -n -o -v \"Libs:\"" + CON}},
    // Codes and classes that turn into known ones when only part of them is read
    // or their bytes are swapped; the last batch shows the loop ran on.
    {"CodesAndClassesCountInTheirFullWidth",
     [](ScriptedToolkit& t) {
         t.batch().gadget(0x0E00).gadget(0x0F00).gadget(0x0100, 3).gadget(0x0501, 1);
         t.batch().message(0x50555349, GADGET_START).message(0x55500000, GADGET_START).message(0x12345550, GADGET_START);
         t.batch().message(0x00020000, 0).message(0x02000000, 0).message(0x12340200, 0);
         t.batch().gadget(GADGET_CPU_CHECK, 1).gadget(GADGET_START);
     },
     {"Kestrilon -1 -a -s -f -o -v -x1 \"Libs:\"" + CON}},
};

void PrintTo(const BatchCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string batch_name(const ::testing::TestParamInfo<BatchCase>& param_info)
{
    return param_info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, EventLoopBatch, ::testing::ValuesIn(batch_cases), batch_name);

TEST_F(Window, StartThenAllTestsRunsTheFifteenLines)
{
    RecordingDos dos;
    ScriptedToolkit toolkit;
    toolkit.batch().gadget(GADGET_CATEGORY, 6).gadget(GADGET_START).gadget(GADGET_START_ALL);
    run_gui();
    const std::vector<std::string> lines = dos.lines();
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0], "Kestrilon -1 -a -s -f -n -o -v \"Libs:\"" + CON);
    EXPECT_EQ(lines[5], CLASS_PRE);
}

TEST_F(Window, EachMessageIsRepliedBeforeItIsActedOn)
{
    RecordingDos dos;
    ScriptedToolkit toolkit;
    toolkit.batch().gadget(GADGET_CATEGORY, 3).gadget(GADGET_START);
    run_gui();
    const auto& ops = toolkit.operations;
    const auto wait = std::find(ops.begin(), ops.end(), "wait");
    const std::vector<std::string> after_wait(wait, wait + 5);
    EXPECT_EQ(after_wait, (std::vector<std::string>{"wait", "next", "reply", "set 6", "set 4"}));
    EXPECT_EQ(toolkit.replies, 2);
}

TEST_F(Window, TheGadgetsFollowEachPassOfTheAllTestsRun)
{
    std::vector<std::string> log;
    RecordingDos dos(&log);
    ScriptedToolkit toolkit(0, &log);
    toolkit.batch().gadget(GADGET_START_ALL);
    run_gui();
    // Each pass begins with the seven calls for its category, right before its
    // first line; the category list itself is never touched.
    int passes = 0;
    int sets_in_a_row = 0;
    for (const std::string& entry : log) {
        EXPECT_NE(entry, "set 0");
        if (entry.rfind("set ", 0) == 0) {
            ++sets_in_a_row;
            continue;
        }
        if (entry.rfind("execute ", 0) == 0 && sets_in_a_row == 7) {
            ++passes;
        }
        sets_in_a_row = 0;
    }
    EXPECT_EQ(passes, 10);
    // The file/dir gadget shows each pass's preset as the pass runs.
    std::vector<std::string> dirs;
    for (const GadgetStateCall& call : toolkit.gadget_states) {
        if (call.gadget == GADGET_FILE_DIR) {
            dirs.push_back(call.text);
        }
    }
    const std::vector<std::string> expected = {"Libs:", "Libs:", "Devs:", "Sys:Classes/Datatypes", "MUI:Libs/MUI",
                                               "l:", "<intern>", "<intern>", "<intern>", "<intern>", "<intern>"};
    EXPECT_EQ(dirs, expected);
}

}  // namespace
