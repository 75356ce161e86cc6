// A library for tests: put behind a name, it records every call the program
// makes through the gate, with its registers, and answers from a script.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/exec/library.h"

class RecordingLibrary {
public:
    // `offsets` are the vectors the library has; each records and calls `respond`.
    RecordingLibrary(const char* name, std::uint32_t version, std::vector<std::int32_t> offsets);
    ~RecordingLibrary();
    RecordingLibrary(const RecordingLibrary&) = delete;
    RecordingLibrary& operator=(const RecordingLibrary&) = delete;

    Library* base() { return &library_; }
    // Adds the library ahead of others of its name; the destructor removes it.
    void install();

    std::vector<OsCall> calls;
    std::function<Register(OsCall&)> respond;

private:
    static Register record(OsCall& call);
    std::string name_;
    std::vector<LibraryVector> vectors_;
    Library library_;
    bool installed_ = false;
};
