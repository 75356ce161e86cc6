// What the window's tables must hold together: shortcut letters, choice list
// heights, text limits against their buffers, and where the gadgets lie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "launch/options.h"
#include "ui/layout.h"

namespace {

// The list must end in a null pointer, which is not counted; a list holding just that null gives
// 0.
std::size_t count_labels(const char* const* labels)
{
    std::size_t count = 0;
    while (labels[count] != nullptr) {
        ++count;
    }
    return count;
}

TEST(Layout, EveryLabelMarksOneShortcutAndTheSixteenDifferRegardlessOfCase)
{
    std::string letters;
    for (int id = 0; id < GADGET_COUNT; ++id) {
        const char* label = gadget_table[id].label;
        SCOPED_TRACE(label);
        // A label with no mark, with two marks, or with the mark at its very end fails: in the
        // last case mark[1] is the terminator, which is no letter.
        const char* mark = std::strchr(label, '_');
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(std::strchr(mark + 1, '_'), nullptr);
        ASSERT_TRUE(std::isalpha(static_cast<unsigned char>(mark[1])));
        // Folding to lower case lets "_HTML" count as h, so it would clash with a plain _h
        // elsewhere. The unsigned char casts are needed because the ctype functions are undefined
        // for negative values.
        letters += static_cast<char>(std::tolower(static_cast<unsigned char>(mark[1])));
    }
    // The string pins each letter to its gadget's id; the set drops repeats, so a size of 16
    // proves that no two gadgets share a letter.
    EXPECT_EQ(letters, "casfmnhvelxopdtr");
    EXPECT_EQ(std::set<char>(letters.begin(), letters.end()).size(), 16u);
}

TEST(Layout, ChoiceListsAreTenPixelsPerEntryPlusSevenAndStartWhereTheirFieldsDo)
{
    // The start values are read from a fresh OptionState, so changing a field's initial value
    // without the table's preselected entry fails here. The heights come out as 12 entries: 127, 4
    // entries: 47, 3 entries: 37.
    const struct {
        GadgetId id;
        const char* const* labels;
        std::size_t entries;
        std::int32_t start;
    } lists[] = {
        {GADGET_CATEGORY, category_labels, 12, OptionState{}.category},
        {GADGET_CPU_CHECK, cpu_check_labels, 4, OptionState{}.cpu_check},
        {GADGET_IMAGE_MODE, image_mode_labels, 3, OptionState{}.image_mode},
    };
    for (const auto& list : lists) {
        const GadgetDef& row = gadget_table[list.id];
        SCOPED_TRACE(row.label);
        EXPECT_EQ(row.kind, KIND_CHOICE);
        EXPECT_EQ(row.third, list.labels);
        EXPECT_EQ(count_labels(list.labels), list.entries);
        EXPECT_EQ(row.height, static_cast<int>(10 * list.entries + 7));
        EXPECT_EQ(row.second, static_cast<std::uint32_t>(list.start));
    }
    EXPECT_STREQ(category_labels[0], "Library's");
    EXPECT_STREQ(category_labels[11], "None");
}

TEST(Layout, TextLimitsLeaveRoomForTheTerminatorInTheirFields)
{
    const OptionState options;
    const struct {
        GadgetId id;
        std::size_t buffer;
    } fields[] = {
        {GADGET_SUFFIX, sizeof options.suffix},
        {GADGET_COMPARE_LIST, sizeof options.compare_list},
        {GADGET_OUTPUT_FILE, sizeof options.output_file},
        {GADGET_FILE_DIR, sizeof options.file_dir},
    };
    for (const auto& field : fields) {
        const GadgetDef& row = gadget_table[field.id];
        SCOPED_TRACE(row.label);
        EXPECT_EQ(row.kind, KIND_TEXT);
        // The row's first word counts characters without the terminator, so it must be strictly
        // below the buffer's size: 30 characters and the terminator take 31 of the suffix's 32
        // bytes.
        EXPECT_LT(row.first, field.buffer);
        EXPECT_STREQ(static_cast<const char*>(row.third), "");
    }
    EXPECT_EQ(gadget_table[GADGET_SUFFIX].first, 30u);
    EXPECT_EQ(gadget_table[GADGET_FILE_DIR].first, 120u);
}

TEST(Layout, GadgetsLieInTheWindowAndTheBevelBoxFramesTheCheckboxes)
{
    int right = 0;
    int bottom = 0;
    for (int id = 0; id < GADGET_COUNT; ++id) {
        const GadgetDef& row = gadget_table[id];
        EXPECT_EQ(row.font, &label_font) << row.label;
        right = std::max(right, row.left + row.width);
        bottom = std::max(bottom, row.top + row.height);
    }
    // The outermost edges, worked out from the table: 200 + 227 = 427 for the text fields and 207
    // + 18 = 225 for the lowest one, inside a window of 435 by 230.
    EXPECT_EQ(right, 427);
    EXPECT_EQ(bottom, 225);
    EXPECT_LE(right, window_def.width);
    EXPECT_LE(bottom, window_def.height);

    const BevelBoxDef& box = bevel_boxes[0];
    // A style of 0 marks the end row, so there is a single box to check.
    EXPECT_EQ(bevel_boxes[1].style, 0);
    // Relies on the checkbox ids being consecutive. The strict comparisons keep each checkbox off
    // the frame: the box spans 144 to 326 across and 16 to 143 down, the checkboxes 150 to 171 and
    // 27 to 134.
    for (int id = GADGET_ALL_SUBDIRS; id <= GADGET_VERBOSE; ++id) {
        const GadgetDef& row = gadget_table[id];
        SCOPED_TRACE(row.label);
        EXPECT_EQ(row.kind, KIND_CHECKBOX);
        EXPECT_GT(row.left, box.left);
        EXPECT_GT(row.top, box.top);
        EXPECT_LT(row.left + row.width, box.left + box.width);
        EXPECT_LT(row.top + row.height, box.top + box.height);
    }
    EXPECT_EQ(box.top, gadget_table[GADGET_CATEGORY].top);
    EXPECT_EQ(box.height, gadget_table[GADGET_CATEGORY].height);
}

}  // namespace
