#include "host/console/terminal_library.h"
#include "host/report.h"

#include <dlfcn.h>

#include <cstdio>

namespace {

TerminalCalls calls;
bool loaded = false;

void say_why(const char* what)
{
    const char* reason = dlerror();
    report(std::string("the console's terminal library ") + TERMINAL_LIBRARY_FILE + " " + what + ": " +
           (reason != nullptr ? reason : "the loader gave no reason"));
}

}  // namespace

bool load_terminal_library()
{
    if (loaded) {
        return true;
    }
    void* library = dlopen(TERMINAL_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        say_why("cannot be loaded");
        return false;
    }
    TerminalCalls found;
    bool complete = true;
#define TERMINAL_CALL_FIND(name)                                            \
    found.name = reinterpret_cast<decltype(found.name)>(dlsym(library, #name)); \
    complete = complete && found.name != nullptr;
    TERMINAL_CALLS(TERMINAL_CALL_FIND)
#undef TERMINAL_CALL_FIND
    if (!complete) {
        say_why("lacks a call the console makes");
        dlclose(library);
        return false;
    }
    calls = found;
    loaded = true;
    return true;
}

const TerminalCalls& terminal()
{
    return calls;
}
