/*
 * Plays a toolkit library for headless tests: calls that come in through the library's vectors are
 * recorded, and a script written beforehand supplies the messages. A test chains the builder
 * methods to fill batches, then runs the program; a wait on the port ends in pump, which moves the
 * front batch onto it, and the program takes the messages off through dispatch and handle.
 * Messages and texts belong to the object until it is destroyed, so a reply is only counted.
 */
#include "tests/support/scripted_toolkit.h"

#include <cstdio>
#include <cstdlib>

#include "host/exec/registry.h"

namespace {

void queue(MsgPort& port, void* message)
{
    // The fuzzers use the script too, without a test framework.
    if (!put_message(port, message)) {
        std::fputs("scripted toolkit: no memory to queue a message\n", stderr);
        std::abort();
    }
}

}  // namespace

ScriptedToolkit::ScriptedToolkit(int failing_step, std::vector<std::string>* log)
    : failing_step_(failing_step), log_(log)
{
    vectors_.push_back({library_lvo::OPEN, &ScriptedToolkit::dispatch});
    vectors_.push_back({library_lvo::CLOSE, &ScriptedToolkit::dispatch});
    for (std::int32_t offset : toolkit_vector_order) {
        vectors_.push_back({offset, &ScriptedToolkit::dispatch});
    }
    // The library holds a raw pointer into vectors_, so this comes after the last push_back, which
    // may move the elements. The closing `this` is the state that dispatch casts back to reach
    // handle.
    library_ = Library{TOOLKIT_NAME, 4, vectors_.data(), vectors_.size(), 0, this};
    port_.pump = &ScriptedToolkit::pump;
    port_.end_wait = &ScriptedToolkit::end_wait;
    port_.pump_context = this;
    add_library(&library_);
}

ScriptedToolkit::~ScriptedToolkit()
{
    remove_library(&library_);
    // The messages themselves are the script's; only their links are the port's.
    while (take_message(port_) != nullptr) {
    }
}

ScriptedToolkit& ScriptedToolkit::batch()
{
    batches_.emplace_back();
    return *this;
}

// Without a batch() before it, a first message opens a batch itself. Batches hold plain pointers;
// messages_ owns the heap objects, so the pointers stay good when that vector grows and after the
// batch is popped.
ScriptedToolkit& ScriptedToolkit::message(std::uint32_t msg_class, std::uint16_t code, Register value)
{
    if (batches_.empty()) {
        batch();
    }
    messages_.push_back(std::make_unique<ToolkitMessage>(ToolkitMessage{msg_class, code, value}));
    batches_.back().push_back(messages_.back().get());
    return *this;
}

ScriptedToolkit& ScriptedToolkit::gadget(std::uint16_t code, Register value)
{
    return message(CLASS_GADGET, code, value);
}

ScriptedToolkit& ScriptedToolkit::text(std::uint16_t code, const std::string& text)
{
    // The message carries the address of the characters. A short string held directly in the
    // vector would move them when texts_ grows, so each has a heap object of its own.
    texts_.push_back(std::make_unique<std::string>(text));
    return message(CLASS_GADGET, code, reg(texts_.back()->c_str()));
}

ScriptedToolkit& ScriptedToolkit::null_text(std::uint16_t code)
{
    return message(CLASS_GADGET, code, 0);
}

ScriptedToolkit& ScriptedToolkit::close()
{
    return message(CLASS_CLOSE_WINDOW, 0);
}

void ScriptedToolkit::note(const std::string& entry)
{
    operations.push_back(entry);
    if (log_ != nullptr) {
        log_->push_back(entry);
    }
}

Register ScriptedToolkit::dispatch(OsCall& call)
{
    return static_cast<ScriptedToolkit*>(call_base(call)->state)->handle(call);
}

void ScriptedToolkit::end_wait(MsgPort* port, void* context)
{
    auto* self = static_cast<ScriptedToolkit*>(context);
    self->note("end wait");
    // This goes straight onto the port, past batches not yet delivered, which stay for later
    // waits.
    self->messages_.push_back(std::make_unique<ToolkitMessage>(ToolkitMessage{CLASS_CLOSE_WINDOW, 0, 0}));
    queue(*port, self->messages_.back().get());
}

// With batches {A, B} and {C}, the first wait queues A and B, the second C, and a third finds none
// left, sets script_ran_out and queues a close message. That close() opens a batch of its own, so
// front() has one to return.
void ScriptedToolkit::pump(MsgPort* port, void* context)
{
    auto* self = static_cast<ScriptedToolkit*>(context);
    ++self->waits;
    self->note("wait");
    if (self->batches_.empty()) {
        // A script that does not end the loop would otherwise spin forever.
        self->script_ran_out = true;
        self->close();
    }
    for (ToolkitMessage* message : self->batches_.front()) {
        queue(*port, message);
    }
    self->batches_.pop_front();
}

Register ScriptedToolkit::handle(OsCall& call)
{
    calls.push_back(call);
    switch (call.offset) {
    case library_lvo::OPEN:
        note("open");
        return failing_step_ == 1 ? 0 : 1;
    case library_lvo::CLOSE:
        note("close_library");
        return 0;
    case toolkit_lvo::open_screen_context:
        note("screen");
        return failing_step_ == 2 ? 0 : reg(&screen_);
    case toolkit_lvo::close_screen_context:
        note("close_screen");
        return 0;
    case toolkit_lvo::open_toolkit_window:
        note("window");
        return failing_step_ == 3 ? 0 : reg(&window_);
    case toolkit_lvo::close_toolkit_window:
        note("close_window");
        return 0;
    case toolkit_lvo::draw_bevel_boxes:
        note("bevel");
        return 0;
    case toolkit_lvo::build_gadgets:
        note("build");
        return failing_step_ == 4 ? 0 : reg(&gadgets_);
    case toolkit_lvo::release_gadgets:
        note("release");
        return 0;
    case toolkit_lvo::show_gadgets:
        note("show");
        return 0;
    case toolkit_lvo::set_gadget_state: {
        const auto* text = reinterpret_cast<const char*>(call.a[1]);
        // The marker is known by its address and its characters are not read. Null and the marker
        // both record an empty text; text_unchanged tells them apart.
        const bool unchanged = text == leave_text_unchanged();
        gadget_states.push_back({static_cast<std::int32_t>(call.d[0]), static_cast<std::uint32_t>(call.d[1]),
                                 static_cast<std::uint32_t>(call.d[2]), static_cast<std::uint32_t>(call.d[3]),
                                 static_cast<std::uint32_t>(call.d[4]), unchanged,
                                 unchanged || text == nullptr ? "" : text});
        note("set " + std::to_string(call.d[0]));
        return 0;
    }
    case toolkit_lvo::hide_gadgets:
        note("hide");
        return 0;
    case toolkit_lvo::next_toolkit_message: {
        auto* port = reinterpret_cast<MsgPort*>(call.a[0]);
        void* message = port != nullptr ? take_message(*port) : nullptr;
        note(message != nullptr ? "next" : "next: none");
        return reg(message);
    }
    case toolkit_lvo::reply_toolkit_message:
        ++replies;
        note("reply");
        return 0;
    default:
        return 0;
    }
}
