#include "host/dos/console_client.h"

#include <cstdint>

ConsoleWindow* open_console(Library* handler, const ConsoleWindowSpec& spec)
{
    OsCall call = os_call(handler, console_lvo::OPEN_CONSOLE);
    call.a[0] = reg(&spec);
    return reinterpret_cast<ConsoleWindow*>(PPCCallOS(call));
}

Register pump_console(Library* handler, ConsoleWindow* window, int output, int wait_ms)
{
    OsCall call = os_call(handler, console_lvo::PUMP_CONSOLE);
    call.a[0] = reg(window);
    call.d[0] = static_cast<Register>(static_cast<std::intptr_t>(output));
    call.d[1] = static_cast<Register>(wait_ms);
    return PPCCallOS(call);
}

void show_console_ending(Library* handler, ConsoleWindow* window, const std::string& text)
{
    OsCall call = os_call(handler, console_lvo::SHOW_ENDING);
    call.a[0] = reg(window);
    call.a[1] = reg(text.c_str());
    PPCCallOS(call);
}

void close_console(Library* handler, ConsoleWindow* window)
{
    OsCall call = os_call(handler, console_lvo::CLOSE_CONSOLE);
    call.a[0] = reg(window);
    PPCCallOS(call);
}

std::vector<std::string> last_console_output(Library* handler, ConsoleWindow* window, std::size_t lines)
{
    std::vector<char> buffer(lines * (CONSOLE_LINE_WIDTH + 1) + 1, '\0');
    OsCall call = os_call(handler, console_lvo::LAST_OUTPUT);
    call.a[0] = reg(window);
    call.a[1] = reg(buffer.data());
    call.d[0] = buffer.size();
    call.d[1] = lines;
    const std::size_t length = PPCCallOS(call);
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
