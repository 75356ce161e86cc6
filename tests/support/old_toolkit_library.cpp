// An intuisup.library file of version 3, older than the program needs: the
// program must refuse it as it refuses a missing one.
#include <cstdlib>

#include "host/exec/library.h"
#include "ui/toolkit/toolkit.h"

namespace {

// A program that used this library anyway would end with status 3, not 1.
Register used_anyway(OsCall&)
{
    std::_Exit(3);
}

constexpr LibraryVector old_vectors[] = {
    {toolkit_lvo::open_screen_context, used_anyway},
};

Library old_toolkit = make_library(TOOLKIT_NAME, 3, old_vectors);

}  // namespace

extern "C" __attribute__((visibility("default"))) Library* host_library_entry()
{
    return &old_toolkit;
}
