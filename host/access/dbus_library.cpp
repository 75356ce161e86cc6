#include "host/access/dbus_library.h"

#include <dlfcn.h>

#include <string>

#include "host/report.h"

namespace {

DbusCalls calls;
bool loaded = false;

void say_why(const char* what)
{
    const char* reason = dlerror();
    report(std::string("the accessibility bridge's D-Bus library ") + DBUS_LIBRARY_FILE + " " + what + ": " +
           (reason != nullptr ? reason : "the loader gave no reason"));
}

}  // namespace

bool load_dbus_library()
{
    if (loaded) {
        return true;
    }
    void* library = dlopen(DBUS_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        say_why("cannot be loaded");
        return false;
    }
    DbusCalls found;
    bool complete = true;
#define DBUS_CALL_FIND(name)                                                     \
    found.name = reinterpret_cast<decltype(found.name)>(dlsym(library, #name)); \
    complete = complete && found.name != nullptr;
    DBUS_CALLS(DBUS_CALL_FIND)
#undef DBUS_CALL_FIND
    if (!complete) {
        say_why("lacks a call the bridge makes");
        dlclose(library);
        return false;
    }
    calls = found;
    loaded = true;
    return true;
}

const DbusCalls& dbus()
{
    return calls;
}
