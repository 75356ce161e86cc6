// A dos.library for tests: records each line handed to Execute, with its handles.
#pragma once

#include <string>
#include <vector>

#include "platform/dos.h"
#include "tests/support/recording_library.h"

struct ExecutedLine {
    std::string line;
    Register input;
    Register output;
};

class RecordingDos {
public:
    RecordingDos();
    ~RecordingDos();
    std::vector<std::string> lines() const;
    std::vector<ExecutedLine> executed;

private:
    RecordingLibrary library_;
    Library* previous_;
};
