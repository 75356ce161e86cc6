// Message ports: a queue of messages that one side fills and the other takes.
// A port that is waited on names a pump, which is run until the port holds a
// message (the toolkit's pump dispatches its GUI events there).
#pragma once

#include <deque>

struct MsgPort {
    std::deque<void*> queue;
    // Runs one round of event handling; returns false when no message can ever
    // arrive (then WaitPort gives up rather than hang).
    bool (*pump)(MsgPort* port, void* context) = nullptr;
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

// Runs the port's pump until a message is queued or the pump says none can come.
inline void wait_port(MsgPort& port)
{
    while (port.queue.empty()) {
        if (port.pump == nullptr || !port.pump(&port, port.pump_context)) {
            return;
        }
    }
}
