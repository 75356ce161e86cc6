// FLTK's global options, set without its preference files.
#pragma once

// Before FLTK first asks for an option: afterwards it never opens
// /etc/fltk/... or ~/.fltk/..., for reading or writing.
void set_toolkit_options();
