// The host's library record: a named, versioned table of functions keyed by
// vector offset. The call gate looks the offset up in the base it is given;
// each function reads its arguments by its operation's record (operation.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/call_gate.h"
#include "platform/operation.h"

using LibraryFunction = Register (*)(OsCall& call);

struct LibraryVector {
    std::int32_t offset;
    LibraryFunction function;
};

// A vector table's entry for a row of a library's list of operations (see
// operation.h): its offset and the library's function lvo_NAME.
#define OPERATION_VECTOR(name, offset, ...) {offset, lvo_##name},

// Optional vectors every library may have: called by OpenLibrary and CloseLibrary.
namespace library_lvo {
constexpr Operation OPEN{-6, {D0}, D0};   // the requested version; non-zero accepts
constexpr Operation CLOSE{-12};
}  // namespace library_lvo

struct Library {
    const char* name;
    std::uint32_t version;
    const LibraryVector* vectors;
    std::size_t vector_count;
    std::uint32_t open_count;
    void* state;   // the library's own data
};

// A vector table lists its library's operations as `vector_order` does, in
// that order and nothing besides but the optional OPEN and CLOSE vectors in
// front. Checked when the table is compiled.
template <std::size_t V, std::size_t N>
constexpr bool lists_in_vector_order(const LibraryVector (&vectors)[V], const std::int32_t (&vector_order)[N])
{
    std::size_t listed = 0;
    for (std::size_t i = 0; i < V; ++i) {
        const std::int32_t offset = vectors[i].offset;
        if (i > 0 && offset >= vectors[i - 1].offset) {
            return false;
        }
        if (offset == library_lvo::OPEN || offset == library_lvo::CLOSE) {
            continue;
        }
        if (listed == N || offset != vector_order[listed]) {
            return false;
        }
        ++listed;
    }
    return listed == N;
}

template <std::size_t N>
constexpr Library make_library(const char* name, std::uint32_t version, const LibraryVector (&vectors)[N],
                               void* state = nullptr)
{
    return Library{name, version, vectors, N, 0, state};
}

// The vector of `library` at `offset`, or null when it has none there; the
// gate and OpenLibrary/CloseLibrary look vectors up through this alone.
inline const LibraryVector* find_vector(const Library& library, std::int32_t offset)
{
    for (std::size_t i = 0; i < library.vector_count; ++i) {
        if (library.vectors[i].offset == offset) {
            return &library.vectors[i];
        }
    }
    return nullptr;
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
