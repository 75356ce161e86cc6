// Where OpenLibrary finds libraries: first those a test added, then the
// resident ones linked into the program, then shared objects in the program's
// own library folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/exec/library.h"

// The libraries known by name, kept in exec.library's base record.
struct LibraryRegistry {
    std::vector<Library*> added;      // newest first
    std::vector<Library*> residents;
    std::vector<Library*> loaded;     // shared objects stay loaded once opened
    std::vector<std::string> loaded_paths;   // the file of each in `loaded`
    std::string failure;              // why the last open_library failed
};
LibraryRegistry& library_registry();

// Adds `library` ahead of every other library of its name (tests put their own
// libraries behind a name this way). Removing it uncovers the next one.
void add_library(Library* library);
void remove_library(Library* library);

// Adds a library that is linked into the program.
void add_resident_library(Library* library);

// Loadable libraries are searched in the program file's own folder, then in its
// installed library folder relative to it; never in the current directory or a
// folder named by the environment.

// Null when the library is missing, too old, or its file cannot be loaded
// (checked against its ELF headers first); library_failure() then says why,
// naming the file.
Library* open_library(const char* name, std::uint32_t version);
const std::string& library_failure();
void close_library(Library* library);
