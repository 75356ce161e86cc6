// The toolkit binding and exec's wrappers, with a recording library behind
// the gate: each operation's vector offset and registers, and nothing else set.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/exec.h"
#include "tests/support/recording_library.h"
#include "ui/layout.h"
#include "ui/toolkit/toolkit.h"

namespace {

// Stand-in handles: the recording library never looks behind them.
template <typename T>
T* fake(Register address)
{
    return reinterpret_cast<T*>(address);
}

// The handles differ from one another and from RESULT, so an argument that lands in the wrong
// register cannot match the expected value by chance.
auto* const CONTEXT = fake<ScreenContext>(0x1000);
auto* const WINDOW = fake<ToolkitWindow>(0x2000);
auto* const LIST = fake<GadgetList>(0x3000);
auto* const PORT = fake<MsgPort>(0x4000);
auto* const MESSAGE = fake<ToolkitMessage>(0x5000);
const char TEXT[] = "Libs:";
constexpr Register RESULT = 0xABC0;

// One expected register. The number is used unchecked as an array index in expect_registers, so it
// must stay within 0 to 7 for 'd' and 0 to 6 for 'a'.
struct Reg {
    char bank;   // 'd' or 'a'
    int number;
    Register value;
};

// One row per wrapper call. A wrapper with no result returns Register{0} from its lambda just to
// fit the common signature, and returns_d0 is false there so that the zero is not compared.
struct BindingCase {
    const char* name;
    std::int32_t offset;
    std::function<Register(Library*)> call;
    std::vector<Reg> registers;   // every register but a6 that the call sets
    bool returns_d0;
};

// A call with one value per argument compiles; one too many or too few does not.
template <const auto& Op, std::size_t M>
constexpr bool takes_values()
{
    // Inside a template the requires expression turns an ill-formed call into false instead of a
    // compile error, which is what lets the asserts below test for wrong argument counts. M is
    // taken as the number of values.
    return requires(const Register (&values)[M]) { call_operation(nullptr, Op, values); };
}

static_assert(takes_values<toolkit_lvo::show_gadgets, 2>());
static_assert(!takes_values<toolkit_lvo::show_gadgets, 1>() && !takes_values<toolkit_lvo::show_gadgets, 3>());
// The seven values are the list, the gadget, the mask, the bits, two values and the text; the
// library base is passed apart from them.
static_assert(takes_values<toolkit_lvo::set_gadget_state, 7>() && !takes_values<toolkit_lvo::set_gadget_state, 8>());

// A vector table passes its check only as the mirror of its operation list.
Register any_function(OsCall&)
{
    // Only fills the function column of the tables below. It is not constexpr, so the compile-time
    // check could not call it.
    return 0;
}

constexpr std::int32_t listed[] = {-30, -36, -42};
// OPEN and CLOSE stand ahead of the listed operations and are absent from the list, yet the table
// must pass: the check has to accept these two as extra.
constexpr LibraryVector mirror[] = {{library_lvo::OPEN, any_function}, {library_lvo::CLOSE, any_function},
                                    {-30, any_function}, {-36, any_function}, {-42, any_function}};
// This table and the three after it each break one rule: order, a gap at -36, a surplus -48 at the
// end, and -36 given twice.
constexpr LibraryVector swapped[] = {{-36, any_function}, {-30, any_function}, {-42, any_function}};
constexpr LibraryVector one_missing[] = {{-30, any_function}, {-42, any_function}};
constexpr LibraryVector one_more[] = {{-30, any_function}, {-36, any_function}, {-42, any_function},
                                      {-48, any_function}};
constexpr LibraryVector twice[] = {{-30, any_function}, {-36, any_function}, {-36, any_function},
                                   {-42, any_function}};
static_assert(lists_in_vector_order(mirror, listed));
static_assert(!lists_in_vector_order(swapped, listed) && !lists_in_vector_order(one_missing, listed)
              && !lists_in_vector_order(one_more, listed) && !lists_in_vector_order(twice, listed));

// Offsets and register numbers are written out as literals instead of taken from the toolkit's
// constants, so a wrong constant in the header shows up as a mismatch. An entry whose value is 0
// checks the same as no entry; it records that the operation has an argument there.
std::vector<BindingCase> toolkit_cases()
{
    return {
        {"open_screen_context", -30, [](Library* b) { return reg(open_screen_context(b)); },
         {{'a', 0, 0}, {'d', 0, 1}}, true},
        {"close_screen_context", -36, [](Library* b) { close_screen_context(b, CONTEXT); return Register{0}; },
         {{'a', 0, reg(CONTEXT)}}, false},
        {"open_toolkit_window", -42, [](Library* b) { return reg(open_toolkit_window(b, CONTEXT, &window_def)); },
         {{'a', 0, reg(CONTEXT)}, {'a', 1, reg(&window_def)}, {'d', 0, 0}}, true},
        {"close_toolkit_window", -54, [](Library* b) { close_toolkit_window(b, WINDOW); return Register{0}; },
         {{'a', 0, reg(WINDOW)}, {'d', 0, 0}}, false},
        {"draw_bevel_boxes", -114,
         [](Library* b) { draw_bevel_boxes(b, CONTEXT, WINDOW, bevel_boxes); return Register{0}; },
         {{'a', 0, reg(CONTEXT)}, {'a', 1, reg(WINDOW)}, {'a', 2, reg(bevel_boxes)}, {'d', 0, 0}, {'d', 1, 0}},
         false},
        {"build_gadgets", -126, [](Library* b) { return reg(build_gadgets(b, CONTEXT, gadget_table)); },
         {{'a', 0, reg(CONTEXT)}, {'a', 1, reg(gadget_table)}, {'d', 0, 0}, {'d', 1, 0}, {'a', 2, 0}}, true},
        {"release_gadgets", -132, [](Library* b) { release_gadgets(b, LIST); return Register{0}; },
         {{'a', 0, reg(LIST)}}, false},
        {"show_gadgets", -138, [](Library* b) { show_gadgets(b, WINDOW, LIST); return Register{0}; },
         {{'a', 0, reg(WINDOW)}, {'a', 1, reg(LIST)}}, false},
        {"set_gadget_state", -156,
         [](Library* b) {
             // Traced through: the gadget number goes to d0 as 13, mask and bits to d1 and d2 as
             // 1, LEAVE_UNCHANGED to d3 as 0x80000000, the second value 2 to d4, and the text
             // address to a1.
             set_gadget_state(b, LIST, GADGET_FILE_DIR, GADGET_DISABLED, 1, LEAVE_UNCHANGED, 2, TEXT);
             return Register{0};
         },
         {{'a', 0, reg(LIST)}, {'d', 0, 13}, {'d', 1, 1}, {'d', 2, 1}, {'d', 3, 0x80000000u}, {'d', 4, 2},
          {'a', 1, reg(TEXT)}},
         false},
        {"set_gadget_state leaving all unchanged", -156,
         [](Library* b) {
             // The zero mask and bits are left out of the expected list, since d1 and d2 must then
             // be 0 anyway. An unchanged text is the marker 0x80000000 in a1, not a null address.
             set_gadget_state(b, LIST, GADGET_VERBOSE, 0, 0, LEAVE_UNCHANGED, LEAVE_UNCHANGED,
                              leave_text_unchanged());
             return Register{0};
         },
         {{'a', 0, reg(LIST)}, {'d', 0, 7}, {'d', 3, 0x80000000u}, {'d', 4, 0x80000000u}, {'a', 1, 0x80000000u}},
         false},
        {"hide_gadgets", -174, [](Library* b) { hide_gadgets(b, LIST); return Register{0}; },
         {{'a', 0, reg(LIST)}}, false},
        {"next_toolkit_message", -180, [](Library* b) { return reg(next_toolkit_message(b, PORT)); },
         {{'a', 0, reg(PORT)}}, true},
        {"reply_toolkit_message", -186, [](Library* b) { reply_toolkit_message(b, MESSAGE); return Register{0}; },
         {{'a', 0, reg(MESSAGE)}}, false},
    };
}

// The call's registers must be exactly `expected`, the base in a6 and both cache modes 1.
void expect_registers(const OsCall& call, Library* base, const std::vector<Reg>& expected)
{
    // Both arrays start at zero, so a register the row does not list must be zero in the call too.
    // That catches a wrapper that sets one too many.
    Register d[8] = {};
    Register a[7] = {};
    for (const Reg& r : expected) {
        (r.bank == 'd' ? d : a)[r.number] = r.value;
    }
    // Stored after the loop, so the base holds in a6 whatever the row lists.
    a[6] = reg(base);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(call.d[i], d[i]) << "d" << i;
    }
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(call.a[i], a[i]) << "a" << i;
    }
    EXPECT_EQ(call.m68k_cache_mode, 1u);
    EXPECT_EQ(call.ppc_cache_mode, 1u);
}

