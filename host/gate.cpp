// The host's call gate: a library base is a table of functions keyed by
// vector offset; the gate calls the one at the requested offset. A call to
// an offset the library lacks does nothing and returns 0.
#include "host/exec/library.h"

Register PPCCallOS(OsCall& call)
{
    Library* base = call_base(call);
    if (base == nullptr) {
        return 0;
    }
    const LibraryVector* vector = find_vector(*base, call.offset);
    return vector != nullptr ? vector->function(call) : 0;
}
