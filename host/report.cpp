#include "host/report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

void report(const std::string& text)
{
    std::fprintf(stderr, "KestrilonGUI: %s\n", text.c_str());
}

std::string with_reason(const std::string& text)
{
    return text + " (" + std::strerror(errno) + ")";
}
