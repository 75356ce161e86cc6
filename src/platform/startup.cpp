/*
 * Turns a pending Ctrl-C signal into program exit whenever output is flushed.
 */
#include "platform/startup.h"

#include <cstdio>
#include <cstdlib>

#include "platform/exec.h"

bool break_requested()
{
    // New value 0 under the mask clears the bit while reading it.
    return (SetSignal(0, SIGBREAKF_CTRL_C) & SIGBREAKF_CTRL_C) != 0;
}

void flush_output()
{
    std::fflush(stdout);
    if (break_requested()) {
        std::exit(EXIT_BREAK);
    }
}
