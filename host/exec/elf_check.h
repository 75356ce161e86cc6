// Whether a file is a whole shared object for this process, checked against
// its ELF headers before the loader maps it: the loader takes a truncated
// file's headers on trust, and touching a mapped page past the file's end
// ends the process with SIGBUS.
#pragma once

// Null when `path` is a complete shared object of this process's class and
// machine; otherwise why not, in a text that stays valid until the next
// call. It needs nothing of the C++ runtime, so that the toolkit's and the
// console's small fronts check the FLTK part with it too.
const char* check_shared_object(const char* path);
