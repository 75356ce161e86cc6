#include "launch/options.h"

#include <cstdio>
#include <iterator>

const CategoryPreset category_presets[CATEGORY_COUNT] = {
    // suffix       compare_list    output_file  file_dir                    category
    {"<intern>",   "<intern>",     "<intern>",  "Libs:"},                  // 0 "Library's"
    {"<intern>",   "<intern>",     "<intern>",  "Devs:"},                  // 1 "Devices"
    {"<intern>",   "<intern>",     "<intern>",  "Sys:Classes/Datatypes"},  // 2 "Datatypes"
    {"<intern>",   "<intern>",     "<intern>",  "MUI:Libs/MUI"},           // 3 "MUI"
    {"<intern>",   "<intern>",     "<intern>",  "l:"},                     // 4 "Handler"
    {".class",     "ClassList",    "CLASS",     "<intern>"},               // 5 "Classes .class"
    {".image",     "ImageList",    "CLASSIMG",  "<intern>"},               // 6 "Classes .image"
    {".gadget",    "GadgetList",   "CLASSGAD",  "<intern>"},               // 7 "Classes .gadget"
    {".codec",     "CodecList",    "CLASSCOD",  "<intern>"},               // 8 "Classes .codec"
    {".decoder",   "DecoderList",  "CLASSDEC",  "<intern>"},               // 9 "Classes .decoder"
    {"",           "",             "",          ""},                       // 10 "Free config"
    {"<OFF>",      "<OFF>",        "<OFF>",     "c:"},                     // 11 "None"
};
static_assert(std::size(category_presets) == CATEGORY_COUNT);

namespace {

GadgetRulesHook gadget_rules_hook = nullptr;
LaunchShownHook launch_shown_hook = nullptr;

}  // namespace

void set_gadget_rules_hook(GadgetRulesHook hook)
{
    gadget_rules_hook = hook;
}

void set_launch_shown_hook(LaunchShownHook hook)
{
    launch_shown_hook = hook;
}

void show_launch_state(const OptionState& options)
{
    if (launch_shown_hook != nullptr) {
        launch_shown_hook(options);
    }
}

void copy_text(char* field, std::size_t size, const char* text)
{
    std::snprintf(field, size, "%s", text != nullptr ? text : "");
}

void select_category(OptionState& options, Category category)
{
    const bool known = category >= 0 && category < CATEGORY_COUNT;
    const CategoryPreset& row = category_presets[known ? category : CATEGORY_LIBRARIES];
    copy_text(options.suffix, row.suffix);
    copy_text(options.compare_list, row.compare_list);
    copy_text(options.output_file, row.output_file);
    copy_text(options.file_dir, row.file_dir);
    if (gadget_rules_hook != nullptr) {
        gadget_rules_hook(options, category);
    }
}
