// The platform's start-up: sets up the standard streams and the break
// signal, opens dos.library, calls the program's main and, when it returns,
// closes dos.library and flushes the streams, where a pending break request
// makes the status 20 and output that could not be written the status 10.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "app/main.h"
#include "host/dos/dos_library.h"
#include "host/exec/registry.h"
#include "host/exec/signals.h"
#include "host/report.h"
#include "host/startup/standard_output.h"
#include "platform/dos.h"
#include "platform/startup.h"

namespace {

// The platform's RETURN_ERROR: the program did its work, but its output did
// not all reach standard output (a full disk, a closed pipe). The program
// itself tests none of its output calls.
constexpr int EXIT_OUTPUT_FAILED = 10;

// A standard stream that is not open is opened on /dev/null, the platform's NIL:.
bool open_standard_streams()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        const int opened = open("/dev/null", O_RDWR);
        if (opened != fd) {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (!open_standard_streams()) {
        return EXIT_NO_STREAM;
    }
    set_up_standard_output();
    if (!install_break_handler()) {
        report(with_reason("Ctrl-C cannot be caught") + ": it ends the program at once");
    }
    add_resident_library(dos_library());
    DOSBase = open_library(DOS_NAME, DOS_MIN_VERSION);
    if (DOSBase == nullptr) {
        return EXIT_BREAK;
    }
    int status = app::main(argc, argv);
    // Closing dos.library shows what failed in the launch and waits until it
    // has been read; the break request is looked for after that.
    close_library(DOSBase);
    const bool written = finish_standard_output();
    if (break_requested()) {
        status = EXIT_BREAK;
    } else if (!written && status == EXIT_NORMAL) {
        status = EXIT_OUTPUT_FAILED;
    }
    return status;
}
