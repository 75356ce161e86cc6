// Fontconfig's configuration, read as FcInit reads it.
#pragma once

// Makes the user's font configuration fontconfig's current one, as FcInit
// does, without FcInit's reading of every available configuration snippet
// for its description, which no program but fc-conflist shows. True when it
// was read that way; false when FcInit did the work instead (any step
// failed, or the configuration needs FcInit's own repairs).
bool load_font_configuration();

// Whether the current configuration offers any font at all; the window
// needs one for its labels, and FLTK ends the program without one.
bool fonts_offered();
