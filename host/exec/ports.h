// Message ports: a queue of messages that one side fills and the other takes.
// A port that is waited on names a pump, which is run until the port holds a
// message (the toolkit's pump dispatches its GUI events there).
//
// The port is a plain record of C's kind: the program and the FLTK part each
// have a C++ runtime of their own, and a port crosses between them, so it
// holds no library type. Its links are malloc'd, from the one C library.
#pragma once

#include <cstdlib>

struct MessageLink {
    MessageLink* next;
    void* message;
};

struct MsgPort {
    MessageLink* first = nullptr;   // the oldest message's link
    MessageLink* last = nullptr;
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
inline bool port_empty(const MsgPort& port)
{
    return port.first == nullptr;
}

// False, with nothing queued, when there is no memory for the link.
inline bool put_message(MsgPort& port, void* message)
{
    auto* link = static_cast<MessageLink*>(std::malloc(sizeof(MessageLink)));
    if (link == nullptr) {
        return false;
    }
    *link = {nullptr, message};
    if (port.last != nullptr) {
        port.last->next = link;
    } else {
        port.first = link;
    }
    port.last = link;
    return true;
}

// The oldest message, or null when the port is empty.
inline void* take_message(MsgPort& port)
{
    MessageLink* link = port.first;
    if (link == nullptr) {
        return nullptr;
    }
    port.first = link->next;
    if (port.first == nullptr) {
        port.last = nullptr;
    }
    void* message = link->message;
    std::free(link);
    return message;
}
