#include "host/startup/standard_output.h"

#include "host/report.h"

#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

iconv_t to_terminal = reinterpret_cast<iconv_t>(-1);
int write_error = 0;   // the first failure of a write to the terminal

// The character set of the user's locale, the program's own locale left as it was.
std::string locale_character_set()
{
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string previous = current != nullptr ? current : "C";
    std::string set;
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        set = nl_langinfo(CODESET);
    }
    std::setlocale(LC_CTYPE, previous.c_str());
    return set;
}

bool write_all(const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(STDOUT_FILENO, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The stream's write, which keeps the reason of a failure for the end.
ssize_t write_unchanged(void*, const char* data, std::size_t size)
{
    if (!write_all(data, size)) {
        write_error = errno;
        return -1;
    }
    return static_cast<ssize_t>(size);
}

// The terminal's: every ISO-8859-1 byte has a character, so only a
// character the terminal's set lacks is left as it is.
ssize_t write_converted(void*, const char* data, std::size_t size)
{
    char* in = const_cast<char*>(data);
    std::size_t in_left = size;
    while (in_left > 0) {
        char converted[1024];
        char* out = converted;
        std::size_t out_left = sizeof converted;
        const std::size_t result = iconv(to_terminal, &in, &in_left, &out, &out_left);
        const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
        if (!write_all(converted, sizeof converted - out_left)) {
            write_error = errno;
            return -1;
        }
        if (error == EILSEQ) {
            if (!write_all(in, 1)) {
                write_error = errno;
                return -1;
            }
            ++in;
            --in_left;
        } else if (error != 0 && error != E2BIG) {
            break;
        }
    }
    return static_cast<ssize_t>(size);
}

}  // namespace

// Standard output becomes a stream of our own over descriptor 1 either way,
// so that the reason of a failed write is kept: the C library forgets it
// with the output it drops.
void set_up_standard_output()
{
    const bool terminal = isatty(STDOUT_FILENO) != 0;
    if (terminal) {
        const std::string set = locale_character_set();
        // ASCII, the "C" locale's set, has no better form for the bytes above 0x7F.
        if (!set.empty() && set != "ISO-8859-1" && set != "ANSI_X3.4-1968") {
            to_terminal = iconv_open(set.c_str(), "ISO-8859-1");
        }
    }
    cookie_io_functions_t functions = {};
    functions.write = to_terminal != reinterpret_cast<iconv_t>(-1) ? write_converted : write_unchanged;
    std::FILE* stream = fopencookie(nullptr, "w", functions);
    if (stream == nullptr) {
        return;
    }
    // As the C library buffers descriptor 1: by lines in a terminal, else in blocks.
    setvbuf(stream, nullptr, terminal ? _IOLBF : _IOFBF, BUFSIZ);
    stdout = stream;
}

bool finish_standard_output()
{
    const bool failed_before = std::ferror(stdout) != 0;
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && !failed_before) {
        return true;
    }
    const int error = write_error != 0 ? write_error : errno;
    report(std::string("standard output could not be written (")
           + (error != 0 ? std::strerror(error) : "an earlier write failed") + ")");
    return false;
}
