// The events an assistive tool follows, found by comparing what the objects
// look like now with what the bus last heard of them: focus, states (checked,
// enabled, selected, busy, active), the text of the fields, windows coming
// and going, and a console's new text, at most a few times a second.
#pragma once

#include "host/access/bridge_state.h"

// What everything looks like now, told to nobody: the bus has just come.
void note_everything(Bridge& bridge);
// Tells the bus what changed since it last heard.
void send_changes(Bridge& bridge);

// A window's object came or went among the program's children.
void send_frame_added(Bridge& bridge, const Node& frame);
void send_frame_removed(Bridge& bridge, const Node& frame, int index);
// The console's text grew: its text event follows within a short while,
// told by send_changes.
void note_console_output(Bridge& bridge, std::uint32_t number);
// No more text events are due: the bus has gone.
void stop_text_events(Bridge& bridge);
