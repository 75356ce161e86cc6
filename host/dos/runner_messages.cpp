/*
 * Closes a descriptor through the caller's variable, so a repeated call finds -1 and does nothing.
 */
#include "host/dos/runner_messages.h"

#include <unistd.h>

void close_descriptor(int& fd)
{
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}
