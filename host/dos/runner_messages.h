// How the command runner speaks when no console window shows it (see
// host/report.h), and the descriptors it closes.
#pragma once

#include "host/report.h"

// Closes `fd` if it is open and marks it closed.
void close_descriptor(int& fd);
