#include "ui/gadget_rules.h"

#include "ui/gadget_bindings.h"
#include "ui/layout.h"
#include "ui/ui_handles.h"

namespace {

std::uint32_t disabled_if(bool condition)
{
    return condition ? GADGET_DISABLED : 0;
}

std::uint32_t ticked_if(bool condition)
{
    return condition ? 1 : 0;
}

void set_state(std::int32_t gadget, std::uint32_t bits, std::uint32_t value2, const char* text)
{
    set_gadget_state(ui_handles.toolkit_library, ui_handles.gadgets, gadget, GADGET_DISABLED, bits,
                     LEAVE_UNCHANGED, value2, text);
}

// A mask of 0 keeps the gadget usable or greyed out as it is.
void show_value(std::int32_t gadget, std::uint32_t value2, const char* text)
{
    set_gadget_state(ui_handles.toolkit_library, ui_handles.gadgets, gadget, 0, 0, LEAVE_UNCHANGED, value2, text);
}

}  // namespace

void apply_gadget_rules(const OptionState& options, Category category)
{
    const bool below_3 = category < CATEGORY_MUI;
    const bool is_class = is_class_category(category);
    const bool scanned_by_all_tests = category <= CATEGORY_LAST_CLASS;
    const char* keep = leave_text_unchanged();

    // Each shows its field; merge is ticked where the composition turns it on itself.
    set_state(GADGET_FORCE_HTML, disabled_if(!below_3), ticked_if(options.force_html != 0), keep);
    set_state(GADGET_MERGE_OUTPUTS, disabled_if(is_class), ticked_if(is_class || options.merge_outputs != 0), keep);
    set_state(GADGET_IMAGE_MODE, disabled_if(scanned_by_all_tests), static_cast<std::uint32_t>(options.image_mode),
              keep);
    // No command line carries these three texts: they are never typed into.
    set_state(GADGET_SUFFIX, GADGET_DISABLED, LEAVE_UNCHANGED, options.suffix);
    set_state(GADGET_COMPARE_LIST, GADGET_DISABLED, LEAVE_UNCHANGED, options.compare_list);
    set_state(GADGET_OUTPUT_FILE, GADGET_DISABLED, LEAVE_UNCHANGED, options.output_file);
    // A category whose line scans a folder of its own (the class categories'
    // "Sys:Classes") shows that folder, not the field, which no line uses.
    const char* scanned_dir = category_preset(category).scanned_dir;
    set_state(GADGET_FILE_DIR, disabled_if(is_class), LEAVE_UNCHANGED,
              scanned_dir != nullptr ? scanned_dir : options.file_dir);
}

void show_launch_gadgets(const OptionState& options)
{
    const char* keep = leave_text_unchanged();
    for (std::int32_t id = 0; id < GADGET_COUNT; ++id) {
        const GadgetBinding& binding = gadget_bindings[id];
        const bool shown = binding.role == GadgetRole::CATEGORY || binding.role == GadgetRole::SWITCH
                           || binding.role == GadgetRole::CHOICE;
        if (!shown) {
            continue;
        }
        const std::int32_t value = options.*(binding.number);
        show_value(id, binding.role == GadgetRole::SWITCH ? ticked_if(value != 0) : static_cast<std::uint32_t>(value),
                   keep);
    }
    show_value(GADGET_FILE_DIR, LEAVE_UNCHANGED, options.file_dir);
}
