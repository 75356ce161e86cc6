// The host's call gate: a library base is a table of functions keyed by
// vector offset; the gate calls the one at the requested offset.
#include "host/exec/library.h"

Register PPCCallOS(OsCall& call)
{
    Library* base = call_base(call);
    if (base == nullptr) {
        return 0;
    }
    for (std::size_t i = 0; i < base->vector_count; ++i) {
        if (base->vectors[i].offset == call.offset) {
            return base->vectors[i].function(call);
        }
    }
    return 0;
}
