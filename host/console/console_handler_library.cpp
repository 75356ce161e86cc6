// console.handler: the library record and its vectors, each reading its
// arguments by its operation's record in host/console_interface/console_handler.h.
// Honours: every field of ConsoleWindowRequest, the output descriptor, the
// longest wait and the wake descriptor of PUMP_CONSOLE, the ending's text,
// and the terminal of ATTACH_TERMINAL. A null window or text
// is ignored.
#include "host/console/console_handler_state.h"
#include "host/console/console_window.h"
#include "host/console/terminal_library.h"
#include "host/exec/library.h"

#include <cerrno>
#include <string>

namespace {

ConsoleHandlerState& state_of(const OsCall& call)
{
    return *static_cast<ConsoleHandlerState*>(call_base(call)->state);
}

// Every operation takes the window as its first argument, but the one that opens it.
template <std::size_t N>
ConsoleWindow* window_of(const OsCall& call, const Operation<N>& op)
{
    return reinterpret_cast<ConsoleWindow*>(argument(call, op, 0));
}

Register lvo_open_console(OsCall& call)
{
    const auto* request = reinterpret_cast<const ConsoleWindowRequest*>(argument(call, console_lvo::OPEN_CONSOLE, 0));
    return request != nullptr ? reg(open_console_window(state_of(call), *request)) : 0;
}

Register lvo_pump_console(OsCall& call)
{
    ConsoleWindow* console = window_of(call, console_lvo::PUMP_CONSOLE);
    if (console == nullptr) {
        return 0;
    }
    const int output = static_cast<int>(static_cast<std::intptr_t>(argument(call, console_lvo::PUMP_CONSOLE, 1)));
    const int wait_ms = static_cast<int>(argument(call, console_lvo::PUMP_CONSOLE, 2));
    const int wake = static_cast<int>(static_cast<std::intptr_t>(argument(call, console_lvo::PUMP_CONSOLE, 3)));
    return pump_console_window(*console, output, wait_ms, wake);
}

Register lvo_show_ending(OsCall& call)
{
    ConsoleWindow* console = window_of(call, console_lvo::SHOW_ENDING);
    const auto* ending = reinterpret_cast<const char*>(argument(call, console_lvo::SHOW_ENDING, 1));
    if (console != nullptr && ending != nullptr) {
        show_window_ending(*console, ending);
    }
    return 0;
}

Register lvo_close_console(OsCall& call)
{
    if (ConsoleWindow* console = window_of(call, console_lvo::CLOSE_CONSOLE)) {
        close_console_window(console);
    }
    return 0;
}

Register lvo_last_output(OsCall& call)
{
    ConsoleWindow* console = window_of(call, console_lvo::LAST_OUTPUT);
    auto* buffer = reinterpret_cast<char*>(argument(call, console_lvo::LAST_OUTPUT, 1));
    const std::size_t size = argument(call, console_lvo::LAST_OUTPUT, 2);
    if (console == nullptr || buffer == nullptr || size == 0) {
        return 0;
    }
    const std::string lines = last_output_lines(console->screen, argument(call, console_lvo::LAST_OUTPUT, 3), CONSOLE_LINE_WIDTH);
    // Whole lines only, the newest kept when the buffer is short.
    std::size_t start = 0;
    while (lines.size() - start >= size) {
        start = lines.find('\n', start) + 1;
    }
    const std::size_t length = lines.size() - start;
    lines.copy(buffer, length, start);
    buffer[length] = '\0';
    return length;
}

Register lvo_watch_end(OsCall& call)
{
    state_of(call).end_asked = reinterpret_cast<const std::atomic<int>*>(argument(call, console_lvo::WATCH_END, 0));
    return 0;
}

Register lvo_attach_terminal(OsCall& call)
{
    ConsoleWindow* console = window_of(call, console_lvo::ATTACH_TERMINAL);
    const int terminal = static_cast<int>(static_cast<std::intptr_t>(argument(call, console_lvo::ATTACH_TERMINAL, 1)));
    return console != nullptr && terminal >= 0 ? static_cast<Register>(attach_console_terminal(*console, terminal)) : EBADF;
}

constexpr LibraryVector console_vectors[] = {
    {console_lvo::OPEN_CONSOLE, lvo_open_console},
    {console_lvo::PUMP_CONSOLE, lvo_pump_console},
    {console_lvo::SHOW_ENDING, lvo_show_ending},
    {console_lvo::CLOSE_CONSOLE, lvo_close_console},
    {console_lvo::LAST_OUTPUT, lvo_last_output},
    {console_lvo::WATCH_END, lvo_watch_end},
    {console_lvo::ATTACH_TERMINAL, lvo_attach_terminal},
};
static_assert(lists_in_vector_order(console_vectors, console_vector_order));

ConsoleHandlerState handler_state;
Library console_handler = make_library(CONSOLE_HANDLER_NAME, CONSOLE_HANDLER_VERSION, console_vectors, &handler_state);

}  // namespace

// The handler is there once its terminal library is: without it, opening
// the handler fails, and the runner says so with the loader's reason.
extern "C" __attribute__((visibility("default"))) Library* kestrilon_console_entry()
{
    return load_terminal_library() ? &console_handler : nullptr;
}
