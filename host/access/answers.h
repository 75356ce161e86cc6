// The bridge's answers to an assistive tool's calls: the AT-SPI2 interfaces
// Accessible, Application, Component, Action, Text and EditableText, and
// their properties, for every object of the tree.
#pragma once

#include "host/access/bridge_state.h"

// Answers `call` if it is a method call on one of the program's objects;
// false when it is not one.
bool answer_call(Bridge& bridge, DBusMessage* call);
