// The seven set_gadget_state calls the rules make for each category, and what
// the window shows while a launch runs.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <vector>

#include "launch/options.h"
#include "launch/window_observer.h"
#include "tests/support/expected_presets.h"
#include "tests/support/scripted_toolkit.h"
#include "ui/gadget_rules.h"
#include "ui/layout.h"
#include "ui/window.h"

namespace {

constexpr std::uint32_t KEEP = LEAVE_UNCHANGED;
constexpr std::uint32_t OFF = GADGET_DISABLED;

class GadgetRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui_handles = {};
        ASSERT_TRUE(open_ui());
        toolkit.gadget_states.clear();
        toolkit.calls.clear();
        set_window_observer({.category_selected = apply_gadget_rules});
    }
    void TearDown() override
    {
        close_ui();
        ui_handles = {};
        option_state = OptionState{};
        set_window_observer({});
    }

    ScriptedToolkit toolkit;
};

GadgetStateCall flag_and_value(std::int32_t gadget, std::uint32_t bits, std::uint32_t value2)
{
    return {gadget, GADGET_DISABLED, bits, KEEP, value2, true, ""};
}

GadgetStateCall text(std::int32_t gadget, std::uint32_t bits, const char* shown)
{
    return {gadget, GADGET_DISABLED, bits, KEEP, KEEP, false, shown};
}

// The four text gadgets show the category's presets, but file/dir in the
// class categories, which shows "Sys:Classes", the folder their lines scan.
struct RulesCase {
    Category category;
    // force HTML: bits; merge: bits; image list: bits; file/dir bits (suffix to output file are always off)
    std::uint32_t html_bits, merge_bits, image_bits, dir_bits;
    bool merge_always_ticked;
};

// Each switch or choice gadget shows its field, whatever the category; merge
// shows ticked for the class categories, whose lines always carry -m.
TEST_F(GadgetRules, SevenCallsInOrderForEveryCategory)
{
    const RulesCase cases[] = {
        // category  html  merge  image  dir  merge always ticked
        {-1,           0,    0,     OFF,   0,   false},
        {0,            0,    0,     OFF,   0,   false},
        {1,            0,    0,     OFF,   0,   false},
        {2,            0,    0,     OFF,   0,   false},
        {3,            OFF,  0,     OFF,   0,   false},
        {4,            OFF,  0,     OFF,   0,   false},
        {5,            OFF,  OFF,   OFF,   OFF, true},
        {6,            OFF,  OFF,   OFF,   OFF, true},
        {7,            OFF,  OFF,   OFF,   OFF, true},
        {8,            OFF,  OFF,   OFF,   OFF, true},
        {9,            OFF,  OFF,   OFF,   OFF, true},
        {10,           OFF,  0,     0,     0,   false},
        {11,           OFF,  0,     0,     0,   false},
        {12,           OFF,  0,     0,     0,   false},
    };
    struct Fields {
        std::int32_t force_html, merge_outputs, image_mode;
        std::uint32_t html_shown, merge_shown;
    };
    // Off and on, and values other than 1 that count as on.
    const Fields fields[] = {{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {5, 2, 2, 1, 1}, {1, 0, 2, 1, 0}, {0, 1, 1, 0, 1}};
    for (const Fields& f : fields) {
        for (const RulesCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "category " << c.category << ", force_html " << f.force_html
                                            << ", merge_outputs " << f.merge_outputs << ", image_mode "
                                            << f.image_mode);
            option_state.force_html = f.force_html;
            option_state.merge_outputs = f.merge_outputs;
            option_state.image_mode = f.image_mode;
            toolkit.gadget_states.clear();
            select_category(option_state, c.category);
            const std::uint32_t merge_shown = c.merge_always_ticked ? 1 : f.merge_shown;
            const PresetTexts& presets = expected_presets_of(c.category);
            const std::vector<GadgetStateCall> expected = {
                flag_and_value(GADGET_FORCE_HTML, c.html_bits, f.html_shown),
                flag_and_value(GADGET_MERGE_OUTPUTS, c.merge_bits, merge_shown),
                flag_and_value(GADGET_IMAGE_MODE, c.image_bits, static_cast<std::uint32_t>(f.image_mode)),
                text(GADGET_SUFFIX, OFF, presets.suffix),
                text(GADGET_COMPARE_LIST, OFF, presets.compare_list),
                text(GADGET_OUTPUT_FILE, OFF, presets.output_file),
                text(GADGET_FILE_DIR, c.dir_bits, is_class_category(c.category) ? "Sys:Classes" : presets.file_dir),
            };
            EXPECT_EQ(toolkit.gadget_states, expected);
        }
    }
}

TEST_F(GadgetRules, HandTheOptionBuffersThemselvesAndWriteNoField)
{
    option_state.force_html = 0;
    option_state.merge_outputs = 0;
    option_state.image_mode = 2;
    option_state.category = 4;
    const OptionState before = option_state;
    apply_gadget_rules(option_state, 1);
    EXPECT_EQ(std::memcmp(&before, &option_state, sizeof before), 0);
    // The text argument is the field's own buffer, so the gadget shows its current contents.
    ASSERT_EQ(toolkit.calls.size(), 7u);
    EXPECT_EQ(toolkit.calls[3].a[1], reg(option_state.suffix));
    EXPECT_EQ(toolkit.calls[6].a[1], reg(option_state.file_dir));
    // The list and the base travel as the binding says.
    for (const OsCall& call : toolkit.calls) {
        EXPECT_EQ(call.a[0], reg(ui_handles.gadgets));
        EXPECT_EQ(call.a[6], reg(ui_handles.toolkit_library));
    }
}

