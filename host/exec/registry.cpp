#include "host/exec/registry.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#ifndef KESTRILON_INSTALLED_LIBRARY_FOLDER
#define KESTRILON_INSTALLED_LIBRARY_FOLDER "../lib/KestrilonGUI"
#endif

namespace {

struct Registry {
    std::vector<Library*> added;      // newest first
    std::vector<Library*> residents;
    std::vector<Library*> loaded;     // shared objects stay loaded once opened
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

Library* find_by_name(const std::vector<Library*>& libraries, const char* name)
{
    for (Library* library : libraries) {
        if (std::strcmp(library->name, name) == 0) {
            return library;
        }
    }
    return nullptr;
}

std::string program_folder()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return {};
    }
    path[length] = '\0';
    char* slash = std::strrchr(path, '/');
    if (slash == nullptr) {
        return {};
    }
    *slash = '\0';
    return path;
}

// A library name is a plain file name: nothing that could lead out of the folder.
bool is_plain_name(const char* name)
{
    return name[0] != '\0' && name[0] != '.' && std::strchr(name, '/') == nullptr;
}

Library* load_from_folders(const char* name)
{
    if (!is_plain_name(name)) {
        return nullptr;
    }
    const std::string folder = program_folder();
    if (folder.empty()) {
        return nullptr;
    }
    const std::string candidates[] = {
        folder + "/" + name,
        folder + "/" KESTRILON_INSTALLED_LIBRARY_FOLDER "/" + name,
    };
    for (const std::string& path : candidates) {
        if (access(path.c_str(), R_OK) != 0) {
            continue;
        }
        // Functions are bound as they are first called: a library and those
        // it brings are mostly never called in one run.
        void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (handle == nullptr) {
            continue;
        }
        auto entry = reinterpret_cast<HostLibraryEntry>(dlsym(handle, HOST_LIBRARY_ENTRY_NAME));
        Library* library = entry != nullptr ? entry() : nullptr;
        if (library != nullptr && std::strcmp(library->name, name) == 0) {
            registry().loaded.push_back(library);
            return library;
        }
        dlclose(handle);
    }
    return nullptr;
}

Library* find_library(const char* name)
{
    Registry& r = registry();
    if (Library* library = find_by_name(r.added, name)) {
        return library;
    }
    if (Library* library = find_by_name(r.residents, name)) {
        return library;
    }
    if (Library* library = find_by_name(r.loaded, name)) {
        return library;
    }
    return load_from_folders(name);
}

Register call_optional(Library* library, std::int32_t offset, Register d0)
{
    for (std::size_t i = 0; i < library->vector_count; ++i) {
        if (library->vectors[i].offset == offset) {
            OsCall call = os_call(library, offset);
            call.d[0] = d0;
            return library->vectors[i].function(call);
        }
    }
    return 1;
}

}  // namespace

void add_library(Library* library)
{
    auto& added = registry().added;
    added.insert(added.begin(), library);
}

void remove_library(Library* library)
{
    auto& added = registry().added;
    added.erase(std::remove(added.begin(), added.end(), library), added.end());
}

void add_resident_library(Library* library)
{
    registry().residents.push_back(library);
}

Library* open_library(const char* name, std::uint32_t version)
{
    if (name == nullptr) {
        return nullptr;
    }
    Library* library = find_library(name);
    if (library == nullptr || library->version < version) {
        return nullptr;
    }
    if (call_optional(library, library_lvo::OPEN, version) == 0) {
        return nullptr;
    }
    ++library->open_count;
    return library;
}

void close_library(Library* library)
{
    if (library == nullptr || library->open_count == 0) {
        return;
    }
    --library->open_count;
    call_optional(library, library_lvo::CLOSE, 0);
}
