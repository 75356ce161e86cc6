// What an assistive tool does to the objects, each as the user's own click,
// key or typing would do it, with the same rules for greyed-out gadgets and
// for a window that is busy with a run; and the texts it reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/access/text_reading.h"
#include "host/access/tree.h"

struct ActionInfo {
    std::string name;
    std::string description;
    std::string key_binding;     // "<Alt>t" for the gadget's shortcut letter
};

// A button is pressed, a checkbox toggled, a list stepped to its next entry,
// a field given the focus, a list's entry chosen.
std::vector<ActionInfo> node_actions(const AccessWorld& world, const Node& node);
// The object's only action; false when it took no effect.
bool do_action(const AccessWorld& world, const Node& node);
bool grab_focus(const AccessWorld& world, const Node& node);
// A list's chosen entry, its one selected child; -1 for other objects.
std::int32_t chosen_entry(const AccessWorld& world, const Node& node);

// A text field's or a console's text and caret; false for other objects.
bool read_node_text(const AccessWorld& world, const Node& node, TextChars& text);
bool set_caret(const AccessWorld& world, const Node& node, std::int32_t offset);
// Replaces the characters from `from` to `to` (-1: the end) of a text field
// with `text` as typing would, and hands the field's text to the program.
// False when the field takes no input or not all of `text` could be held.
bool edit_text(const AccessWorld& world, const Node& node, std::int32_t from, std::int32_t to,
               const std::string& text);
// Puts the characters on the clipboard, as Ctrl-C in the field does.
bool copy_text(const AccessWorld& world, const Node& node, std::int32_t from, std::int32_t to);
