// An intuisup.library for headless tests: it records every operation the
// program calls, in order, and delivers scripted batches of messages, one
// batch each time the program waits on the window's port.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/exec/library.h"
#include "host/exec/ports.h"
#include "ui/toolkit/toolkit.h"

struct GadgetStateCall {
    std::int32_t gadget;
    std::uint32_t mask;
    std::uint32_t bits;
    std::uint32_t value1;
    std::uint32_t value2;
    bool text_unchanged;
    std::string text;  // the text's contents at the time of the call
    bool operator==(const GadgetStateCall&) const = default;
};

class ScriptedToolkit {
public:
    // The step whose operation returns null: 0 none, 1 the library itself
    // (it refuses to open), 2 the screen context, 3 the window, 4 the gadget list.
    explicit ScriptedToolkit(int failing_step = 0, std::vector<std::string>* log = nullptr);
    ~ScriptedToolkit();
    ScriptedToolkit(const ScriptedToolkit&) = delete;
    ScriptedToolkit& operator=(const ScriptedToolkit&) = delete;

    // Queues a batch; each batch is delivered whole by one wait.
    ScriptedToolkit& batch();
    ScriptedToolkit& gadget(std::uint16_t code, Register value = 0);
    ScriptedToolkit& text(std::uint16_t code, const std::string& text);
    ScriptedToolkit& null_text(std::uint16_t code);
    ScriptedToolkit& message(std::uint32_t msg_class, std::uint16_t code, Register value = 0);
    ScriptedToolkit& close();

    // Every operation called, by name, in order ("open", "screen", "window", ...).
    std::vector<std::string> operations;
    std::vector<GadgetStateCall> gadget_states;
    std::vector<OsCall> calls;
    int waits = 0;
    int replies = 0;
    bool script_ran_out = false;
    int open_count() const { return static_cast<int>(library_.open_count); }

private:
    static Register dispatch(OsCall& call);
    static void pump(MsgPort* port, void* context);
    // A break request: the window's close message, at once.
    static void end_wait(MsgPort* port, void* context);
    Register handle(OsCall& call);
    void note(const std::string& entry);

    int failing_step_;
    std::vector<std::string>* log_;
    std::vector<LibraryVector> vectors_;
    Library library_{};
    MsgPort port_;
    ToolkitWindow window_{&port_};
    int screen_ = 0;
    int gadgets_ = 0;
    std::deque<std::vector<ToolkitMessage*>> batches_;
    std::vector<std::unique_ptr<ToolkitMessage>> messages_;
    std::vector<std::unique_ptr<std::string>> texts_;
};
