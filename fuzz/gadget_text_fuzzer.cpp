// Any texts the toolkit reports for the four text gadgets, through the event
// loop into the option state: each field holds the last text reported for it,
// cut to its buffer and terminated, and nothing beside the field changes.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>

#include "fuzz/fuzz_check.h"
#include "launch/window_observer.h"
#include "tests/support/scripted_toolkit.h"
#include "ui/layout.h"
#include "ui/window.h"

namespace {

struct TextField {
    GadgetId gadget;
    char* (*field)(OptionState&);
    std::size_t size;
};

constexpr TextField FIELDS[] = {
    // gadget              field                                                  size
    {GADGET_SUFFIX,        [](OptionState& o) -> char* { return o.suffix; },       SUFFIX_SIZE},
    {GADGET_COMPARE_LIST,  [](OptionState& o) -> char* { return o.compare_list; }, TEXT_SIZE},
    {GADGET_OUTPUT_FILE,   [](OptionState& o) -> char* { return o.output_file; },  TEXT_SIZE},
    {GADGET_FILE_DIR,      [](OptionState& o) -> char* { return o.file_dir; },     TEXT_SIZE},
};
// The whole record is compared byte for byte below.
static_assert(std::has_unique_object_representations_v<OptionState>);
constexpr std::size_t FIELD_COUNT = std::size(FIELDS);

// The longest text tried: well past the largest field.
constexpr std::size_t LONGEST_TEXT = 4 * TEXT_SIZE;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    ui_handles = {};
    option_state = OptionState{};
    OptionState expected;
    select_category(expected, CATEGORY_LIBRARIES);

    ScriptedToolkit toolkit;
    toolkit.batch();
    while (input.remaining_bytes() > 0) {
        // Past the field count: that text gadget reports no text at all.
        const std::size_t choice = input.ConsumeIntegralInRange<std::size_t>(0, 2 * FIELD_COUNT - 1);
        const TextField& target = FIELDS[choice % FIELD_COUNT];
        char* const field = target.field(expected);
        if (choice >= FIELD_COUNT) {
            toolkit.null_text(static_cast<std::uint16_t>(target.gadget));
            field[0] = '\0';
            continue;
        }
        const std::string text = input.ConsumeRandomLengthString(LONGEST_TEXT);
        toolkit.text(static_cast<std::uint16_t>(target.gadget), text);
        // What the field must hold: the text up to its zero byte, cut to fit.
        const std::size_t kept = std::min(std::strlen(text.c_str()), target.size - 1);
        std::memcpy(field, text.c_str(), kept);
        field[kept] = '\0';
    }
    toolkit.close();

    require(run_gui() == 0, "the window opens and closes");
    require(!toolkit.script_ran_out, "the loop ends at the close message");
    for (const TextField& target : FIELDS) {
        const char* const field = target.field(option_state);
        require(std::memchr(field, '\0', target.size) != nullptr, "a field is terminated within its buffer");
        require(std::strcmp(field, target.field(expected)) == 0, "a field holds its last text, cut to fit");
    }
    // Bytes past a terminator may differ; everything else must be exactly as expected.
    OptionState compared = option_state;
    for (const TextField& target : FIELDS) {
        std::memset(target.field(compared), 0, target.size);
        std::memset(target.field(expected), 0, target.size);
    }
    require(std::memcmp(&compared, &expected, sizeof compared) == 0, "nothing beside the texts changes");
    ui_handles = {};
    set_window_observer({});
    return 0;
}
