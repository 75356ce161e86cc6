#include "host/dos/console_client.h"

#include <cstdint>

#include "host/exec/signals.h"

namespace {

constexpr int CLOSE_POLL_MS = 100;   // while the user reads an ending

}  // namespace

ConsoleWindow* open_console(Library* handler, const ConsoleWindowRequest& request)
{
    return reinterpret_cast<ConsoleWindow*>(call_operation(handler, console_lvo::OPEN_CONSOLE, {reg(&request)}));
}

Register pump_console(Library* handler, ConsoleWindow* window, int output, int wake, int wait_ms)
{
    return call_operation(handler, console_lvo::PUMP_CONSOLE,
                          {reg(window), static_cast<Register>(static_cast<std::intptr_t>(output)),
                           static_cast<Register>(wait_ms), static_cast<Register>(static_cast<std::intptr_t>(wake))});
}

int attach_console_terminal(Library* handler, ConsoleWindow* window, int terminal)
{
    return static_cast<int>(call_operation(handler, console_lvo::ATTACH_TERMINAL,
                                           {reg(window), static_cast<Register>(static_cast<std::intptr_t>(terminal))}));
}

void show_console_ending(Library* handler, ConsoleWindow* window, const std::string& text)
{
    call_operation(handler, console_lvo::SHOW_ENDING, {reg(window), reg(text.c_str())});
}

void close_console(Library* handler, ConsoleWindow* window)
{
    call_operation(handler, console_lvo::CLOSE_CONSOLE, {reg(window)});
}

void wait_until_console_closed(Library* handler, ConsoleWindow* window)
{
    while ((pump_console(handler, window, -1, -1, CLOSE_POLL_MS) & CONSOLE_CLOSED) == 0 && !break_pending()) {
    }
}

void watch_console_end(Library* handler, const std::atomic<int>* end)
{
    call_operation(handler, console_lvo::WATCH_END, {reg(end)});
}

std::vector<std::string> last_console_output(Library* handler, ConsoleWindow* window, std::size_t lines)
{
    std::vector<char> buffer(lines * (CONSOLE_LINE_WIDTH + 1) + 1, '\0');
    const std::size_t length = call_operation(handler, console_lvo::LAST_OUTPUT,
                                              {reg(window), reg(buffer.data()), buffer.size(), lines});
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t i = 0; i < length && i < buffer.size(); ++i) {
        if (buffer[i] == '\n') {
            result.emplace_back(buffer.data() + start, i - start);
            start = i + 1;
        }
    }
    return result;
}
