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
    // With a log, each line is also noted there as "execute LINE".
    explicit RecordingDos(std::vector<std::string>* log = nullptr);
    ~RecordingDos();
    std::vector<std::string> lines() const;
    std::vector<ExecutedLine> executed;

private:
    RecordingLibrary library_;
    Library* previous_;
};
