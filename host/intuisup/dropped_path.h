// What a drop on the file/dir field puts into it: the first entry of a
// file manager's text/uri-list, or the first line of plain text, with a
// file: URI made a local path.
#pragma once

#include <cstddef>
#include <string>

// The UTF-8 path from the dropped UTF-8 `text`; false when there is none, or
// it names another host, or the field (ISO-8859-1, `limit` characters)
// cannot hold it whole.
bool dropped_path(const std::string& text, std::size_t limit, std::string& path);
