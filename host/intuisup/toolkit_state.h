// The toolkit library's own data, kept in its base record (Library::state):
// what its front hands it and how long it waits for another program.
#pragma once

#include "host/fltk/fltk_part.h"
#include "host/fltk/selection_reader.h"

struct ToolkitState {
    // The font configuration is read by intuisup.library's front, on a
    // thread, from the moment the library is opened; the toolkit waits for
    // it before its first text through this.
    WaitForFonts font_wait = nullptr;
    // How long the owner of a paste or a drop may stay silent before it is
    // taken to have stopped answering.
    double answer_seconds = SELECTION_ANSWER_SECONDS;
};
