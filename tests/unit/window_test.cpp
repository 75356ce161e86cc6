// The window's life and its event loop, with a scripted toolkit and a
// recording command runner behind the gate.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/exec/signals.h"
#include "launch/compose.h"
#include "launch/window_observer.h"
#include "platform/exec.h"
#include "platform/startup.h"
#include "tests/support/recording_dos.h"
#include "tests/support/recording_library.h"
#include "tests/support/scripted_toolkit.h"
#include "ui/layout.h"
#include "ui/window.h"

namespace {

const std::string CON = " >CON:0/0/640/250/KestrilonGUI";
// The line that the initial options give. Many cases below expect it as proof that the messages
// before the start changed nothing.
const std::string LIBS_LINE = "Kestrilon -1 -a -s -f -o -v \"Libs:\"" + CON;

// ui_handles, option_state and the window observer are globals that outlive a test. The fixture
// resets the first two on both sides of each test, so neither leftovers from elsewhere nor a
// failed test here can leak into the next one.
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
        set_window_observer({});
    }
};

std::vector<std::string> without_sets(const std::vector<std::string>& operations)
{
    std::vector<std::string> result;
    // rfind with position 0 can match only at the start, so this is a prefix test. The order of
    // the remaining operations is kept.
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
    // "next: none" shows that the port is emptied before the window goes down. From "hide" on, the
    // list undoes show, build, window, screen and library, in that order.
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
    // The range from "build" to "bevel" is what proves the order: the sets must already be logged
    // before the bevel boxes are drawn, and "show" comes later still.
    EXPECT_EQ(std::count_if(build, bevel, [](const std::string& op) { return op.rfind("set ", 0) == 0; }), 7);
    ASSERT_EQ(toolkit.gadget_states.size(), 7u);
    // gadget_states is indexed by the order of the set calls, not by gadget number: here the
    // fourth call and the seventh.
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
    // Set before run_gui, so the request is already pending when the window first waits. The Start
    // queued above must not lead to a launch.
    set_signal(SIGBREAKF_CTRL_C, SIGBREAKF_CTRL_C);
    EXPECT_EQ(run_gui(), 0);
    EXPECT_TRUE(break_requested());
    EXPECT_TRUE(dos.executed.empty());
    // The same sequence as for a plain close, except that "end wait" stands in place of "wait".
    const std::vector<std::string> expected = {
        "open", "screen", "window", "build", "bevel", "show", "end wait", "next", "reply", "next: none",
        "hide", "release", "close_window", "close_screen", "close_library",
    };
    EXPECT_EQ(without_sets(toolkit.operations), expected);
}

// Steps count from 1 in opening order: library, screen, window, gadgets. The list is the complete
// log of the run, the failing attempt included.
struct FailureCase {
    int failing_step;
    std::vector<std::string> operations;
};

TEST_F(Window, OpenFailingAtEachStepReleasesExactlyWhatWasObtained)
{
    // The step that fails appears once and has no matching release; the steps before it are
    // released in reverse. These logs are compared without filtering, so a gadget set after a
    // failure would show up too.
    const FailureCase cases[] = {
        {1, {"open"}},
        {2, {"open", "screen", "close_library"}},
        {3, {"open", "screen", "window", "close_screen", "close_library"}},
        {4, {"open", "screen", "window", "build", "close_window", "close_screen", "close_library"}},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.failing_step);
        // SetUp runs once for the whole test, not once per pass, so the handles are cleared here.
        ui_handles = {};
        RecordingDos dos;
        ScriptedToolkit toolkit(c.failing_step);
        EXPECT_EQ(run_gui(), 1);
        EXPECT_EQ(toolkit.operations, c.operations);
        EXPECT_TRUE(dos.executed.empty());
        EXPECT_EQ(toolkit.open_count(), 0);
    }
}

// A close after the window's end, whole or after a failed open, finds every
// handle cleared and releases nothing a second time.
TEST_F(Window, ASecondCloseReleasesNothingTwice)
{
    // Step 0 makes nothing fail and gives the whole life of the window; the scripted close matters
    // only there, since a failed open never reaches the wait.
    for (const int failing_step : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(failing_step);
        ui_handles = {};
        RecordingDos dos;
        ScriptedToolkit toolkit(failing_step);
        toolkit.batch().close();
        run_gui();
        // A copy, not a reference: the second close would otherwise change both sides of the
        // comparison alike.
        const std::vector<std::string> after_first = toolkit.operations;
        close_ui();
        EXPECT_EQ(toolkit.operations, after_first);
        EXPECT_EQ(ui_handles.toolkit_library, nullptr);
        EXPECT_EQ(ui_handles.screen_context, nullptr);
        EXPECT_EQ(ui_handles.window, nullptr);
        EXPECT_EQ(ui_handles.gadgets, nullptr);
        EXPECT_EQ(toolkit.open_count(), 0);
    }
}

