#include "host/dos/dos_library.h"

#include "platform/dos.h"

namespace {

Register lvo_execute(OsCall&)
{
    return 0;
}

constexpr LibraryVector dos_vectors[] = {
    {dos_lvo::EXECUTE, lvo_execute},
};

Library library = make_library(DOS_NAME, 40, dos_vectors);

}  // namespace

Library* dos_library()
{
    return &library;
}
