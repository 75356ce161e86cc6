// The program-wide state of the window: its handles and the option state of
// the run. Defined with the window's life (window.cpp); declared here on
// their own, so that the gadget rules reach the handles without the window's
// life, which calls the rules.
#pragma once

#include "launch/options.h"
#include "ui/toolkit/toolkit.h"

struct UiHandles {
    Library* toolkit_library = nullptr;
    ScreenContext* screen_context = nullptr;
    ToolkitWindow* window = nullptr;
    GadgetList* gadgets = nullptr;
};

// The open window's handles, program-wide; each null until obtained.
extern UiHandles ui_handles;
// The option state of this run of the program.
extern OptionState option_state;
