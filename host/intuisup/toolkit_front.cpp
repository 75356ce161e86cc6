// intuisup.library as the program opens it: the front starts reading the
// font configuration on a thread at once, then loads the FLTK part, whose
// loading and display opening the reading overlaps.
#include <cstdio>
#include <cstdlib>

#include "host/fltk/fltk_part.h"
#include "host/intuisup/font_setup.h"

namespace {

FontSetup font_setup;

// Said as report.h says it; the front does without the C++ library.
void say(const char* text)
{
    std::fprintf(stderr, "KestrilonGUI: %s\n", text);
}

// The window ends the program with status 1 without a font, as without a display.
void wait_for_font_setup()
{
    finish_font_setup(font_setup);
    if (!font_setup.fonts) {
        say("the window cannot be opened: the font configuration (fontconfig) offers no fonts");
        std::exit(1);
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) Library* host_library_entry()
{
    start_font_setup(font_setup);
    auto entry = reinterpret_cast<ToolkitEntry>(fltk_part_entry(TOOLKIT_ENTRY_NAME));
    if (entry == nullptr) {
        wait_for_font_setup();
        return nullptr;
    }
    return entry(wait_for_font_setup);
}
