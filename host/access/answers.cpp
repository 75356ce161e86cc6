/*
 * Answers the D-Bus method calls with which assistive tools inspect and operate the program's
 * objects. A call's path is resolved to a node, its interface picks a handler, and the handler
 * reads the arguments and appends the results to a reply prepared beforehand. A handler that
 * returns false has not recognised the member or its arguments; the reply is then dropped and an
 * error sent instead. Results are worked out from the current world during the call, and the
 * application number is the one value stored here.
 */
#include "host/access/answers.h"

#include <cstring>

#include "host/access/acting.h"
#include "host/access/message_io.h"
#include "host/access/text_reading.h"

namespace {

// These names are compared as text with what node_interfaces lists for a node, so the spelling
// must agree on both sides for a call to reach its handler.
constexpr const char* ACCESSIBLE = "org.a11y.atspi.Accessible";
constexpr const char* APPLICATION = "org.a11y.atspi.Application";
constexpr const char* COMPONENT = "org.a11y.atspi.Component";
constexpr const char* ACTION = "org.a11y.atspi.Action";
constexpr const char* TEXT = "org.a11y.atspi.Text";
constexpr const char* EDITABLE_TEXT = "org.a11y.atspi.EditableText";
constexpr const char* SELECTION = "org.a11y.atspi.Selection";
constexpr const char* PROPERTIES = "org.freedesktop.DBus.Properties";
constexpr const char* CACHE_PATH = "/org/a11y/atspi/cache";

// Component's layers: a window's and a widget's.
constexpr std::uint32_t LAYER_WIDGET = 3;
constexpr std::uint32_t LAYER_WINDOW = 7;

// One call being answered: its object, its arguments, and the reply being written.
struct Answer {
    Bridge& bridge;
    Node node;
    DBusMessage* call;
    std::string member;
    // Reads advance through the arguments, so handlers must ask for them in the order of the
    // method's signature.
    ArgReader args;
    DBusMessage* reply;
    // Where the next result goes in the reply. It is unusable until answer_call has initialised it
    // for appending.
    DBusMessageIter out;
};

// Decides both which handlers may run for a node and which optional properties it has, so the
// handlers can rely on the node being of a fitting kind.
bool has_interface(const Answer& answer, const char* interface)
{
    for (const char* name : node_interfaces(answer.bridge.world, answer.node)) {
        if (std::strcmp(name, interface) == 0) {
            return true;
        }
    }
    return false;
}

void put_node(Answer& answer, DBusMessageIter& into, const Node& node)
{
    put_reference(into, answer.bridge.name, node_path(node));
}

void put_parent(Answer& answer, DBusMessageIter& into)
{
    Node parent;
    // The topmost object has no parent within the program. Its parent is the desktop object, which
    // lives under another bus name and therefore can't go through put_node.
    if (node_parent(answer.node, parent)) {
        put_node(answer, into, parent);
    } else {
        put_reference(into, answer.bridge.desktop_name, answer.bridge.desktop_path);
    }
}

void put_states(DBusMessageIter& into, States states)
{
    DBusMessageIter words;
    open_container(into, DBUS_TYPE_ARRAY, "u", words);
    // The 64 state bits travel as two 32-bit words, the low one first: a set with only bit 33
    // becomes 0 and 2.
    put_uint(words, static_cast<std::uint32_t>(states));
    put_uint(words, static_cast<std::uint32_t>(states >> 32));
    close_container(into, words);
}

void put_empty_attributes(DBusMessageIter& into)
{
    DBusMessageIter map;
    // An empty array still needs its element signature, or the reply's type would differ from what
    // the caller expects.
    open_container(into, DBUS_TYPE_ARRAY, "{ss}", map);
    close_container(into, map);
}

TextChars text_of(const Answer& answer)
{
    TextChars text;
    // The result of the read is ignored: for an object without text, the value stays as it was
    // constructed.
    read_node_text(answer.bridge.world, answer.node, text);
    return text;
}

// The property as a variant; false when the object has no such property.
bool put_property(Answer& answer, const std::string& interface, const std::string& name, DBusMessageIter& into)
{
    // The variant is opened only inside a matching branch, so false means that nothing was
    // appended to `into`. GetAll depends on this when it puts a substitute value in the same
    // place.
    const AccessWorld& world = answer.bridge.world;
    DBusMessageIter value;
    auto open = [&](const char* signature) { open_container(into, DBUS_TYPE_VARIANT, signature, value); };
    // Tested before the interface, so the answer is the same whichever interface the caller names.
    if (name == "version") {
        open("u");
        put_uint(value, 1);
    } else if (interface == ACCESSIBLE && (name == "Name" || name == "Description" || name == "Locale" ||
                                           name == "AccessibleId" || name == "HelpText")) {
        open("s");
        // The identifier is the last part of the object's path, so /a/b/c gives "c". Locale and
        // HelpText fall through to the empty string.
        put_string(value, name == "Name"          ? node_name(world, answer.node)
                          : name == "Description" ? node_description(world, answer.node)
                          : name == "AccessibleId" ? node_path(answer.node).substr(node_path(answer.node).rfind('/') + 1)
                                                   : "");
    } else if (interface == ACCESSIBLE && name == "Parent") {
        open("(so)");
        put_parent(answer, value);
    } else if (interface == ACCESSIBLE && name == "ChildCount") {
        open("i");
        put_int(value, static_cast<std::int32_t>(node_children(world, answer.node).size()));
    } else if (interface == APPLICATION && answer.node.kind == NodeKind::ROOT && name == "Id") {
        open("i");
        put_int(value, answer.bridge.application_id);
    } else if (interface == APPLICATION && answer.node.kind == NodeKind::ROOT &&
               (name == "ToolkitName" || name == "Version" || name == "ToolkitVersion" || name == "AtspiVersion")) {
        open("s");
        put_string(value, name == "ToolkitName" ? "KestrilonGUI" : name == "AtspiVersion" ? "2.1" : "1.0");
    } else if (interface == APPLICATION && answer.node.kind == NodeKind::ROOT && name == "InterfaceVersion") {
        open("u");
        put_uint(value, 1);
    } else if (interface == ACTION && has_interface(answer, ACTION) && name == "NActions") {
        open("i");
        put_int(value, static_cast<std::int32_t>(node_actions(world, answer.node).size()));
    } else if (interface == SELECTION && has_interface(answer, SELECTION) && name == "NSelectedChildren") {
        open("i");
        put_int(value, 1);
    } else if (interface == TEXT && has_interface(answer, TEXT) && (name == "CharacterCount" || name == "CaretOffset")) {
        // Count and caret both come from one reading of the text. They are in characters, not
        // bytes, to match the offsets that the Text methods take.
        const TextChars text = text_of(answer);
        open("i");
        put_int(value, name == "CaretOffset" ? text.caret : static_cast<std::int32_t>(text.chars.size()));
    } else {
        return false;
    }
    close_container(into, value);
    return true;
}

// What GetAll goes through, by owning interface. A new property needs a branch in put_property to
// have a value, and a row here to be listed as well.
constexpr const char* PROPERTY_NAMES[][2] = {
    {ACCESSIBLE, "Name"}, {ACCESSIBLE, "Description"}, {ACCESSIBLE, "Parent"}, {ACCESSIBLE, "ChildCount"},
    {ACCESSIBLE, "Locale"}, {ACCESSIBLE, "AccessibleId"}, {APPLICATION, "ToolkitName"}, {APPLICATION, "Version"},
    {APPLICATION, "AtspiVersion"}, {APPLICATION, "Id"}, {ACTION, "NActions"}, {TEXT, "CharacterCount"},
    {TEXT, "CaretOffset"}, {SELECTION, "NSelectedChildren"},
};

bool answer_properties(Answer& answer)
{
    std::string interface;
    std::string name;
    if (answer.member == "Get" && answer.args.string(interface) && answer.args.string(name)) {
        return put_property(answer, interface, name, answer.out);
    }
    if (answer.member == "GetAll" && answer.args.string(interface)) {
        DBusMessageIter map;
        open_container(answer.out, DBUS_TYPE_ARRAY, "{sv}", map);
        for (const auto& [owner, property] : PROPERTY_NAMES) {
            // An interface without rows gives an empty map, not an error.
            if (interface != owner) {
                continue;
            }
            DBusMessageIter entry;
            // D-Bus takes no signature for a dictionary entry; its types follow from the array
            // around it.
            open_container(map, DBUS_TYPE_DICT_ENTRY, nullptr, entry);
            put_string(entry, property);
            // The key is already written, and an entry must have a value before it can be closed.
            // A property that the object lacks, such as CaretOffset on an object without text,
            // therefore appears as an empty string.
            if (!put_property(answer, interface, property, entry)) {
                put_variant_string(entry, "");
            }
            close_container(map, entry);
        }
        close_container(answer.out, map);
        return true;
    }
    // The registry numbers the program; nothing else may be set.
    if (answer.member == "Set" && answer.args.string(interface) && answer.args.string(name) &&
        interface == APPLICATION && name == "Id" && answer.node.kind == NodeKind::ROOT) {
        DBusMessageIter value;
        // The two strings have been read, so the iterator stands at the third argument, the
        // variant holding the new value.
        dbus().dbus_message_iter_recurse(&answer.args.iter, &value);
        // The type is checked first because get_basic writes whatever type the message holds into
        // the given address. A value of another type leaves the number as it was and ends as an
        // error.
        if (dbus().dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_INT32) {
            dbus_int32_t id = 0;
            dbus().dbus_message_iter_get_basic(&value, &id);
            answer.bridge.application_id = id;
            // Set has no result, so the reply goes out empty.
            return true;
        }
    }
    return false;
}

bool answer_accessible(Answer& answer)
{
    const AccessWorld& world = answer.bridge.world;
    const std::string& member = answer.member;
    if (member == "GetChildren") {
        DBusMessageIter list;
        open_container(answer.out, DBUS_TYPE_ARRAY, "(so)", list);
        for (const Node& child : node_children(world, answer.node)) {
            put_node(answer, list, child);
        }
        close_container(answer.out, list);
    } else if (member == "GetChildAtIndex") {
        std::int32_t index = 0;
        // The list is taken once, so that the bounds check and the access below see the same
        // children.
        const std::vector<Node> children = node_children(world, answer.node);
        if (!answer.args.int32(index) || index < 0 || static_cast<std::size_t>(index) >= children.size()) {
            // A missing, negative or too large index is answered with the null object, an empty
            // bus name and a fixed path, rather than with an error.
            put_reference(answer.out, "", "/org/a11y/atspi/null");
        } else {
            put_node(answer, answer.out, children[static_cast<std::size_t>(index)]);
        }
    } else if (member == "GetIndexInParent") {
        put_int(answer.out, index_in_parent(world, answer.node));
    } else if (member == "GetRelationSet") {
        DBusMessageIter relations;
        open_container(answer.out, DBUS_TYPE_ARRAY, "(ua(so))", relations);
        // Each relation becomes a structure of its type and an array of targets. The array has one
        // element here, but the signature requires it.
        for (const Relation& relation : node_relations(world, answer.node)) {
            DBusMessageIter one;
            DBusMessageIter targets;
            open_container(relations, DBUS_TYPE_STRUCT, nullptr, one);
            put_uint(one, relation.type);
            open_container(one, DBUS_TYPE_ARRAY, "(so)", targets);
            put_node(answer, targets, relation.target);
            close_container(one, targets);
            close_container(relations, one);
        }
        close_container(answer.out, relations);
    } else if (member == "GetRole") {
        put_uint(answer.out, node_role(world, answer.node));
    } else if (member == "GetRoleName" || member == "GetLocalizedRoleName") {
        put_string(answer.out, role_name(node_role(world, answer.node)));
    } else if (member == "GetState") {
        // States are computed for this call and not remembered, so a change in the window shows at
        // the next request.
        put_states(answer.out, node_states(world, answer.node));
    } else if (member == "GetAttributes") {
        put_empty_attributes(answer.out);
    } else if (member == "GetApplication") {
        // Whatever object is asked, its application is the root node.
        put_node(answer, answer.out, {NodeKind::ROOT});
    } else if (member == "GetInterfaces") {
        DBusMessageIter names;
        open_container(answer.out, DBUS_TYPE_ARRAY, "s", names);
        for (const char* name : node_interfaces(world, answer.node)) {
            put_string(names, name);
        }
        close_container(answer.out, names);
    } else {
        return false;
    }
    return true;
}

bool answer_application(Answer& answer)
{
    if (answer.member == "GetLocale") {
        put_string(answer.out, "C");
    } else if (answer.member == "GetApplicationBusAddress") {
        // No connection of its own: tools reach the program on the bus.
        put_string(answer.out, "");
    } else {
        return false;
    }
    return true;
}

bool contains(const Extents& extents, std::int32_t x, std::int32_t y)
{
    // The right and bottom edges lie outside: with x 10 and w 5, the columns 10 to 14 are inside
    // and 15 is not. A box without width or height contains no point.
    return x >= extents.x && y >= extents.y && x < extents.x + extents.w && y < extents.y + extents.h;
}

// The deepest of the object's descendants at the point.
Node object_at(const AccessWorld& world, const Node& node, std::int32_t x, std::int32_t y, std::uint32_t type)
{
    // The first child containing the point wins and the search goes on inside it, so overlapping
    // children are decided by their order. The node itself is returned untested, which is why the
    // caller checks it first.
    for (const Node& child : node_children(world, node)) {
        // Type 2 asks for coordinates relative to the parent. It is measured as type 1, relative
        // to the window, so that the same x and y can be compared at each depth.
        if (contains(node_extents(world, child, type == 2 ? 1 : type), x, y)) {
            return object_at(world, child, x, y, type);
        }
    }
    return node;
}

bool answer_component(Answer& answer)
{
    const AccessWorld& world = answer.bridge.world;
    const std::string& member = answer.member;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t type = 0;
    // The reads stop at the first argument of the wrong type; the call then matches no branch and
    // ends as an error.
    if (member == "Contains" && answer.args.int32(x) && answer.args.int32(y) && answer.args.uint32(type)) {
        put_bool(answer.out, contains(node_extents(world, answer.node, type), x, y));
    } else if (member == "GetAccessibleAtPoint" && answer.args.int32(x) && answer.args.int32(y) &&
               answer.args.uint32(type)) {
        if (contains(node_extents(world, answer.node, type == 2 ? 1 : type), x, y)) {
            put_node(answer, answer.out, object_at(world, answer.node, x, y, type));
        } else {
            put_reference(answer.out, "", "/org/a11y/atspi/null");
        }
    } else if ((member == "GetExtents" || member == "GetPosition") && answer.args.uint32(type)) {
        const Extents extents = node_extents(world, answer.node, type);
        // The two replies differ in shape as well as length: the extents are one structure of four
        // numbers, the position two separate numbers.
        if (member == "GetExtents") {
            DBusMessageIter box;
            open_container(answer.out, DBUS_TYPE_STRUCT, nullptr, box);
            for (const int value : {extents.x, extents.y, extents.w, extents.h}) {
                put_int(box, value);
            }
            close_container(answer.out, box);
        } else {
            put_int(answer.out, extents.x);
            put_int(answer.out, extents.y);
        }
    } else if (member == "GetSize") {
        // The call brings no coordinate type; 1 is passed because only the width and height are
        // used.
        const Extents extents = node_extents(world, answer.node, 1);
        put_int(answer.out, extents.w);
        put_int(answer.out, extents.h);
    } else if (member == "GetLayer") {
        const bool window = answer.node.kind == NodeKind::FRAME || answer.node.kind == NodeKind::CONSOLE;
        put_uint(answer.out, window ? LAYER_WINDOW : LAYER_WIDGET);
    } else if (member == "GetMDIZOrder") {
        // The append call takes the value's address and reads 16 bits there, so the variable must
        // have exactly this type.
        const dbus_int16_t order = 0;
        dbus().dbus_message_iter_append_basic(&answer.out, DBUS_TYPE_INT16, &order);
    } else if (member == "GrabFocus") {
        put_bool(answer.out, grab_focus(world, answer.node));
    } else if (member == "GetAlpha") {
        put_double(answer.out, 1.0);
    } else if (member == "SetExtents" || member == "SetPosition" || member == "SetSize" || member == "ScrollTo" ||
               member == "ScrollToPoint") {
        // These members are known but change nothing. Answering false tells the tool so, where
        // returning false from here would report an unknown method.
        put_bool(answer.out, false);
    } else {
        return false;
    }
    return true;
}

bool answer_action(Answer& answer)
{
    // Holds one action at most: none for a caption or for a node without a gadget, otherwise a
    // single one at index 0.
    const std::vector<ActionInfo> actions = node_actions(answer.bridge.world, answer.node);
    if (answer.member == "GetActions") {
        DBusMessageIter list;
        open_container(answer.out, DBUS_TYPE_ARRAY, "(sss)", list);
        for (const ActionInfo& action : actions) {
            DBusMessageIter one;
            open_container(list, DBUS_TYPE_STRUCT, nullptr, one);
            put_string(one, action.name);
            put_string(one, action.description);
            put_string(one, action.key_binding);
            close_container(list, one);
        }
        close_container(answer.out, list);
        return true;
    }
    std::int32_t index = 0;
    // The members below all begin with an action's index, so it is read once for them.
    if (!answer.args.int32(index)) {
        return false;
    }
    const bool known = index >= 0 && static_cast<std::size_t>(index) < actions.size();
    // Stands in for an index out of range, so that names and descriptions come back empty instead
    // of as an error. It is a named object because `action` refers to it until the function ends.
    const ActionInfo none{};
    const ActionInfo& action = known ? actions[static_cast<std::size_t>(index)] : none;
    if (answer.member == "GetName" || answer.member == "GetLocalizedName") {
        put_string(answer.out, action.name);
    } else if (answer.member == "GetDescription") {
        put_string(answer.out, action.description);
    } else if (answer.member == "GetKeyBinding") {
        put_string(answer.out, action.key_binding);
    } else if (answer.member == "DoAction") {
        // do_action takes no index since a node has a single action. The range check must come
        // first, or index 7 would trigger that action as well.
        put_bool(answer.out, known && do_action(answer.bridge.world, answer.node));
    } else {
        return false;
    }
    return true;
}

// A list has exactly one chosen entry: choosing another is the only change
// a tool can make, as a click on it.
bool answer_selection(Answer& answer)
{
    // The number of the chosen entry within the list, which is also its index among the list's
    // children.
    const std::int32_t chosen = chosen_entry(answer.bridge.world, answer.node);
    const std::string& member = answer.member;
    std::int32_t index = 0;
    if (member == "GetSelectedChild" && answer.args.int32(index)) {
        // This index counts the selected children, not all of them. With entry 4 chosen, index 0
        // gives entry 4 and index 1 gives the null object.
        if (index == 0) {
            put_node(answer, answer.out, {NodeKind::ENTRY, answer.node.gadget, static_cast<std::size_t>(chosen)});
        } else {
            put_reference(answer.out, "", "/org/a11y/atspi/null");
        }
    } else if (member == "SelectChild" && answer.args.int32(index)) {
        // Here the index counts all children, so it is checked against their number before an
        // entry node is made from it.
        const std::size_t count = node_children(answer.bridge.world, answer.node).size();
        const bool known = index >= 0 && static_cast<std::size_t>(index) < count;
        put_bool(answer.out, known && do_action(answer.bridge.world,
                                                {NodeKind::ENTRY, answer.node.gadget, static_cast<std::size_t>(index)}));
    } else if (member == "IsChildSelected" && answer.args.int32(index)) {
        put_bool(answer.out, index == chosen);
    } else if (member == "DeselectSelectedChild" || member == "DeselectChild" || member == "SelectAll" ||
               member == "ClearSelection") {
        put_bool(answer.out, false);
    } else {
        return false;
    }
    return true;
}

void put_piece(Answer& answer, const TextPiece& piece)
{
    // Three separate results, not a structure: the text, then the character offsets where it
    // starts and ends.
    put_string(answer.out, piece.text);
    put_int(answer.out, piece.start);
    put_int(answer.out, piece.end);
}

void put_no_extents(Answer& answer)
{
    // Stands for x, y, width and height: no positions are worked out for single characters or
    // ranges.
    for (int i = 0; i < 4; ++i) {
        put_int(answer.out, 0);
    }
}

bool answer_text(Answer& answer)
{
    // Read once before the member is looked at, so that the offsets and the characters in a reply
    // belong to the same state of the text. For a console this decodes all of its text at each
    // call.
    const TextChars text = text_of(answer);
    const std::string& member = answer.member;
    std::int32_t one = 0;
    std::int32_t two = 0;
    std::uint32_t kind = 0;
    if (member == "GetText" && answer.args.int32(one) && answer.args.int32(two)) {
        put_string(answer.out, text_between(text.chars, one, two));
    } else if (member == "GetCharacterAtOffset" && answer.args.int32(one)) {
        const bool inside = one >= 0 && static_cast<std::size_t>(one) < text.chars.size();
        // The character goes out as its code point, so "ä" is 228. An offset outside the text
        // gives 0.
        put_int(answer.out, inside ? static_cast<std::int32_t>(text.chars[static_cast<std::size_t>(one)]) : 0);
    } else if (member == "GetStringAtOffset" && answer.args.int32(one) && answer.args.uint32(kind)) {
        put_piece(answer, piece_at(text.chars, one, kind));
    } else if ((member == "GetTextAtOffset" || member == "GetTextBeforeOffset" || member == "GetTextAfterOffset") &&
               answer.args.int32(one) && answer.args.uint32(kind)) {
        // One routine serves the three members: 0 takes the piece at the offset, -1 the one before
        // it and 1 the one after.
        const int step = member == "GetTextAtOffset" ? 0 : member == "GetTextBeforeOffset" ? -1 : 1;
        put_piece(answer, piece_by_boundary(text.chars, one, kind, step));
    } else if (member == "SetCaretOffset" && answer.args.int32(one)) {
        put_bool(answer.out, set_caret(answer.bridge.world, answer.node, one));
    } else if (member == "GetNSelections") {
        // Selections are not reported: the count is 0 and the range asked for is 0 to 0.
        put_int(answer.out, 0);
    } else if (member == "GetSelection") {
        put_int(answer.out, 0);
        put_int(answer.out, 0);
    } else if (member == "AddSelection" || member == "RemoveSelection" || member == "SetSelection" ||
               member == "ScrollSubstringTo" || member == "ScrollSubstringToPoint") {
        put_bool(answer.out, false);
    } else if (member == "GetAttributes" || member == "GetAttributeRun") {
        // The text counts as a single run without attributes, from 0 to its length, so a tool
        // stepping from run to run is done after one call.
        put_empty_attributes(answer.out);
        put_int(answer.out, 0);
        put_int(answer.out, static_cast<std::int32_t>(text.chars.size()));
    } else if (member == "GetDefaultAttributes" || member == "GetDefaultAttributeSet") {
        put_empty_attributes(answer.out);
    } else if (member == "GetAttributeValue") {
        put_string(answer.out, "");
    } else if (member == "GetCharacterExtents" || member == "GetRangeExtents") {
        put_no_extents(answer);
    } else if (member == "GetOffsetAtPoint") {
        // -1 says that no character is at the point.
        put_int(answer.out, -1);
    } else {
        return false;
    }
    return true;
}

bool answer_editable_text(Answer& answer)
{
    const AccessWorld& world = answer.bridge.world;
    const std::string& member = answer.member;
    std::string text;
    std::int32_t one = 0;
    std::int32_t two = 0;
    if (member == "SetTextContents" && answer.args.string(text)) {
        // From 0 to -1 is the whole text, so the new contents replace everything.
        put_bool(answer.out, edit_text(world, answer.node, 0, -1, text));
    } else if (member == "InsertText" && answer.args.int32(one) && answer.args.string(text) &&
               answer.args.int32(two)) {
        const std::u32string chars = decode_text(text);
        // The length is in characters, and a negative or too large one takes all of the text. For
        // "äbc" and 2, "äb" is inserted, which is three bytes.
        const std::size_t length = two >= 0 && static_cast<std::size_t>(two) < chars.size()
                                       ? static_cast<std::size_t>(two) : chars.size();
        // Start and end are the same offset, so nothing is replaced. A negative offset appends, as
        // byte_offset takes it for the end.
        put_bool(answer.out, edit_text(world, answer.node, one, one, encode_text(chars, 0, length)));
    } else if ((member == "DeleteText" || member == "CutText" || member == "CopyText") && answer.args.int32(one) &&
               answer.args.int32(two)) {
        // The copy must be made before the deletion, because both read the field as it is at that
        // moment: the other way round, the clipboard would receive whatever moved into the range.
        const bool copied = member == "DeleteText" || copy_text(world, answer.node, one, two);
        const bool deleted = member == "CopyText" || edit_text(world, answer.node, one, two, "");
        // CopyText has no result in the interface, so its reply stays empty.
        if (member != "CopyText") {
            put_bool(answer.out, copied && deleted);
        }
    } else if (member == "PasteText") {
        put_bool(answer.out, false);
    } else {
        return false;
    }
    return true;
}

bool answer_member(Answer& answer, const char* interface)
{
    // D-Bus allows a method call without an interface. It becomes an empty name here, which makes
    // the loop below offer the call to the object's handlers in turn.
    const std::string name = interface != nullptr ? interface : "";
    if (name == PROPERTIES) {
        return answer_properties(answer);
    }
    using Handler = bool (*)(Answer&);
    // The order matters for calls without an interface: GetAttributes exists for both Accessible
    // and Text, and Accessible, standing first, answers it.
    constexpr std::pair<const char*, Handler> handlers[] = {
        {ACCESSIBLE, answer_accessible}, {APPLICATION, answer_application}, {COMPONENT, answer_component},
        {ACTION, answer_action},         {TEXT, answer_text},               {EDITABLE_TEXT, answer_editable_text},
        {SELECTION, answer_selection},
    };
    for (const auto& [owner, handler] : handlers) {
        // The interface is checked before the handler runs, since handlers take it for granted. A
        // handler that declines must not have appended anything, because the next one writes into
        // the same reply.
        if ((name.empty() || name == owner) && has_interface(answer, owner) && handler(answer)) {
            return true;
        }
    }
    return false;
}

void send_error(Bridge& bridge, DBusMessage* call, const char* name, const std::string& text)
{
    DBusMessage* error = dbus().dbus_message_new_error(call, name, text.c_str());
    // Without memory for the message no error is sent. Sending takes a reference of its own, so
    // this one is released straight after.
    if (error != nullptr) {
        dbus().dbus_connection_send(bridge.bus, error, nullptr);
        dbus().dbus_message_unref(error);
    }
}

// Tools ask for everything at once; the program sends nothing ahead, so
// that nothing a tool holds can be older than what it asks for.
void answer_cache(Bridge& bridge, DBusMessage* call)
{
    const char* member = dbus().dbus_message_get_member(call);
    if (member == nullptr || std::strcmp(member, "GetItems") != 0) {
        send_error(bridge, call, "org.freedesktop.DBus.Error.UnknownMethod", "the cache has GetItems only");
        return;
    }
    DBusMessage* reply = dbus().dbus_message_new_method_return(call);
    if (reply == nullptr) {
        return;
    }
    DBusMessageIter out;
    DBusMessageIter items;
    dbus().dbus_message_iter_init_append(reply, &out);
    // The array stays empty but carries the full signature of a cache item, so that a tool can
    // still read the reply by its type.
    open_container(out, DBUS_TYPE_ARRAY, "((so)(so)(so)iiassusau)", items);
    close_container(out, items);
    dbus().dbus_connection_send(bridge.bus, reply, nullptr);
    dbus().dbus_message_unref(reply);
}

}  // namespace

