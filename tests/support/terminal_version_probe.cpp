// Loads the console's terminal library twice, as two consoles of one run
// do, and prints whether each load succeeded. Given a library file, loads
// that first, under its soname: the console's load then finds it in its
// place.
#include <dlfcn.h>

#include <cstdio>

#include "host/console/terminal_library.h"

int main(int argc, char** argv)
{
    if (argc > 1 && dlopen(argv[1], RTLD_NOW | RTLD_LOCAL) == nullptr) {
        std::printf("cannot load %s: %s\n", argv[1], dlerror());
        return 2;
    }
    const bool first = load_terminal_library();
    const bool second = load_terminal_library();
    std::printf("%s %s\n", first ? "loaded" : "failed", second ? "loaded" : "failed");
    return 0;
}
