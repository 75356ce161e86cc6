// The program's version constants, its version tag and the version report.
#pragma once

constexpr int VERSION = 1;
constexpr int REVISION = 7;
constexpr int BUILD = 1;
constexpr const char* BUILD_DATE = "30.10.99";
constexpr const char* BUILD_TIME = "15:54:58";
constexpr const char* CPU_LABEL = "PPC";
constexpr const char* FPU_LABEL = "PowerUP";
constexpr const char* SHORT_VERSION = "V1.7.1";

// "$VER: " and the tag text, in the program file for the version command.
extern const char version_tag[];
// The tag without its "$VER: ".
const char* version_tag_text();

// Writes the 21-line version report to standard output, flushing after each piece.
void print_version_report();
