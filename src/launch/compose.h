// Composition of the scanner's command lines and their launch through the
// system's command runner.
#pragma once

#include <cstddef>
#include <cstdint>

#include "launch/options.h"

enum RunMode : std::int32_t {
    RUN_MODE_NOTHING = 0,
    RUN_MODE_SINGLE = 1,
    RUN_MODE_ALL_TESTS = 2,
};

constexpr std::size_t LINE_SIZE = 512;

// Builds and runs the lines of a single run, or of the all-tests run from
// options.category up to category 9. Changes the option state as it goes.
void compose_and_launch(OptionState& options, std::int32_t run_mode);

// Writes `directory` between double quotes into `out`, with the three
// characters that would end the word early escaped as the shell reads them:
// '"' as *", '*' as ** and a line feed as *N.
void quote_directory(char* out, std::size_t size, const char* directory);
