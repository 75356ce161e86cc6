/*
 * Defines the wrappers for the console handler's operations, one per row of CONSOLE_OPERATIONS,
 * and builds two helpers on them: a wait for the window to close and a read of its last lines.
 */
#include "host/dos/console_client.h"

#include <cstdint>

#include "host/exec/signals.h"

namespace {

constexpr int CLOSE_POLL_MS = 100;   // while the user reads an ending

}  // namespace

#define CONSOLE_WRAPPER(name, offset, registers, result, type, parameters, values) \
    OPERATION_WRAPPER(type, name, CONSOLE_WITH_BASE parameters, handler, console_lvo::name, values)
CONSOLE_OPERATIONS(CONSOLE_WRAPPER)
#undef CONSOLE_WRAPPER

void wait_until_console_closed(Library* handler, ConsoleWindow* window)
{
    // The short wait lets a break request end the loop even when the window has no events.
    while ((pump_console(handler, window, -1, -1, CLOSE_POLL_MS) & CONSOLE_CLOSED) == 0 && !break_pending()) {
    }
}

std::vector<std::string> last_console_output(Library* handler, ConsoleWindow* window, std::size_t lines)
{
    // Room for `lines` full lines with their line feeds, and one byte more.
    std::vector<char> buffer(lines * (CONSOLE_LINE_WIDTH + 1) + 1, '\0');
    const std::size_t length = read_console_output(handler, window, buffer.data(), buffer.size(), lines);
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
