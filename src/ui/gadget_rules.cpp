#include "ui/gadget_rules.h"

#include "ui/layout.h"
#include "ui/window.h"

namespace {

std::uint32_t disabled_if(bool condition)
{
    return condition ? GADGET_DISABLED : 0;
}

void set_state(std::int32_t gadget, std::uint32_t bits, std::uint32_t value2, const char* text)
{
    set_gadget_state(ui_handles.toolkit_library, ui_handles.gadgets, gadget, GADGET_DISABLED, bits,
                     LEAVE_UNCHANGED, value2, text);
}

}  // namespace

void apply_gadget_rules(const OptionState& options, Category category)
{
    const bool below_3 = category < CATEGORY_MUI;
    const bool is_class = category >= CATEGORY_FIRST_CLASS && category <= CATEGORY_LAST_CLASS;
    const bool scanned_by_all_tests = category <= CATEGORY_LAST_CLASS;
    const bool free_config = category == CATEGORY_FREE_CONFIG;
    const char* keep = leave_text_unchanged();

    set_state(GADGET_FORCE_HTML, disabled_if(!below_3), below_3 ? 1 : 0, keep);
    set_state(GADGET_MERGE_OUTPUTS, disabled_if(is_class), is_class ? 1 : LEAVE_UNCHANGED, keep);
    set_state(GADGET_IMAGE_MODE, disabled_if(scanned_by_all_tests), scanned_by_all_tests ? 0 : LEAVE_UNCHANGED,
              keep);
    set_state(GADGET_SUFFIX, disabled_if(!free_config), LEAVE_UNCHANGED, options.suffix);
    set_state(GADGET_COMPARE_LIST, disabled_if(!free_config), LEAVE_UNCHANGED, options.compare_list);
    set_state(GADGET_OUTPUT_FILE, disabled_if(!free_config), LEAVE_UNCHANGED, options.output_file);
    set_state(GADGET_FILE_DIR, disabled_if(is_class), LEAVE_UNCHANGED, options.file_dir);
}
