/*
 * Holds one preset row per category and copies a row's texts into the option state.
 * category_preset guards the table lookup, copy_text bounds the copies, and select_category uses
 * both before it notifies the window observer. The composition reads the remaining columns through
 * category_preset when it runs a pass.
 */
#include "launch/options.h"

#include <cstdio>
#include <iterator>

#include "launch/window_observer.h"

constexpr const char* CLASSES_DIR = "Sys:Classes";

// Rows are found by index, so their order must be that of the Category values. The extern
// declaration in options.h gives the table external linkage, which constexpr alone would not.
constexpr CategoryPreset category_presets[CATEGORY_COUNT] = {
    // suffix       compare_list    output_file  file_dir                  argument scanned_dir  merge_level              category
    {"<intern>",   "<intern>",     "<intern>",  "Libs:",                   "-1 ",   nullptr,     0},                      // 0 "Library's"
    {"<intern>",   "<intern>",     "<intern>",  "Devs:",                   "-2 ",   nullptr,     0},                      // 1 "Devices"
    {"<intern>",   "<intern>",     "<intern>",  "Sys:Classes/Datatypes",   "-3 ",   nullptr,     0},                      // 2 "Datatypes"
    {"<intern>",   "<intern>",     "<intern>",  "MUI:Libs/MUI",            "-4 ",   nullptr,     0},                      // 3 "MUI"
    {"<intern>",   "<intern>",     "<intern>",  "l:",                      "-5 ",   nullptr,     0},                      // 4 "Handler"
    {".class",     "ClassList",    "CLASS",     "<intern>",                nullptr, CLASSES_DIR, MERGE_WITH_MUI_PRERUN},  // 5 "Classes .class"
    {".image",     "ImageList",    "CLASSIMG",  "<intern>",                nullptr, CLASSES_DIR, MERGE_WITH_MUI_PRERUN},  // 6 "Classes .image"
    {".gadget",    "GadgetList",   "CLASSGAD",  "<intern>",                nullptr, CLASSES_DIR, MERGE_WITH_MUI_PRERUN},  // 7 "Classes .gadget"
    {".codec",     "CodecList",    "CLASSCOD",  "<intern>",                nullptr, CLASSES_DIR, MERGE_WITH_MUI_PRERUN},  // 8 "Classes .codec"
    {".decoder",   "DecoderList",  "CLASSDEC",  "<intern>",                nullptr, CLASSES_DIR, MERGE_WITH_MUI_PRERUN},  // 9 "Classes .decoder"
    {"",           "",             "",          "",                        "",      nullptr,     0},                      // 10 "Free config"
    {"<OFF>",      "<OFF>",        "<OFF>",     "c:",                      "-1 ",   nullptr,     0},                      // 11 "None"
};
static_assert(std::size(category_presets) == CATEGORY_COUNT);

namespace {

// Every category but the class categories has its own argument, so that the
// composition never appends a null one.
constexpr bool arguments_match_categories()
{
    for (Category category = 0; category < CATEGORY_COUNT; ++category) {
        // Unequal for a class row with an argument or another row without one. A row left out is
        // caught too: the last one is then zero-filled and its argument null.
        if ((category_presets[category].argument == nullptr) != is_class_category(category)) {
            return false;
        }
    }
    return true;
}

static_assert(arguments_match_categories());

}  // namespace

const CategoryPreset& category_preset(Category category)
{
    // Category is a plain integer, so both ends are tested before indexing: -1 and 12 give row 0.
    const bool known = category >= 0 && category < CATEGORY_COUNT;
    return category_presets[known ? category : CATEGORY_LIBRARIES];
}

void copy_text(char* field, std::size_t size, const char* text)
{
    std::snprintf(field, size, "%s", text != nullptr ? text : "");
}

// options.category stays as it was; storing the new value is left to the caller.
void select_category(OptionState& options, Category category)
{
    const CategoryPreset& row = category_preset(category);
    copy_text(options.suffix, row.suffix);
    copy_text(options.compare_list, row.compare_list);
    copy_text(options.output_file, row.output_file);
    copy_text(options.file_dir, row.file_dir);
    // Comes after the copies, so the observer sees the new texts. For category 12 they are row
    // 0's, while the observer still gets 12.
    notify_category_selected(options, category);
}
