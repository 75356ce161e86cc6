// The standard streams of a line's tool, from its redirections: input from
// a file or NIL:, output to a file, NIL:, the console's terminal or the
// program's own standard output.
#pragma once

#include <string>
#include <vector>

#include "host/dos/child_process.h"
#include "host/dos/line_record.h"
#include "host/dos/line_console.h"

// Fills `streams`; the descriptors opened for it are added to `opened`, for
// the caller to close. Returns the failure, with its reason, or an empty text.
std::string open_streams(const LineRecord& line, Console& console, ChildStreams& streams, std::vector<int>& opened);
