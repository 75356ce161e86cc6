// Brings the window's gadgets in line with a scan category: which are usable,
// what the switch and choice gadgets show, and the four text fields' texts.
#pragma once

#include "launch/options.h"

// Makes the same seven set_gadget_state calls on every call; writes no option field.
// A switch or choice gadget always shows its field, as the next start uses it.
void apply_gadget_rules(const OptionState& options, Category category);

// While a launch runs: has the category list, every switch and choice gadget
// and the file or directory field show what the pass runs with. Changes no
// gadget's usable state.
void show_launch_gadgets(const OptionState& options);
