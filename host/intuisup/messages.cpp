/*
 * Gives each message its own heap allocation, which ends when the message is handed back or its
 * window's port is emptied.
 */
#include "host/intuisup/messages.h"

#include <cstdio>
#include <new>

void queue_message(MsgPort& port, std::uint32_t msg_class, std::uint16_t code, Register value)
{
    auto* message = new (std::nothrow) ToolkitMessage{msg_class, code, value};
    // A message that put_message refuses still belongs to this function, so it is deleted here.
    if (message == nullptr || !put_message(port, message)) {
        delete message;
        // Memory ran out: said without the reporter, which builds a string.
        std::fprintf(stderr, "KestrilonGUI: a window event was lost: out of memory\n");
    }
}

void reply_message(ToolkitMessage* message)
{
    delete message;
}

void discard_messages(MsgPort& port)
{
    while (void* message = take_message(port)) {
        delete static_cast<ToolkitMessage*>(message);
    }
}
