#include "ui/gadget_rules.h"

#include "ui/layout.h"
#include "ui/window.h"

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
    const bool is_class = category >= CATEGORY_FIRST_CLASS && category <= CATEGORY_LAST_CLASS;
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
    set_state(GADGET_FILE_DIR, disabled_if(is_class), LEAVE_UNCHANGED, options.file_dir);
}

void show_launch_gadgets(const OptionState& options)
{
    struct Shown {
        std::int32_t gadget;
        std::int32_t OptionState::*field;
    };
    static constexpr Shown switches[] = {
        {GADGET_ALL_SUBDIRS, &OptionState::all_subdirs},   {GADGET_SHOW_SYSINFO, &OptionState::show_sysinfo},
        {GADGET_FULL_PATH, &OptionState::full_path},       {GADGET_MERGE_OUTPUTS, &OptionState::merge_outputs},
        {GADGET_NO_REQUESTER, &OptionState::no_requester}, {GADGET_FORCE_HTML, &OptionState::force_html},
        {GADGET_VERBOSE, &OptionState::verbose},
    };
    const char* keep = leave_text_unchanged();
    show_value(GADGET_CATEGORY, static_cast<std::uint32_t>(options.category), keep);
    for (const Shown& s : switches) {
        show_value(s.gadget, ticked_if(options.*(s.field) != 0), keep);
    }
    show_value(GADGET_CPU_CHECK, static_cast<std::uint32_t>(options.cpu_check), keep);
    show_value(GADGET_IMAGE_MODE, static_cast<std::uint32_t>(options.image_mode), keep);
    show_value(GADGET_FILE_DIR, LEAVE_UNCHANGED, options.file_dir);
}
