// A library operation as the call gate sees it: its vector offset and the 68k
// registers of its arguments and of its result, written once. The program's
// wrappers put their arguments by the record and the host's libraries read
// them by the same record, so the two sides cannot disagree on a register.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "platform/call_gate.h"

// A data register d0-d7 or an address register a0-a5; a6 carries the base.
struct RegisterSlot {
    enum Bank : std::uint8_t { NONE, DATA, ADDRESS };
    Bank bank = NONE;
    std::uint8_t number = 0;
    constexpr bool operator==(const RegisterSlot&) const = default;
};

constexpr RegisterSlot NO_REGISTER{};
constexpr RegisterSlot D0{RegisterSlot::DATA, 0};
constexpr RegisterSlot D1{RegisterSlot::DATA, 1};
constexpr RegisterSlot D2{RegisterSlot::DATA, 2};
constexpr RegisterSlot D3{RegisterSlot::DATA, 3};
constexpr RegisterSlot D4{RegisterSlot::DATA, 4};
constexpr RegisterSlot A0{RegisterSlot::ADDRESS, 0};
constexpr RegisterSlot A1{RegisterSlot::ADDRESS, 1};
constexpr RegisterSlot A2{RegisterSlot::ADDRESS, 2};

// Enough for the operation with the most arguments (set_gadget_state, 7).
constexpr std::size_t MAX_ARGUMENTS = 8;

struct Operation {
    std::int32_t offset;                  // the library vector offset, negative
    RegisterSlot args[MAX_ARGUMENTS];     // in the order of the wrapper's parameters; the rest NO_REGISTER
    RegisterSlot result = NO_REGISTER;    // d0 (what PPCCallOS returns), or none
    // An operation stands for its offset where a vector offset is expected.
    constexpr operator std::int32_t() const { return offset; }
};

// What the tables are checked against when they are compiled: a vector
// offset the gate can hold, the arguments packed at the front, no register
// twice or out of its bank's range, the result in d0 or none.
constexpr bool is_well_formed(const Operation& op)
{
    if (op.offset >= 0 || op.offset % 6 != 0) {
        return false;
    }
    if (op.result != NO_REGISTER && op.result != D0) {
        return false;
    }
    bool ended = false;
    for (std::size_t i = 0; i < MAX_ARGUMENTS; ++i) {
        const RegisterSlot slot = op.args[i];
        if (slot == NO_REGISTER) {
            ended = true;
            continue;
        }
        const int bank_size = slot.bank == RegisterSlot::DATA ? 8 : 6;
        if (ended || slot.number >= bank_size) {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (op.args[j] == slot) {
                return false;
            }
        }
    }
    return true;
}

constexpr bool all_well_formed(std::initializer_list<Operation> operations)
{
    for (const Operation& op : operations) {
        if (!is_well_formed(op)) {
            return false;
        }
    }
    return true;
}

inline Register& slot_register(OsCall& call, RegisterSlot slot)
{
    return slot.bank == RegisterSlot::DATA ? call.d[slot.number] : call.a[slot.number];
}

// The caller's side: `args` go into the operation's argument registers, in order.
inline void put_arguments(OsCall& call, const Operation& op, std::initializer_list<Register> args)
{
    std::size_t i = 0;
    for (Register value : args) {
        slot_register(call, op.args[i++]) = value;
    }
}

// The library's side: argument `index` of `op`, from the register the record names.
inline Register argument(const OsCall& call, const Operation& op, std::size_t index)
{
    const RegisterSlot slot = op.args[index];
    return slot.bank == RegisterSlot::DATA ? call.d[slot.number] : call.a[slot.number];
}

// Calls `op` of `base` through the gate with `args`; returns its result, 0 when it has none.
inline Register call_operation(Library* base, const Operation& op, std::initializer_list<Register> args)
{
    OsCall call = os_call(base, op.offset);
    put_arguments(call, op, args);
    const Register d0 = PPCCallOS(call);
    return op.result == D0 ? d0 : 0;
}