TEST(ToolkitBinding, EachOperationUsesItsOffsetAndRegisters)
{
    RecordingLibrary toolkit(TOOLKIT_NAME, TOOLKIT_MIN_VERSION,
                             {std::begin(toolkit_vector_order), std::end(toolkit_vector_order)});
    toolkit.respond = [](OsCall&) { return RESULT; };
    for (const BindingCase& c : toolkit_cases()) {
        SCOPED_TRACE(c.name);
        // Without this, calls[0] would still be the first row's call in every later row.
        toolkit.calls.clear();
        const Register result = c.call(toolkit.base());
        // An ASSERT, because the next lines index calls[0]. A failure here ends the test, so the
        // rows after it do not run.
        ASSERT_EQ(toolkit.calls.size(), 1u);
        EXPECT_EQ(toolkit.calls[0].offset, c.offset);
        expect_registers(toolkit.calls[0], toolkit.base(), c.registers);
        if (c.returns_d0) {
            EXPECT_EQ(result, RESULT);
        }
    }
}

// exec's wrappers go to the exec base, which a test may replace.
class ExecBinding : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The real base is saved before it is replaced; exec_ is a fixture member and already
        // exists when SetUp runs.
        saved_ = AbsExecBase;
        exec_.respond = [](OsCall&) { return RESULT; };
        AbsExecBase = exec_.base();
    }
    // The base must be put back here, because exec_ is destroyed with the fixture right after and
    // AbsExecBase would be left pointing at it.
    void TearDown() override { AbsExecBase = saved_; }

    RecordingLibrary exec_{"exec.library", 40,
                           {exec_lvo::OpenLibrary, exec_lvo::CloseLibrary, exec_lvo::WaitPort}};
    Library* saved_ = nullptr;
};

TEST_F(ExecBinding, OpenCloseAndWaitUseTheirOffsetsAndRegisters)
{
    auto* const library = fake<Library>(0x6000);
    EXPECT_EQ(reg(OpenLibrary(TOOLKIT_NAME, 4)), RESULT);
    CloseLibrary(library);
    WaitPort(PORT);
    // The three wrappers were called once each, so the index into calls below follows the order of
    // the calls above.
    ASSERT_EQ(exec_.calls.size(), 3u);
    EXPECT_EQ(exec_.calls[0].offset, -552);
    expect_registers(exec_.calls[0], exec_.base(), {{'a', 1, reg(TOOLKIT_NAME)}, {'d', 0, 4}});
    EXPECT_EQ(exec_.calls[1].offset, -414);
    expect_registers(exec_.calls[1], exec_.base(), {{'a', 1, reg(library)}});
    EXPECT_EQ(exec_.calls[2].offset, -384);
    expect_registers(exec_.calls[2], exec_.base(), {{'a', 0, reg(PORT)}});
}

}  // namespace
