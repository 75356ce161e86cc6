// Brings the window's gadgets in line with a scan category: which are usable,
// what three of them show, and the four text fields' texts.
#pragma once

#include "launch/options.h"

// Makes the same seven set_gadget_state calls on every call; writes no option field.
void apply_gadget_rules(const OptionState& options, Category category);
