/*
 * Opens libvterm with dlopen, looks up by name each call the console makes, and keeps the
 * addresses in one table that terminal() hands out. The table is replaced only when every lookup
 * succeeded, so it is either all null or whole. A failed load is not remembered: the next
 * load_terminal_library tries again.
 */
#include "host/console/terminal_library.h"
#include "host/report.h"

#include <dlfcn.h>

#include <cstdio>

namespace {

TerminalCalls calls;
bool loaded = false;

void say_why(const char* what)
{
    // dlerror clears its message as it returns it, so it is called once and the result kept.
    const char* reason = dlerror();
    report(std::string("the console's terminal library ") + TERMINAL_LIBRARY_FILE + " " + what + ": " +
           (reason != nullptr ? reason : "the loader gave no reason"));
}

// The first call of a later version that the library has, or null.
const char* later_call(void* library)
{
#define TERMINAL_LATER_FIND(name)         \
    if (dlsym(library, #name) != nullptr) { \
        return #name;                     \
    }
    TERMINAL_LATER_CALLS(TERMINAL_LATER_FIND)
#undef TERMINAL_LATER_FIND
    return nullptr;
}

void say_if_later(void* library)
{
    if (const char* call = later_call(library)) {
        report(std::string("the console's terminal library ") + TERMINAL_LIBRARY_FILE + " is later than " +
               TERMINAL_CHECKED_VERSION + ", the version the console is checked with (it has " + call +
               "); its workarounds for " TERMINAL_CHECKED_VERSION " stay on");
    }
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
    // Filled apart from `calls`, so that a library lacking a call leaves the shared table
    // untouched.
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
    // From here on the library stays open, as the table's pointers lead into it.
    calls = found;
    loaded = true;
    say_if_later(library);
    return true;
}

const TerminalCalls& terminal()
{
    return calls;
}
