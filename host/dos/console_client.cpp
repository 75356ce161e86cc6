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
