// A library operation as the call gate sees it: its vector offset and the 68k
// registers of its arguments and of its result, written once. The program's
// wrappers put their arguments by the record and the host's libraries read
// them by the same record, so the two sides cannot disagree on a register.
// The number of arguments is part of the record's type: a call with one
// argument too many or too few, or a read past the last one, does not compile.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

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

// Declared only: reached while a record or an argument index is compiled, a
// call of one of these makes the fault a compile error.
void operation_record_is_not_well_formed();
void argument_index_is_past_the_last_argument();

template <std::size_t N>
struct Operation;

// What each record is checked against when it is compiled: a vector offset
// the gate can hold, no register twice or out of its bank's range, the
// result in d0 or none.
template <std::size_t N>
constexpr bool is_well_formed(const Operation<N>& op)
{
    if (op.offset >= 0 || op.offset % 6 != 0) {
        return false;
    }
    if (op.result != NO_REGISTER && op.result != D0) {
        return false;
    }
    for (std::size_t i = 0; i < N; ++i) {
        const RegisterSlot slot = op.args[i];
        const int bank_size = slot.bank == RegisterSlot::DATA ? 8 : slot.bank == RegisterSlot::ADDRESS ? 6 : 0;
        if (slot.number >= bank_size) {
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

template <std::size_t N>
struct Operation {
    std::int32_t offset;                  // the library vector offset, negative
    std::array<RegisterSlot, N> args;     // in the order of the wrapper's parameters
    RegisterSlot result;                  // d0 (what PPCCallOS returns), or none

    template <std::size_t M>
        requires(M == N)
    consteval Operation(std::int32_t vector_offset, const RegisterSlot (&registers)[M],
                        RegisterSlot result_register = NO_REGISTER)
        : offset(vector_offset), args{}, result(result_register)
    {
        for (std::size_t i = 0; i < N; ++i) {
            args[i] = registers[i];
        }
        if (!is_well_formed(*this)) {
            operation_record_is_not_well_formed();
        }
    }

    // An operation without arguments or result.
    consteval explicit Operation(std::int32_t vector_offset)
        requires(N == 0)
        : offset(vector_offset), args{}, result(NO_REGISTER)
    {
        if (!is_well_formed(*this)) {
            operation_record_is_not_well_formed();
        }
    }

    // An operation stands for its offset where a vector offset is expected.
    constexpr operator std::int32_t() const { return offset; }
};

template <std::size_t N>
Operation(std::int32_t, const RegisterSlot (&)[N]) -> Operation<N>;
template <std::size_t N>
Operation(std::int32_t, const RegisterSlot (&)[N], RegisterSlot) -> Operation<N>;
Operation(std::int32_t) -> Operation<0>;

// Each offset in vector order, once: as a library's operations are listed.
template <std::size_t N>
constexpr bool in_vector_order(const std::int32_t (&offsets)[N])
{
    for (std::size_t i = 1; i < N; ++i) {
        if (offsets[i] >= offsets[i - 1]) {
            return false;
        }
    }
    return true;
}

// The place of an argument of an operation with N arguments; a place past
// the last one does not compile.
template <std::size_t N>
struct ArgumentIndex {
    std::size_t value;
    consteval ArgumentIndex(std::size_t index) : value(index)
    {
        if (index >= N) {
            argument_index_is_past_the_last_argument();
        }
    }
};

inline Register& slot_register(OsCall& call, RegisterSlot slot)
{
    return slot.bank == RegisterSlot::DATA ? call.d[slot.number] : call.a[slot.number];
}

// The caller's side: a call record of `op` of `base` with `args` in the
// operation's argument registers, in order; exactly one value per argument.
template <std::size_t N>
OsCall operation_call(Library* base, const Operation<N>& op, const Register (&args)[N])
{
    OsCall call = os_call(base, op.offset);
    for (std::size_t i = 0; i < N; ++i) {
        slot_register(call, op.args[i]) = args[i];
    }
    return call;
}

inline OsCall operation_call(Library* base, const Operation<0>& op)
{
    return os_call(base, op.offset);
}

// The library's side: argument `index` of `op`, from the register the record names.
template <std::size_t N>
Register argument(const OsCall& call, const Operation<N>& op, std::type_identity_t<ArgumentIndex<N>> index)
{
    const RegisterSlot slot = op.args[index.value];
    return slot.bank == RegisterSlot::DATA ? call.d[slot.number] : call.a[slot.number];
}

// Calls `op` of `base` through the gate with `args`; returns its result, 0 when it has none.
template <std::size_t N>
Register call_operation(Library* base, const Operation<N>& op, const Register (&args)[N])
{
    OsCall call = operation_call(base, op, args);
    const Register d0 = PPCCallOS(call);
    return op.result == D0 ? d0 : 0;
}

// A result register as the wrapper's result type: a handle, a number or nothing.
template <typename T>
T operation_result(Register value)
{
    if constexpr (std::is_void_v<T>) {
        return;
    } else if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<T>(value);
    } else {
        return static_cast<T>(value);
    }
}

// A library's operations are one list of rows, an X-macro: LIST(ROW) calls
// ROW(name, offset, registers, result, type, parameters, values) once per
// operation, in vector order, where `registers` are its argument registers in
// parentheses, `result` its result register (D0, or NO_REGISTER), and
// `type name parameters` the wrapper that puts `values` in those registers.
// The record, the vector order, the wrappers and the host's vector table all
// follow from the one list; these make the parts every library shares.
#define OPERATION_UNPAREN(...) __VA_ARGS__
#define OPERATION_RECORD(name, offset, registers, result, ...) \
    constexpr Operation name{offset, {OPERATION_UNPAREN registers}, result};
#define OPERATION_OFFSET(name, ...) name,
// The records of LIST in namespace `space`, and their offsets in vector
// order as `space::vector_order`, checked to be in that order.
#define OPERATION_RECORDS(LIST, space)                                       \
    namespace space {                                                        \
    LIST(OPERATION_RECORD)                                                   \
    inline constexpr std::int32_t vector_order[] = {LIST(OPERATION_OFFSET)}; \
    static_assert(in_vector_order(vector_order));                            \
    }
// The wrapper `type name signature`, calling `record` of `base` with `values`.
#define OPERATION_WRAPPER(type, name, signature, base, record, values)                          \
    type name signature                                                                          \
    {                                                                                            \
        return operation_result<type>(call_operation(base, record, {OPERATION_UNPAREN values})); \
    }
