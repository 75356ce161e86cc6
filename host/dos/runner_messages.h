// How the command runner speaks when no console window shows it: one line on
// standard error, and a failure's text with the reason errno gives.
#pragma once

#include <string>

// "KestrilonGUI: <text>" on standard error.
void report(const std::string& text);

// `text` and the reason of the last failed system call: "text (reason)".
std::string with_reason(const std::string& text);
