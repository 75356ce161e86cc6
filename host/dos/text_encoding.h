// The program's texts are ISO-8859-1; the host's file names, argument
// vectors and window texts are UTF-8.
#pragma once

#include <string>
#include <string_view>

std::string latin1_to_utf8(std::string_view latin1);
