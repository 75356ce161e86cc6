// dos.library on the host: the command runner behind Execute.
#pragma once

#include "host/exec/library.h"

// The resident dos.library record.
Library* dos_library();
