// Message ports: a queue of messages that one side fills and the other takes.
// A port that is waited on names a pump, which is run until the port holds a
// message (the toolkit's pump dispatches its GUI events there).
#pragma once

#include <deque>

struct MsgPort {
    std::deque<void*> queue;
    // Runs one round of event handling. When no message can come any more
    // (the window is gone), it queues the window's close message instead, so
    // that a wait always ends with a message.
    void (*pump)(MsgPort* port, void* context) = nullptr;
    // Queues the message that ends the waiting program's event loop as
    // closing the window does: a break request (Ctrl-C) ends a wait so.
    void (*end_wait)(MsgPort* port, void* context) = nullptr;
    void* pump_context = nullptr;
};

// Inline, so that libraries in shared objects share them without linking the program.
inline void put_message(MsgPort& port, void* message)
{
    port.queue.push_back(message);
}

// The oldest message, or null when the port is empty.
inline void* take_message(MsgPort& port)
{
    if (port.queue.empty()) {
        return nullptr;
    }
    void* message = port.queue.front();
    port.queue.pop_front();
    return message;
}