bool answer_call(Bridge& bridge, DBusMessage* call)
{
    // Only method calls are taken. False leaves signals and replies to the caller; true means the
    // message is dealt with, even if the answer was an error or memory ran out.
    if (dbus().dbus_message_get_type(call) != DBUS_MESSAGE_TYPE_METHOD_CALL) {
        return false;
    }
    const char* path = dbus().dbus_message_get_path(call);
    const char* member = dbus().dbus_message_get_member(call);
    // Checked before the lookup, because the cache is answered on its own and not as a node.
    if (path != nullptr && std::strcmp(path, CACHE_PATH) == 0) {
        answer_cache(bridge, call);
        return true;
    }
    Node node;
    if (!find_node(bridge.world, path, node)) {
        send_error(bridge, call, "org.freedesktop.DBus.Error.UnknownObject",
                   std::string("no object at ") + (path != nullptr ? path : "no path"));
        return true;
    }
    // The reply is made before the handler is known, as the handlers write straight into it.
    Answer answer{bridge, node, call, member != nullptr ? member : "", ArgReader(call),
                  dbus().dbus_message_new_method_return(call), {}};
    if (answer.reply == nullptr) {
        return true;
    }
    dbus().dbus_message_iter_init_append(answer.reply, &answer.out);
    // The handler runs even when the caller wants no reply, since the call may be made for its
    // effect, such as pressing a button. Only the sending is left out.
    if (answer_member(answer, dbus().dbus_message_get_interface(call))) {
        if (!dbus().dbus_message_get_no_reply(call)) {
            dbus().dbus_connection_send(bridge.bus, answer.reply, nullptr);
        }
    } else {
        // The prepared reply is not sent in this case, so the caller receives the error alone.
        send_error(bridge, call, "org.freedesktop.DBus.Error.UnknownMethod",
                   "no method " + answer.member + " with these arguments here");
    }
    // Releases this function's own reference, whether or not the reply was sent.
    dbus().dbus_message_unref(answer.reply);
    return true;
}
