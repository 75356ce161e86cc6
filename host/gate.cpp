// The host's call gate: a library base is a table of functions keyed by
// vector offset; the gate calls the one at the requested offset.
// Honours: the base in a6, the offset, d0-d7 and a0-a5 as the function reads
// them, d0 as the result. Ignores: both cache modes (nothing here caches
// code or data across the call). A null base, or an offset the library has
// no vector at, calls nothing and returns 0.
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
