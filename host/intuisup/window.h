// The toolkit's windows: an FLTK window per ToolkitWindow, whose port is
// pumped by FLTK's event handling and holds the window's ToolkitMessages.
// A window holds a gadget list (gadgets.h) and hands its shortcut keys to it.
#pragma once

#include "host/intuisup/records.h"

// Builds the window, its X window included, which needs no font; it is
// mapped when its first gadgets are shown.
HostWindow* open_host_window(const WindowDef& def);
// Puts the gadgets into the window. The first time, the window is then drawn
// and mapped where its definition says, so that they are in its first frame.
void show_gadgets_in_window(HostWindow& window, GadgetList& list);
// Takes the gadgets out first, so that closing the window leaves them to their list.
void close_host_window(HostWindow* window);
void add_bevel_boxes(HostWindow& window, const BevelBoxDef* boxes);