TEST_F(Window, AToolkitOlderThanVersionFourGivesOne)
{
    // Found first under the name, ahead of the real toolkit in the program's folder.
    RecordingLibrary old_toolkit(TOOLKIT_NAME, 3, {toolkit_lvo::open_screen_context});
    old_toolkit.install();
    EXPECT_EQ(run_gui(), 1);
    EXPECT_EQ(ui_handles.toolkit_library, nullptr);
    // Not even open_screen_context, the one operation this recorder offers, may be called on a
    // library that is too old.
    EXPECT_TRUE(old_toolkit.calls.empty());
}

// One wake-up's batch, and what the program must then run.
struct BatchCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. Each batch()
    // call in them begins the messages of one more wake-up.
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
    // Whether or not something was launched, the library's closing must be the last thing the
    // toolkit sees.
    EXPECT_EQ(toolkit.operations.back(), "close_library");
}

const std::string CLASS_PRE = "Kestrilon -0s .class -0l ClassList -0n CLASS -a -f -m -n -o -v  -s MUI:" + CON;
const std::string DEVS_LINE = "Kestrilon -2 -a -s -f -o -v \"Devs:\"" + CON;

// The all-tests run from the initial options.
const std::vector<std::string> ALL_TESTS_LINES = [] {
    // The first five passes give one line each and the five classes two each, so the run has 5 + 5
    // * 2 = 15 lines. The lines use CON, which is initialized earlier because it is defined higher
    // up in the same file.
    struct Pass {
        const char* argument;
        const char* dir;
    };
    const Pass first[] = {{"-1", "Libs:"}, {"-2", "Devs:"}, {"-3", "Sys:Classes/Datatypes"}, {"-4", "MUI:Libs/MUI"},
                          {"-5", "l:"}};
    const char* const classes[][3] = {{".class", "ClassList", "CLASS"},       {".image", "ImageList", "CLASSIMG"},
                                      {".gadget", "GadgetList", "CLASSGAD"},  {".codec", "CodecList", "CLASSCOD"},
                                      {".decoder", "DecoderList", "CLASSDEC"}};
    std::vector<std::string> lines;
    for (const Pass& p : first) {
        lines.push_back(std::string("Kestrilon ") + p.argument + " -a -s -f -n -o -v \"" + p.dir + "\"" + CON);
    }
    for (const auto& c : classes) {
        // Ends in a blank, and the MUI: line adds " -s", so two blanks before -s are part of the
        // expected text. The Sys:Classes line has neither the -s nor the second blank.
        const std::string head = std::string("Kestrilon -0s ") + c[0] + " -0l " + c[1] + " -0n " + c[2]
                                 + " -a -f -m -n -o -v ";
        lines.push_back(head + " -s MUI:" + CON);
        lines.push_back(head + "\"Sys:Classes\"" + CON);
    }
    return lines;
}();

