// Writing a file that may replace another: the text goes to a new file in
// the same folder, which takes the old one's name only once it is wholly on
// disk, so that a failure (a full disk, a lost permission) leaves the old
// file as it was.
#pragma once

#include <string>

// Whether `path` names anything, a dangling symbolic link included.
bool name_taken(const std::string& path);

// Writes `text` to `path`; false, with the reason in `why`, when it cannot
// be written whole, and then nothing is left of the attempt. A file that is
// replaced keeps its permissions; a symbolic link to a file keeps pointing
// at it, and the file it points at is the one replaced.
bool save_file(const std::string& path, const std::string& text, std::string& why);
