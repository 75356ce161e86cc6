/*
 * Carries out requests made on accessibility nodes by working the gadgets and console windows
 * behind them. A node is looked up afresh in the world on each request, and one that leads to
 * nothing suitable gives false, -1 or an empty list. Callers count text in characters while FLTK
 * counts UTF-8 bytes, so offsets are converted on the way in and the caret on the way out.
 */
#include "host/access/acting.h"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>

#include "host/console/console_view.h"
#include "host/console/console_window.h"
#include "host/intuisup/gadget_kinds.h"
#include "host/intuisup/gadgets.h"
#include "host/intuisup/records.h"
#include "host/intuisup/text_widget.h"
#include "host/intuisup/widgets.h"

namespace {

std::string key_binding(const Gadget& gadget)
{
    return gadget.label.letter != 0 ? std::string("<Alt>") + gadget.label.letter : "";
}

Fl_Input* field_of(const Gadget* gadget)
{
    return gadget != nullptr ? field_of(*gadget) : nullptr;
}

// Character offsets into byte offsets of the UTF-8 `text`.
std::size_t byte_offset(const std::string& text, std::int32_t offset)
{
    // A negative offset means the end and a too large one is cut to it. In "äb", offset 1 gives
    // byte 2, and both -1 and 9 give byte 3.
    if (offset < 0) {
        return text.size();
    }
    const std::u32string chars = decode_text(text);
    const auto at = static_cast<std::size_t>(offset) < chars.size() ? static_cast<std::size_t>(offset) : chars.size();
    return encode_text(chars, 0, at).size();
}

bool takes_input(const AccessWorld& world, const Gadget& gadget)
{
    // active_r also looks at the widget's parents, so a gadget inside a deactivated group is
    // refused too.
    return world.main != nullptr && !world.main->busy && gadget.widget->active_r();
}

}  // namespace

std::vector<ActionInfo> node_actions(const AccessWorld& world, const Node& node)
{
    const Gadget* gadget = node_gadget(world, node);
    if (gadget == nullptr || node.kind == NodeKind::CAPTION) {
        return {};
    }
    // An entry resolves to its list's gadget, so it must be told apart before the gadget's own
    // action is given.
    if (node.kind == NodeKind::ENTRY) {
        return {{"select", "Choose this entry", ""}};
    }
    return {{gadget->ops->action, gadget->ops->action_description, key_binding(*gadget)}};
}

bool do_action(const AccessWorld& world, const Node& node)
{
    Gadget* gadget = node_gadget(world, node);
    if (gadget == nullptr) {
        return false;
    }
    if (node.kind == NodeKind::ENTRY) {
        return choose_gadget_entry(*gadget, node.entry);
    }
    return node.kind == NodeKind::GADGET && use_gadget(*gadget, false);
}

std::int32_t chosen_entry(const AccessWorld& world, const Node& node)
{
    const Gadget* gadget = node_gadget(world, node);
    const ChoiceWidget* choice = gadget != nullptr ? choice_of(*gadget) : nullptr;
    // Entries share the list's gadget; without the kind check each of them would report a
    // selection of its own.
    if (node.kind != NodeKind::GADGET || choice == nullptr) {
        return -1;
    }
    return static_cast<std::int32_t>(choice->chosen());
}

bool grab_focus(const AccessWorld& world, const Node& node)
{
    Gadget* gadget = node_gadget(world, node);
    if (node.kind == NodeKind::GADGET && gadget != nullptr) {
        if (!takes_input(world, *gadget)) {
            return false;
        }
        // A widget may decline take_focus, so the focus is then set directly. The result is read
        // back from FLTK rather than assumed.
        if (!gadget->widget->take_focus()) {
            Fl::focus(gadget->widget);
        }
        return Fl::focus() == gadget->widget;
    }
    ConsoleWindow* console = node_console(world, node);
    if (node.kind == NodeKind::TERMINAL && console != nullptr) {
        return console->view->take_focus() != 0;
    }
    return false;
}

bool read_node_text(const AccessWorld& world, const Node& node, TextChars& text)
{
    if (const Fl_Input* input = field_of(node_gadget(world, node))) {
        text.chars = decode_text(input->value());
        // position() counts bytes: with "äb" and position 2, the decoded prefix has one character,
        // so the caret is 1.
        text.caret = static_cast<std::int32_t>(
            decode_text(std::string(input->value(), static_cast<std::size_t>(input->position()))).size());
        return true;
    }
    const ConsoleWindow* console = node_console(world, node);
    if (node.kind != NodeKind::TERMINAL || console == nullptr) {
        return false;
    }
    text.chars = decode_text(console_text(*console));
    const TerminalScreen& screen = console->screen;
    // The cursor is a row and column, so its offset is the length of the text from the start up to
    // it, limited to the text's own length.
    const TextSpan before_cursor{0, 0, terminal_cursor_row(screen), terminal_cursor_column(screen)};
    const std::size_t caret = decode_text(terminal_text(screen, before_cursor)).size();
    text.caret = static_cast<std::int32_t>(caret < text.chars.size() ? caret : text.chars.size());
    return true;
}

bool set_caret(const AccessWorld& world, const Node& node, std::int32_t offset)
{
    Fl_Input* input = field_of(node_gadget(world, node));
    // Refused here because byte_offset would take a negative offset as the end.
    if (input == nullptr || offset < 0) {
        return false;
    }
    const std::size_t at = byte_offset(input->value(), offset);
    input->position(static_cast<int>(at));
    return true;
}

bool edit_text(const AccessWorld& world, const Node& node, std::int32_t from, std::int32_t to,
               const std::string& text)
{
    Gadget* gadget = node_gadget(world, node);
    // The field check must come before takes_input, which dereferences the gadget.
    if (node.kind != NodeKind::GADGET || field_of(gadget) == nullptr || !takes_input(world, *gadget)) {
        return false;
    }
    const std::string shown = field_of(gadget)->value();
    const std::size_t start = byte_offset(shown, from);
    const std::size_t end = byte_offset(shown, to);
    // Compared after conversion, so that -1 already stands for the end: 0 to -1 is the whole text,
    // -1 to -1 appends.
    if (end < start) {
        return false;
    }
    return replace_field_text(*gadget, start, end, text);
}

bool copy_text(const AccessWorld& world, const Node& node, std::int32_t from, std::int32_t to)
{
    TextChars text;
    if (!read_node_text(world, node, text)) {
        return false;
    }
    const std::string copied = text_between(text.chars, from, to);
    // The last argument, 1, selects the clipboard rather than the primary selection.
    Fl::copy(copied.c_str(), static_cast<int>(copied.size()), 1);
    return true;
}
