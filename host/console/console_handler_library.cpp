// console.handler: the library record and its vectors, each reading its
// arguments by its operation's record in host/console_interface/console_handler.h.
// Honours: every field of ConsoleWindowRequest, the output descriptor, the
// longest wait and the wake descriptor of pump_console, the ending's text,
// and the terminal of attach_console_terminal. A null window or text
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
    const auto* request = reinterpret_cast<const ConsoleWindowRequest*>(argument(call, console_lvo::open_console, 0));
    return request != nullptr ? reg(open_console_window(state_of(call), *request)) : 0;
}

Register lvo_pump_console(OsCall& call)
{
    ConsoleWindow* console = window_of(call, console_lvo::pump_console);
    if (console == nullptr) {
        return 0;
    }
    const int output = static_cast<int>(static_cast<std::intptr_t>(argument(call, console_lvo::pump_console, 1)));
    const int wait_ms = static_cast<int>(argument(call, console_lvo::pump_console, 2));
    const int wake = static_cast<int>(static_cast<std::intptr_t>(argument(call, console_lvo::pump_console, 3)));
    return pump_console_window(*console, output, wait_ms, wake);
}

Register lvo_show_console_ending(OsCall& call)
{
    ConsoleWindow* console = window_of(call, console_lvo::show_console_ending);
    const auto* ending = reinterpret_cast<const char*>(argument(call, console_lvo::show_console_ending, 1));
    if (console != nullptr && ending != nullptr) {
        show_window_ending(*console, ending);
    }
    return 0;
}

Register lvo_close_console(OsCall& call)
{
    if (ConsoleWindow* console = window_of(call, console_lvo::close_console)) {
        close_console_window(console);
    }
    return 0;
}

Register lvo_read_console_output(OsCall& call)
{
    ConsoleWindow* console = window_of(call, console_lvo::read_console_output);
    auto* buffer = reinterpret_cast<char*>(argument(call, console_lvo::read_console_output, 1));
    const std::size_t size = argument(call, console_lvo::read_console_output, 2);
    if (console == nullptr || buffer == nullptr || size == 0) {
        return 0;
    }
    const std::size_t count = argument(call, console_lvo::read_console_output, 3);
    const std::string lines = last_output_lines(console->screen, count, CONSOLE_LINE_WIDTH);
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

Register lvo_watch_console_end(OsCall& call)
{
    const Register end = argument(call, console_lvo::watch_console_end, 0);
    state_of(call).end_asked = reinterpret_cast<const std::atomic<int>*>(end);
    return 0;
}

Register lvo_attach_console_terminal(OsCall& call)
{
    ConsoleWindow* console = window_of(call, console_lvo::attach_console_terminal);
    const Register descriptor = argument(call, console_lvo::attach_console_terminal, 1);
    const int terminal = static_cast<int>(static_cast<std::intptr_t>(descriptor));
    if (console == nullptr || terminal < 0) {
        return EBADF;
    }
    return static_cast<Register>(attach_console_terminal(*console, terminal));
}

// lvo_NAME for each operation NAME, in vector order.
constexpr LibraryVector console_vectors[] = {CONSOLE_OPERATIONS(OPERATION_VECTOR)};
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
