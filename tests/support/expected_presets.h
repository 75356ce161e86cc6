// The four preset texts of every category as the user is to see them, written
// once for the tests of the preset table and of the gadget rules. The
// program's own table is compared with this one, not read back as its own
// expectation.
#pragma once

#include "launch/options.h"

struct PresetTexts {
    const char* suffix;
    const char* compare_list;
    const char* output_file;
    const char* file_dir;
};

inline constexpr PresetTexts expected_presets[CATEGORY_COUNT] = {
    // suffix     compare_list   output_file  file_dir                    category
    {"<intern>",  "<intern>",    "<intern>",  "Libs:"},                   // 0 "Library's"
    {"<intern>",  "<intern>",    "<intern>",  "Devs:"},                   // 1 "Devices"
    {"<intern>",  "<intern>",    "<intern>",  "Sys:Classes/Datatypes"},   // 2 "Datatypes"
    {"<intern>",  "<intern>",    "<intern>",  "MUI:Libs/MUI"},            // 3 "MUI"
    {"<intern>",  "<intern>",    "<intern>",  "l:"},                      // 4 "Handler"
    {".class",    "ClassList",   "CLASS",     "<intern>"},                // 5 "Classes .class"
    {".image",    "ImageList",   "CLASSIMG",  "<intern>"},                // 6 "Classes .image"
    {".gadget",   "GadgetList",  "CLASSGAD",  "<intern>"},                // 7 "Classes .gadget"
    {".codec",    "CodecList",   "CLASSCOD",  "<intern>"},                // 8 "Classes .codec"
    {".decoder",  "DecoderList", "CLASSDEC",  "<intern>"},                // 9 "Classes .decoder"
    {"",          "",            "",          ""},                        // 10 "Free config"
    {"<OFF>",     "<OFF>",       "<OFF>",     "c:"},                      // 11 "None"
};

// The texts selecting `category` loads: its own row, row 0 for a value outside 0 to 11.
inline const PresetTexts& expected_presets_of(Category category)
{
    return expected_presets[category >= 0 && category < CATEGORY_COUNT ? category : 0];
}
