// The toolkit's messages at a window's port: queued by the gadgets and the
// window, taken by the program, and deleted when handed back.
#pragma once

#include <cstdint>

#include "host/exec/ports.h"
#include "ui/toolkit/toolkit.h"

void queue_message(MsgPort& port, std::uint32_t msg_class, std::uint16_t code, Register value);
void reply_message(ToolkitMessage* message);
// Deletes the messages the program has not taken: their window is closing.
void discard_messages(MsgPort& port);
