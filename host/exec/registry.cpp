#include "host/exec/registry.h"

#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "host/exec/elf_check.h"
#include "host/report.h"

#ifndef KESTRILON_INSTALLED_LIBRARY_FOLDER
#define KESTRILON_INSTALLED_LIBRARY_FOLDER "../lib/KestrilonGUI"
#endif

namespace {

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
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // A result that fills the buffer may be cut short, and a shortened
    // path could name another folder: no folder rather than a wrong one.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) {
        report(std::string("the program's own folder cannot be read (")
               + (length < 0 ? std::strerror(errno) : "path too long") + ")");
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

// The stack that loading a library and opening the window take, with room
// to spare: the loader, FLTK, Xlib, Xft and fontconfig on the main thread,
// and fontconfig on the font thread, whose stack the same limit sets. Below
// about 96 KiB the loader or the window's opening crashes.
constexpr rlim_t STACK_LEAST = 256 * 1024;

// Why the stack limit is too small; empty when it is not.
std::string stack_too_small()
{
    rlimit limit = {};
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= STACK_LEAST) {
        return {};
    }
    return "the stack limit (ulimit -s) is " + std::to_string(limit.rlim_cur / 1024) + " KiB, and loading it takes "
           + std::to_string(STACK_LEAST / 1024) + " KiB";
}

// The file that holds the library `name`, or the reason there is none
// that can be loaded. A file that is there but fails is the answer: a
// library in the installed folder never stands in for a broken one next to
// the program.
Library* load_from_folders(const char* name, std::string& failure)
{
    // First, before the folder's path and the file's headers take their
    // buffers on the stack, which would leave too small a stack no room to say so.
    if (const std::string small = stack_too_small(); !small.empty()) {
        failure = std::string(name) + " cannot be loaded: " + small;
        return nullptr;
    }
    if (!is_plain_name(name)) {
        failure = std::string(name) + ": not a library name";
        return nullptr;
    }
    const std::string folder = program_folder();
    if (folder.empty()) {
        failure = std::string(name) + ": the program's own folder cannot be learnt";
        return nullptr;
    }
    const std::string candidates[] = {
        folder + "/" + name,
        folder + "/" KESTRILON_INSTALLED_LIBRARY_FOLDER "/" + name,
    };
    for (const std::string& path : candidates) {
        struct stat info = {};
        if (stat(path.c_str(), &info) != 0 && errno == ENOENT) {
            continue;
        }
        if (const char* bad_file = check_shared_object(path.c_str())) {
            failure = path + " cannot be loaded: " + bad_file;
            return nullptr;
        }
        // Functions are bound as they are first called: a library and those
        // it brings are mostly never called in one run.
        void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* error = dlerror();
            failure = path + " cannot be loaded: " + (error != nullptr ? error : "the loader gave no reason");
            return nullptr;
        }
        auto entry = reinterpret_cast<HostLibraryEntry>(dlsym(handle, HOST_LIBRARY_ENTRY_NAME));
        Library* library = entry != nullptr ? entry() : nullptr;
        if (library != nullptr && std::strcmp(library->name, name) == 0) {
            library_registry().loaded.push_back(library);
            library_registry().loaded_paths.push_back(path);
            return library;
        }
        dlclose(handle);
        if (entry != nullptr && library == nullptr) {
            // The entry has said why itself (a front whose FLTK part cannot be loaded).
            failure = path + " cannot be set up";
        } else {
            failure = path + " cannot be loaded: it holds no " + name;
        }
        return nullptr;
    }
    failure = std::string(name) + ": not found next to the program (in " + folder + ") nor in " + folder
              + "/" KESTRILON_INSTALLED_LIBRARY_FOLDER;
    return nullptr;
}

Library* find_library(const char* name)
{
    LibraryRegistry& r = library_registry();
    if (Library* library = find_by_name(r.added, name)) {
        return library;
    }
    if (Library* library = find_by_name(r.residents, name)) {
        return library;
    }
    if (Library* library = find_by_name(r.loaded, name)) {
        return library;
    }
    return load_from_folders(name, r.failure);
}

// Makes the call to a library's optional OPEN or CLOSE vector; a library without it accepts.
Register call_optional(Library* library, OsCall call)
{
    const LibraryVector* vector = find_vector(*library, call.offset);
    return vector != nullptr ? vector->function(call) : 1;
}

}  // namespace

void add_library(Library* library)
{
    auto& added = library_registry().added;
    added.insert(added.begin(), library);
}

void remove_library(Library* library)
{
    auto& added = library_registry().added;
    added.erase(std::remove(added.begin(), added.end(), library), added.end());
}

void add_resident_library(Library* library)
{
    library_registry().residents.push_back(library);
}

Library* open_library(const char* name, std::uint32_t version)
{
    if (name == nullptr) {
        return nullptr;
    }
    std::string& failure = library_registry().failure;
    failure.clear();
    Library* library = find_library(name);
    if (library == nullptr) {
        return nullptr;
    }
    if (library->version < version) {
        const LibraryRegistry& r = library_registry();
        const auto loaded = std::find(r.loaded.begin(), r.loaded.end(), library);
        failure = (loaded != r.loaded.end() ? r.loaded_paths[static_cast<std::size_t>(loaded - r.loaded.begin())]
                                            : std::string(name))
                  + " is version " + std::to_string(library->version) + "; version "
                  + std::to_string(version) + " or later is needed";
        return nullptr;
    }
    if (call_optional(library, operation_call(library, library_lvo::OPEN, {version})) == 0) {
        failure = std::string(name) + " refused to open";
        return nullptr;
    }
    ++library->open_count;
    return library;
}

const std::string& library_failure()
{
    return library_registry().failure;
}

void close_library(Library* library)
{
    if (library == nullptr || library->open_count == 0) {
        return;
    }
    --library->open_count;
    call_optional(library, operation_call(library, library_lvo::CLOSE));
}
