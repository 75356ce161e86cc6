// The call gate: every operating-system and toolkit call of the program goes
// through PPCCallOS with a library base, a vector offset and the 68k register
// set, exactly as PowerPC code calls the 68k libraries at home.
#pragma once

#include <cstdint>

// A register is as wide as a pointer, so that addresses travel in a0-a6.
using Register = std::uintptr_t;

// A library base. Its layout belongs to the platform; the program only passes it on.
struct Library;

struct OsCall {
    std::int32_t offset = 0;        // library vector offset, negative
    Register d[8] = {};             // d0-d7
    Register a[7] = {};             // a0-a6; a6 carries the library base
    std::uint32_t m68k_cache_mode = 1;
    std::uint32_t ppc_cache_mode = 1;
};

// Calls the function at `call.offset` of the library in a6; returns d0.
Register PPCCallOS(OsCall& call);

// The exec library's base, found at the platform's fixed address.
extern Library* AbsExecBase;

// A call record for `offset` of `base`, with the cache modes set and the base in a6.
inline OsCall os_call(Library* base, std::int32_t offset)
{
    OsCall call;
    call.offset = offset;
    call.a[6] = reinterpret_cast<Register>(base);
    return call;
}

template <typename T>
inline Register reg(T* address)
{
    return reinterpret_cast<Register>(address);
}
