// The toolkit's windows: an FLTK window per ToolkitWindow, whose port is
// pumped by FLTK's event handling and holds the window's ToolkitMessages.
#pragma once

#include <cstdint>

#include "host/intuisup/records.h"

// Builds the window; it is mapped only by present_host_window.
HostWindow* open_host_window(const WindowDef& def);
// Draws the window and maps it, once, where its definition says; the
// gadgets shown first are in its first frame.
void present_host_window(HostWindow& window);
// Takes the gadgets out first, so that closing the window leaves them to their list.
void close_host_window(HostWindow* window);
void add_bevel_boxes(HostWindow& window, const BevelBoxDef* boxes);

// Messages belong to the toolkit: queued here, deleted when handed back.
void queue_message(HostWindow& window, std::uint32_t msg_class, std::uint16_t code, Register value);
void reply_message(ToolkitMessage* message);
