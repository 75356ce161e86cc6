// The per-category presets and select_category, which loads a category's
// presets into the option state (option_state.h, what the user sets in the
// main window).
#pragma once

#include <cstddef>
#include <cstdint>

#include "launch/option_state.h"

// A category's four preset texts, which select_category loads, and what the
// composition does with a pass of the category.
struct CategoryPreset {
    const char* suffix;
    const char* compare_list;
    const char* output_file;
    const char* file_dir;
    const char* argument;       // the category argument; null for the class categories, whose
                                // argument the composition formats from the first three texts
    const char* scanned_dir;    // replaces file_dir for the pass; null: file_dir as it stands
    std::int32_t merge_level;   // replaces merge_outputs for the pass; 0: as it stands
};

extern const CategoryPreset category_presets[CATEGORY_COUNT];

// The category's row: row 0 for values outside 0 to 11.
const CategoryPreset& category_preset(Category category);

// The class categories, 5 to 9.
constexpr bool is_class_category(Category category)
{
    return category >= CATEGORY_FIRST_CLASS && category <= CATEGORY_LAST_CLASS;
}

// Copies `text` whole into the field of `size` bytes, cut short if it would not fit;
// a null text empties the field.
void copy_text(char* field, std::size_t size, const char* text);

template <std::size_t N>
void copy_text(char (&field)[N], const char* text)
{
    copy_text(field, N, text);
}

// Loads the category's presets into the four text fields (row 0 for values
// outside 0 to 11) and then has the window observer apply the gadget rules
// with `category` itself.
void select_category(OptionState& options, Category category);