// Must stay below CON, LIBS_LINE, DEVS_LINE and ALL_TESTS_LINES: namespace-scope objects of one
// file are initialized in the order they are defined, and the rows copy those strings.
const BatchCase batch_cases[] = {
    {"StartAlone", [](ScriptedToolkit& t) { t.batch().gadget(GADGET_START); }, {LIBS_LINE}},
    {"StartThenCloseInOneBatchStillLaunches",
     [](ScriptedToolkit& t) { t.batch().gadget(GADGET_START).close(); },
     {LIBS_LINE}},
    {"CloseThenStartInOneBatchLaunches",
     [](ScriptedToolkit& t) { t.batch().close().gadget(GADGET_START); },
     {LIBS_LINE}},
    {"CloseAloneRunsNothing", [](ScriptedToolkit& t) { t.batch().close(); }, {}},
    // The first start of a batch decides; what follows it in the batch is dropped.
    {"AllTestsThenStartTheFirstWins",
     [](ScriptedToolkit& t) {
         // Category 1 is chosen first to show that the all-tests run begins at Libs: and not at
         // the current category.
         t.batch().gadget(GADGET_CATEGORY, 1);
         t.batch().gadget(GADGET_START_ALL).gadget(GADGET_START);
     },
     ALL_TESTS_LINES},
    {"StartThenAllTestsTheFirstWins",
     [](ScriptedToolkit& t) { t.batch().gadget(GADGET_CATEGORY, 1).gadget(GADGET_START).gadget(GADGET_START_ALL); },
     {DEVS_LINE}},
    {"StartThenACategoryRunsWhatWasShown",
     [](ScriptedToolkit& t) {
         // The first wake-up makes category 1 current. Category 2 follows the start within its
         // batch and is dropped, so the line still has -2 and "Devs:".
         t.batch().gadget(GADGET_CATEGORY, 1);
         t.batch().gadget(GADGET_START).gadget(GADGET_CATEGORY, 2);
     },
     {DEVS_LINE}},
    {"AllTestsThenACategoryStillStartsAtTheFirst",
     [](ScriptedToolkit& t) { t.batch().gadget(GADGET_START_ALL).gadget(GADGET_CATEGORY, 9); },
     ALL_TESTS_LINES},
    {"StartThenSwitchesAndTextsAreDropped",
     [](ScriptedToolkit& t) {
         // The text ahead of the start counts. The switch behind it does not, so -v stays in the
         // line, and neither does the text of the next wake-up.
         t.batch().text(GADGET_FILE_DIR, "Typed:").gadget(GADGET_START).gadget(GADGET_VERBOSE, 0);
         t.batch().text(GADGET_FILE_DIR, "Late:");
     },
     {"Kestrilon -1 -a -s -f -o -v \"Typed:\"" + CON}},
    {"MessagesOverSeveralWakeUps",
     [](ScriptedToolkit& t) {
         // Category 11 leaves the line's -1 as it was. The later wake-ups add up: verbose off
         // removes -v, CPU check 2 gives -x2, and the typed directory is used.
         t.batch().gadget(GADGET_CATEGORY, 11);
         t.batch().gadget(GADGET_VERBOSE, 0).gadget(GADGET_CPU_CHECK, 2);
         t.batch().text(GADGET_FILE_DIR, "Work:Tools").gadget(GADGET_START);
     },
     {"Kestrilon -1 -a -s -f -o -x2 \"Work:Tools\"" + CON}},
    {"CodesAboveFifteenAndOtherClassesChangeNothing",
     [](ScriptedToolkit& t) {
         t.batch().gadget(16, 5).gadget(65535, 0).message(0x40, GADGET_START).message(0x400, GADGET_VERBOSE, 0);
         // Had the last message been taken as a category choice, the line would no longer carry -1
         // and "Libs:".
         t.batch().message(0x49535551, GADGET_START).message(0, GADGET_CATEGORY, 3);
         t.batch().gadget(GADGET_START);
     },
     {LIBS_LINE}},
    {"ValuesAreStoredAsTheyCome",
     [](ScriptedToolkit& t) { t.batch().gadget(GADGET_ALL_SUBDIRS, 0).gadget(GADGET_IMAGE_MODE, 7).gadget(GADGET_START); },
     {"Kestrilon -1 -s -f -o -v \"Libs:\"" + CON}},
    {"TextsReplaceTheirFieldsAndAnEmptyTextEmptiesIt",
     [](ScriptedToolkit& t) {
         // With category 10 the line carries no category number, and the typed suffix does not
         // appear in it. The second text then replaces "Work:" with nothing, which leaves a pair
         // of empty quotes.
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
         // Category 0 is already current, but choosing it again still puts "Libs:" back over the
         // typed text.
         t.batch().text(GADGET_FILE_DIR, "Typed:").gadget(GADGET_CATEGORY, 0).gadget(GADGET_START);
     },
     {LIBS_LINE}},
    {"ClassCategoryThenLibrariesKeepsTheSwitches",
     [](ScriptedToolkit& t) {
         // The unticked force-HTML switch survives the detour through class category 5, so -o is
         // missing at the end. The -m of the class lines must not remain either.
         t.batch().gadget(GADGET_FORCE_HTML, 0).gadget(GADGET_CATEGORY, 5).gadget(GADGET_CATEGORY, 1);
         t.batch().gadget(GADGET_START);
     },
     {"Kestrilon -2 -a -s -f -v \"Devs:\"" + CON}},
    // Values with a single byte set, in each position: a value read through a
    // narrower type or in the wrong byte order loses that byte.
    {"ValuesCountInTheirFullWidth",
     [](ScriptedToolkit& t) {
         // Read as a low byte, 0x03000001 would be category 1 and give "Devs:". The requester
         // value is nonzero only above its low 16 bits, and -n must still appear.
         t.batch().gadget(GADGET_CATEGORY, 0x03000001).gadget(GADGET_NO_REQUESTER, 0x00010000);
         // Cut to 16 bits, the verbose value would be 0 and -v would vanish. The CPU check must
         // not be taken for 2, which would add -x2.
         t.batch().gadget(GADGET_VERBOSE, 0x01000000).gadget(GADGET_CPU_CHECK, 0x00020000).gadget(GADGET_START);
     },
     {"Kestrilon -1 -a -s -f -n -o -v \"Libs:\"" + CON}},
    // Codes and classes that turn into known ones when only part of them is read
    // or their bytes are swapped; the last batch shows the loop ran on.
    {"CodesAndClassesCountInTheirFullWidth",
     [](ScriptedToolkit& t) {
         // With its bytes swapped 0x0E00 would be 14, and 0x0501 cut to its low byte would be 1,
         // both within the range of known codes.
         t.batch().gadget(0x0E00).gadget(0x0F00).gadget(0x0100, 3).gadget(0x0501, 1);
         // All three carry the start code: if one counted as a gadget message, a line without -x1
         // would run before the last batch.
         t.batch().message(0x50555349, GADGET_START).message(0x55500000, GADGET_START).message(0x12345550, GADGET_START);
         // If one of these were read as a close, the loop would end here and no line would run.
         t.batch().message(0x00020000, 0).message(0x02000000, 0).message(0x12340200, 0);
         t.batch().gadget(GADGET_CPU_CHECK, 1).gadget(GADGET_START);
     },
     {"Kestrilon -1 -a -s -f -o -v -x1 \"Libs:\"" + CON}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BatchCase. Without it, a failure would print the raw bytes of the row.
void PrintTo(const BatchCase& c, std::ostream* os)
{
    *os << c.name;
}

// GoogleTest accepts only unique names made of letters, digits and underscores here, which limits
// what a row may be called.
std::string batch_name(const ::testing::TestParamInfo<BatchCase>& param_info)
{
    return param_info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, EventLoopBatch, ::testing::ValuesIn(batch_cases), batch_name);

TEST_F(Window, EachMessageIsRepliedBeforeItIsActedOn)
{
    RecordingDos dos;
    ScriptedToolkit toolkit;
    toolkit.batch().gadget(GADGET_CATEGORY, 3).gadget(GADGET_START);
    run_gui();
    const auto& ops = toolkit.operations;
    const auto wait = std::find(ops.begin(), ops.end(), "wait");
    // Five entries are enough to see the first message answered before the gadget sets that its
    // category choice causes.
    const std::vector<std::string> after_wait(wait, wait + 5);
    EXPECT_EQ(after_wait, (std::vector<std::string>{"wait", "next", "reply", "set 6", "set 4"}));
    EXPECT_EQ(toolkit.replies, 2);
}

// What each gadget shows, as the set_gadget_state calls so far have left it.
struct ShownGadget {
    bool disabled = false;
    std::uint32_t value = LEAVE_UNCHANGED;   // not set by the program yet
    std::string text;
};
using ShownWindow = std::vector<ShownGadget>;

// Replays one recorded call onto the model. What a call leaves unchanged keeps the value from
// earlier calls, so the model must be fed every call in order.
void apply_state(ShownWindow& shown, const GadgetStateCall& call)
{
    ShownGadget& gadget = shown.at(static_cast<std::size_t>(call.gadget));
    // The mask says whether the call touches the state at all; with a zero mask the bits mean
    // nothing and the gadget keeps its earlier state.
    if ((call.mask & GADGET_DISABLED) != 0) {
        gadget.disabled = (call.bits & GADGET_DISABLED) != 0;
    }
    if (call.value2 != LEAVE_UNCHANGED) {
        gadget.value = call.value2;
    }
    // Tested by flag and not by content, so that an empty text counts as a change and clears the
    // field.
    if (!call.text_unchanged) {
        gadget.text = call.text;
    }
}

// The window as each line of a launch starts: the log's "set" entries are
// the toolkit's gadget states in order, its "execute" entries the lines.
struct LineAndWindow {
    std::string line;
    ShownWindow shown;
};

std::vector<LineAndWindow> run_and_watch(void (*script)(ScriptedToolkit&))
{
    std::vector<std::string> log;
    // Both recorders write to one log. That is what preserves the order between gadget sets and
    // launched lines, which their separate records could not show.
    RecordingDos dos(&log);
    ScriptedToolkit toolkit(0, &log);
    script(toolkit);
    run_gui();
    // Gadget numbers serve as indexes, so the vector reaches up to and including GADGET_START_ALL.
    ShownWindow shown(GADGET_START_ALL + 1);
    std::vector<LineAndWindow> result;
    std::size_t next_state = 0;
    for (const std::string& entry : log) {
        if (entry.rfind("set ", 0) == 0) {
            // The n-th "set" entry belongs to the n-th recorded state, so the index advances only
            // here.
            apply_state(shown, toolkit.gadget_states.at(next_state++));
        } else if (entry.rfind("execute ", 0) == 0) {
            // "execute " is eight characters long, so the rest is the command line. The window is
            // copied at this moment; later sets do not alter it.
            result.push_back({entry.substr(8), shown});
        }
    }
    return result;
}

// The mends of the shown values, each with the line that then runs.
struct ShownCase {
    const char* name;
    void (*script)(ScriptedToolkit&);
    std::int32_t gadget;
    bool disabled;
    std::uint32_t value;
    // Written with a blank on both sides in the rows, so that a match is a whole switch and not
    // part of a longer word.
    const char* switch_in_line;
    bool in_line;
};

class ShownValues : public Window, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(ShownValues, TheGadgetShowsWhatTheLineCarries)
{
    const ShownCase& c = GetParam();
    const std::vector<LineAndWindow> run = run_and_watch(c.script);
    // With no line launched, the loop below would check nothing and the test would pass.
    ASSERT_FALSE(run.empty());
    for (const LineAndWindow& step : run) {
        SCOPED_TRACE(step.line);
        const ShownGadget& gadget = step.shown.at(static_cast<std::size_t>(c.gadget));
        EXPECT_EQ(gadget.disabled, c.disabled);
        EXPECT_EQ(gadget.value, c.value);
        EXPECT_EQ(step.line.find(c.switch_in_line) != std::string::npos, c.in_line);
    }
}

// Each row checks the greyed state, the shown value and the switch together. Force HTML, for
// example, is greyed and ticked for category 3 and the line has -o, while an untick carried into
// category 1 shows 0 and the line has none.
const ShownCase shown_cases[] = {
    {"UntickedForceHtmlStaysUntickedForDevices",
     [](ScriptedToolkit& t) { t.batch().gadget(GADGET_FORCE_HTML, 0).gadget(GADGET_CATEGORY, 1).gadget(GADGET_START); },
     GADGET_FORCE_HTML, false, 0, " -o ", false},
    {"MuiShowsForceHtmlGreyedAndTicked",
     [](ScriptedToolkit& t) { t.batch().gadget(GADGET_CATEGORY, 3).gadget(GADGET_START); },
     GADGET_FORCE_HTML, true, 1, " -o ", true},
    {"IffFromFreeConfigStaysShownForDecoders",
     [](ScriptedToolkit& t) {
         // Image mode 1 is chosen under category 10; under category 9 the gadget is greyed but
         // still shows 1, and the line carries -p.
         t.batch().gadget(GADGET_CATEGORY, 10).gadget(GADGET_IMAGE_MODE, 1);
         t.batch().gadget(GADGET_CATEGORY, 9).gadget(GADGET_START);
     },
     GADGET_IMAGE_MODE, true, 1, " -p ", true},
    {"MergeAfterClassesShowsItsFieldOff",
     [](ScriptedToolkit& t) { t.batch().gadget(GADGET_CATEGORY, 5).gadget(GADGET_CATEGORY, 4).gadget(GADGET_START); },
     GADGET_MERGE_OUTPUTS, false, 0, " -m ", false},
    {"MergeAfterClassesShowsItsFieldOn",
     [](ScriptedToolkit& t) {
         // Merge is ticked before the class category greys it. Back in category 4 it shows its own
         // value 1, where the row above, without this tick, shows 0.
         t.batch().gadget(GADGET_MERGE_OUTPUTS, 1).gadget(GADGET_CATEGORY, 5).gadget(GADGET_CATEGORY, 4);
         t.batch().gadget(GADGET_START);
     },
     GADGET_MERGE_OUTPUTS, false, 1, " -m ", true},
    {"ClassesShowMergeGreyedAndTicked",
     [](ScriptedToolkit& t) { t.batch().gadget(GADGET_CATEGORY, 6).gadget(GADGET_START); },
     GADGET_MERGE_OUTPUTS, true, 1, " -m ", true},
};

void PrintTo(const ShownCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string shown_name(const ::testing::TestParamInfo<ShownCase>& param_info)
{
    return param_info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ShownValues, ::testing::ValuesIn(shown_cases), shown_name);

// As each line of the all-tests run starts, the window shows its pass: the
// category, the switches the pass sets and the directory it scans.
TEST_F(Window, TheGadgetsFollowEachPassOfTheAllTestsRun)
{
    const std::vector<LineAndWindow> run = run_and_watch([](ScriptedToolkit& t) {
        // These settings differ from what the run uses, so the checks below hold only if each pass
        // puts its own values in the gadgets: image mode 0 and no-requester 1.
        t.batch().gadget(GADGET_CATEGORY, 10).gadget(GADGET_IMAGE_MODE, 2).gadget(GADGET_NO_REQUESTER, 0);
        t.batch().gadget(GADGET_START_ALL);
    });
    ASSERT_EQ(run.size(), 15u);
    const char* const dirs[] = {"Libs:", "Devs:", "Sys:Classes/Datatypes", "MUI:Libs/MUI", "l:"};
    for (std::size_t i = 0; i < run.size(); ++i) {
        const LineAndWindow& step = run[i];
        SCOPED_TRACE(step.line);
        EXPECT_EQ(step.line, ALL_TESTS_LINES[i]);
        // The first five lines are categories 0 to 4. After that two lines share a category: i = 5
        // and 6 give 5, i = 7 and 8 give 6, and i = 13 and 14 give 9.
        const std::uint32_t category = i < 5 ? static_cast<std::uint32_t>(i) : static_cast<std::uint32_t>(5 + (i - 5) / 2);
        const bool is_class = category >= 5;
        const auto& g = step.shown;
        EXPECT_EQ(g[GADGET_CATEGORY].value, category);
        EXPECT_EQ(g[GADGET_SHOW_SYSINFO].value, is_class ? 0u : 1u);
        EXPECT_EQ(g[GADGET_NO_REQUESTER].value, 1u);
        EXPECT_EQ(g[GADGET_IMAGE_MODE].value, 0u);
        EXPECT_TRUE(g[GADGET_IMAGE_MODE].disabled);
        EXPECT_EQ(g[GADGET_MERGE_OUTPUTS].value, is_class ? 1u : 0u);
        EXPECT_EQ(g[GADGET_FORCE_HTML].value, 1u);
        // Both lines of a class show "Sys:Classes", even the one that scans MUI:. dirs has five
        // entries and is read only for i below 5.
        EXPECT_EQ(g[GADGET_FILE_DIR].text, is_class ? "Sys:Classes" : dirs[i]);
        for (std::int32_t text : {GADGET_SUFFIX, GADGET_COMPARE_LIST, GADGET_OUTPUT_FILE}) {
            EXPECT_TRUE(g[static_cast<std::size_t>(text)].disabled) << text;
        }
    }
}

// A category step queued after the start is dropped; the window shows the
// category the line runs with again.
TEST_F(Window, ADroppedCategoryIsShownBackAsTheLineRuns)
{
    const std::vector<LineAndWindow> run = run_and_watch([](ScriptedToolkit& t) {
        t.batch().gadget(GADGET_CATEGORY, 1);
        t.batch().gadget(GADGET_START).gadget(GADGET_CATEGORY, 2).gadget(GADGET_VERBOSE, 0);
    });
    ASSERT_EQ(run.size(), 1u);
    EXPECT_EQ(run[0].line, DEVS_LINE);
    // The model starts at LEAVE_UNCHANGED and knows only the program's own sets, so a 1 here
    // proves that the program set the gadget itself. Verbose is 1 as well, although a 0 was queued
    // behind the start.
    EXPECT_EQ(run[0].shown[GADGET_CATEGORY].value, 1u);
    EXPECT_EQ(run[0].shown[GADGET_VERBOSE].value, 1u);
    EXPECT_EQ(run[0].shown[GADGET_FILE_DIR].text, "Devs:");
}

}  // namespace
