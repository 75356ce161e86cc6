#include "host/report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// The line is made first and written whole: printing it with a format to
// the unbuffered standard error takes a buffer of 8 KiB on the stack, more
// than a small stack limit leaves (which is one of the things said).
void report(const std::string& text)
{
    const std::string line = "KestrilonGUI: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string with_reason(const std::string& text)
{
    return text + " (" + std::strerror(errno) + ")";
}
