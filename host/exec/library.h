// The host's library record: a named, versioned table of functions keyed by
// vector offset. The call gate looks the offset up in the base it is given.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/call_gate.h"

using LibraryFunction = Register (*)(OsCall& call);

struct LibraryVector {
    std::int32_t offset;
    LibraryFunction function;
};

// Optional vectors every library may have: called by OpenLibrary and CloseLibrary.
namespace library_lvo {
constexpr std::int32_t OPEN = -6;   // d0: requested version; returns non-zero to accept
constexpr std::int32_t CLOSE = -12;
}  // namespace library_lvo

struct Library {
    const char* name;
    std::uint32_t version;
    const LibraryVector* vectors;
    std::size_t vector_count;
    std::uint32_t open_count;
    void* state;   // the library's own data
};

template <std::size_t N>
constexpr Library make_library(const char* name, std::uint32_t version, const LibraryVector (&vectors)[N],
                               void* state = nullptr)
{
    return Library{name, version, vectors, N, 0, state};
}

// The library in a6 of a call, for a library function that needs its own base.
inline Library* call_base(const OsCall& call)
{
    return reinterpret_cast<Library*>(call.a[6]);
}

// A library that lives in its own shared object exports this C function,
// which returns its library record.
extern "C" {
using HostLibraryEntry = Library* (*)();
}
#define HOST_LIBRARY_ENTRY_NAME "host_library_entry"
