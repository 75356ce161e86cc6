#include "host/fltk/fltk_part.h"

#include <dlfcn.h>
#include <limits.h>

#include <cstdio>
#include <cstring>

#include "host/exec/elf_check.h"

// The fronts that load the FLTK part carry no C++ runtime, so they say their
// lines with stdio rather than through the host's reporter.

namespace {

// The folder of the shared object holding this code, with its slash: the
// front was loaded from the program's library folder by its full path.
bool own_folder(char (&folder)[PATH_MAX])
{
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&fltk_part_entry), &info) == 0 || info.dli_fname == nullptr) {
        return false;
    }
    const char* slash = std::strrchr(info.dli_fname, '/');
    const std::size_t length = slash != nullptr ? static_cast<std::size_t>(slash - info.dli_fname) + 1 : 0;
    if (length == 0 || length >= sizeof folder) {
        return false;
    }
    std::memcpy(folder, info.dli_fname, length);
    folder[length] = '\0';
    return true;
}

void* load_part()
{
    static void* handle = nullptr;
    if (handle != nullptr) {
        return handle;
    }
    char path[PATH_MAX];
    if (!own_folder(path) || std::strlen(path) + sizeof KESTRILON_FLTK_PART_FILE > sizeof path) {
        std::fputs("KestrilonGUI: cannot tell where " KESTRILON_FLTK_PART_FILE " lies\n", stderr);
        return nullptr;
    }
    std::strcat(path, KESTRILON_FLTK_PART_FILE);
    if (const char* bad_file = check_shared_object(path)) {
        std::fprintf(stderr, "KestrilonGUI: %s cannot be loaded: %s\n", path, bad_file);
        return nullptr;
    }
    // Functions are bound as they are first called: most of FLTK never is.
    handle = dlopen(path, RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "KestrilonGUI: %s\n", dlerror());
    }
    return handle;
}

}  // namespace

void* fltk_part_entry(const char* name)
{
    void* part = load_part();
    if (part == nullptr) {
        return nullptr;
    }
    void* entry = dlsym(part, name);
    if (entry == nullptr) {
        std::fprintf(stderr, "KestrilonGUI: " KESTRILON_FLTK_PART_FILE " has no %s\n", name);
    }
    return entry;
}
