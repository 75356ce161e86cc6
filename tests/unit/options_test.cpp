// select_category and the preset table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "launch/options.h"
#include "launch/window_observer.h"
#include "tests/support/expected_presets.h"

namespace {

// Lies outside the fixture because record_hook is a free function with no fixture object to write
// to. SetUp empties it, so calls from an earlier test do not count.
std::vector<Category> hook_calls;

void record_hook(const OptionState&, Category category)
{
    hook_calls.push_back(category);
}

// Puts record_hook in the place of the window's rules, so these tests need no open window.
// TearDown takes it out again, or later tests in the same program would still call it.
class SelectCategory : public ::testing::Test {
protected:
    void SetUp() override
    {
        hook_calls.clear();
        set_window_observer({.category_selected = record_hook});
    }
    void TearDown() override { set_window_observer({}); }
};

TEST_F(SelectCategory, LoadsEachRowAndHandsTheArgumentToTheRules)
{
    // The last three lie outside the categories 0 to 11. The hook must get them unchanged, not
    // clamped to a valid row.
    const Category categories[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1, 12, INT32_MIN};
    for (const Category category : categories) {
        SCOPED_TRACE(category);
        const PresetTexts& expected = expected_presets_of(category);
        OptionState options;
        // Text typed beforehand makes a field that was not replaced, or replaced only in part,
        // show up in the comparisons.
        copy_text(options.suffix, "typed suffix");
        copy_text(options.file_dir, "Typed:Directory/That/Is/Long");
        hook_calls.clear();
        select_category(options, category);
        EXPECT_STREQ(options.suffix, expected.suffix);
        EXPECT_STREQ(options.compare_list, expected.compare_list);
        EXPECT_STREQ(options.output_file, expected.output_file);
        EXPECT_STREQ(options.file_dir, expected.file_dir);
        EXPECT_EQ(hook_calls, std::vector<Category>{category});
    }
}

TEST_F(SelectCategory, WritesOnlyTheFourTexts)
{
    OptionState options;
    // Each value differs from the field's initial one, so a reset to the defaults would be noticed
    // as well as a stray write. The category stays 7 although 3 is selected below: select_category
    // does not store its argument.
    options.category = 7;
    options.all_subdirs = 0;
    options.show_sysinfo = 5;
    options.full_path = 0;
    options.merge_outputs = 2;
    options.no_requester = 1;
    options.force_html = 0;
    options.verbose = 0;
    options.cpu_check = 3;
    options.image_mode = 2;
    OptionState before = options;
    select_category(options, 3);
    // Compares the bytes ahead of suffix, where the numeric fields lie; the four texts from there
    // on are meant to change.
    EXPECT_EQ(std::memcmp(&options, &before, offsetof(OptionState, suffix)), 0);
}

TEST_F(SelectCategory, ShorterPresetReplacesLongerOneWhole)
{
    OptionState options;
    select_category(options, 2);
    select_category(options, 1);
    EXPECT_STREQ(options.file_dir, "Devs:");
    EXPECT_EQ(std::memcmp(options.file_dir, "Devs:\0", 6), 0);
}

TEST_F(SelectCategory, TheSameCategoryAgainReplacesTypedTextAndCallsTheRulesAgain)
{
    OptionState options;
    select_category(options, 0);
    // Stands for the user's typing. Selecting the category already shown is not skipped as a
    // repeat: the typed folder gives way to the preset and the hook runs a second time.
    copy_text(options.file_dir, "Work:");
    select_category(options, 0);
    EXPECT_STREQ(options.file_dir, "Libs:");
    EXPECT_EQ(hook_calls, (std::vector<Category>{0, 0}));
}

TEST(OptionStateStart, InitialValues)
{
    // The numbers match the preselected entries and ticks in the gadget table, so the window opens
    // showing what the options hold. Changing one here means changing its gadget row too.
    const OptionState options;
    EXPECT_EQ(options.category, 0);
    EXPECT_EQ(options.all_subdirs, 1);
    EXPECT_EQ(options.show_sysinfo, 1);
    EXPECT_EQ(options.full_path, 1);
    EXPECT_EQ(options.merge_outputs, 0);
    EXPECT_EQ(options.no_requester, 0);
    EXPECT_EQ(options.force_html, 1);
    EXPECT_EQ(options.verbose, 1);
    EXPECT_EQ(options.cpu_check, 0);
    EXPECT_EQ(options.image_mode, 0);
    EXPECT_STREQ(options.suffix, "");
    EXPECT_STREQ(options.file_dir, "");
    EXPECT_EQ(sizeof options.suffix, 32u);
    EXPECT_EQ(sizeof options.compare_list, 128u);
}

TEST(CopyText, NeverWritesPastTheField)
{
    char field[8];
    // Filled with no terminator anywhere, so the one found later was written by copy_text. The 300
    // letters are cut to seven, which leaves the eighth byte for the terminator; a null source
    // empties the field.
    std::memset(field, 'x', sizeof field);
    const std::string longer(300, 'a');
    copy_text(field, longer.c_str());
    EXPECT_STREQ(field, "aaaaaaa");
    copy_text(field, nullptr);
    EXPECT_STREQ(field, "");
    copy_text(field, "abc");
    EXPECT_STREQ(field, "abc");
}

}  // namespace
