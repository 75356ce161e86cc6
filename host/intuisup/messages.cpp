#include "host/intuisup/messages.h"

void queue_message(MsgPort& port, std::uint32_t msg_class, std::uint16_t code, Register value)
{
    put_message(port, new ToolkitMessage{msg_class, code, value});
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