// The registers as the gate carries them, whole: the keep value is exactly
// 0x80000000 in a register of any width, never sign-extended or cut, and the
// registers the operation does not take stay zero.
TEST_F(GadgetRules, RegistersCarryEachValueInItsFullWidth)
{
    const Register keep = LEAVE_UNCHANGED;
    struct Registers {
        Register d0, d1, d2, d3, d4, a1;
    };
    const Registers expected[] = {
        {GADGET_FORCE_HTML, 1, 1, keep, 1, keep},
        {GADGET_MERGE_OUTPUTS, 1, 0, keep, 0, keep},
        {GADGET_IMAGE_MODE, 1, 0, keep, 2, keep},
        {GADGET_SUFFIX, 1, 1, keep, keep, reg(option_state.suffix)},
        {GADGET_COMPARE_LIST, 1, 1, keep, keep, reg(option_state.compare_list)},
        {GADGET_OUTPUT_FILE, 1, 1, keep, keep, reg(option_state.output_file)},
        {GADGET_FILE_DIR, 1, 0, keep, keep, reg(option_state.file_dir)},
    };
    option_state.image_mode = 2;
    select_category(option_state, CATEGORY_FREE_CONFIG);
    ASSERT_EQ(toolkit.calls.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const OsCall& call = toolkit.calls[i];
        const Registers& e = expected[i];
        EXPECT_EQ(call.offset, toolkit_lvo::set_gadget_state);
        EXPECT_EQ(call.d[0], e.d0);
        EXPECT_EQ(call.d[1], e.d1);
        EXPECT_EQ(call.d[2], e.d2);
        EXPECT_EQ(call.d[3], e.d3);
        EXPECT_EQ(call.d[4], e.d4);
        EXPECT_EQ(call.a[1], e.a1);
        for (int n : {5, 6, 7}) {
            EXPECT_EQ(call.d[n], 0u) << "d" << n;
        }
        for (int n : {2, 3, 4, 5}) {
            EXPECT_EQ(call.a[n], 0u) << "a" << n;
        }
        EXPECT_EQ(call.m68k_cache_mode, 1u);
        EXPECT_EQ(call.ppc_cache_mode, 1u);
    }
}

TEST_F(GadgetRules, UntouchedGadgetsAreNeverAddressed)
{
    for (Category category = -2; category <= 13; ++category) {
        select_category(option_state, category);
    }
    for (const GadgetStateCall& call : toolkit.gadget_states) {
        EXPECT_TRUE(call.gadget == GADGET_FORCE_HTML || call.gadget == GADGET_MERGE_OUTPUTS ||
                    call.gadget == GADGET_IMAGE_MODE ||
                    (call.gadget >= GADGET_SUFFIX && call.gadget <= GADGET_FILE_DIR))
            << call.gadget;
    }
    EXPECT_EQ(toolkit.gadget_states.size(), 16u * 7u);
}

// While a launch runs the gadgets show the pass's state, each switch as on or
// off, without making any gadget usable or greyed out.
TEST_F(GadgetRules, TheLaunchStateShowsEveryFieldAndKeepsUsability)
{
    option_state.category = 7;
    option_state.all_subdirs = 0;
    option_state.show_sysinfo = 0;
    option_state.full_path = 3;
    option_state.merge_outputs = 2;
    option_state.no_requester = 1;
    option_state.force_html = 0;
    option_state.verbose = 1;
    option_state.cpu_check = 2;
    option_state.image_mode = 1;
    copy_text(option_state.file_dir, "Sys:Classes");
    const OptionState before = option_state;
    show_launch_gadgets(option_state);
    auto shown = [](std::int32_t gadget, std::uint32_t value2) {
        return GadgetStateCall{gadget, 0, 0, KEEP, value2, true, ""};
    };
    const std::vector<GadgetStateCall> expected = {
        shown(GADGET_CATEGORY, 7),     shown(GADGET_ALL_SUBDIRS, 0),  shown(GADGET_SHOW_SYSINFO, 0),
        shown(GADGET_FULL_PATH, 1),    shown(GADGET_MERGE_OUTPUTS, 1), shown(GADGET_NO_REQUESTER, 1),
        shown(GADGET_FORCE_HTML, 0),   shown(GADGET_VERBOSE, 1),      shown(GADGET_CPU_CHECK, 2),
        shown(GADGET_IMAGE_MODE, 1),   {GADGET_FILE_DIR, 0, 0, KEEP, KEEP, false, "Sys:Classes"},
    };
    EXPECT_EQ(toolkit.gadget_states, expected);
    EXPECT_EQ(std::memcmp(&before, &option_state, sizeof before), 0);
}

}  // namespace
