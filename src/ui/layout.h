// The main window's definition tables: the window, its sixteen gadgets, the
// label font, the bevel box and the three label lists. Constant data that the
// toolkit builds the window from; nothing edits it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "launch/options.h"
#include "ui/gadget_ids.h"
#include "ui/toolkit/toolkit_records.h"

extern const WindowDef window_def;
extern const TextAttr label_font;
// Each list ends with a null entry.
extern const char* const category_labels[CATEGORY_COUNT + 1];
extern const char* const cpu_check_labels[CPU_CHECK_COUNT + 1];
extern const char* const image_mode_labels[IMAGE_MODE_COUNT + 1];
extern const GadgetDef gadget_table[GADGET_COUNT + 1];
extern const BevelBoxDef bevel_boxes[2];
