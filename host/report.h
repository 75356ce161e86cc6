// How the host speaks when no window shows it: one line on standard error,
// "KestrilonGUI: <text>", for every library and the program's start alike.
#pragma once

#include <string>

void report(const std::string& text);

// `text` and the reason of the last failed system call: "text (reason)".
std::string with_reason(const std::string& text);
