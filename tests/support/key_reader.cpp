// A stand-in for a full-screen program: puts its terminal in raw mode, as
// an editor does, and appends every byte it reads there to a file, so that
// a test can compare what two terminals send for the same keys.
//
//   key_reader BYTES [MODES]
//
// MODES, when given, is written to the terminal once it is raw: the modes a
// program asks for (application cursor keys, keypad). BYTES is created then;
// BYTES.size holds "rows columns". The reader ends, restoring the terminal,
// once BYTES.end exists.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

constexpr int LOOK_MS = 20;

bool write_all(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, static_cast<std::size_t>(size));
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool write_size(int terminal, const std::string& path)
{
    winsize size = {};
    if (ioctl(terminal, TIOCGWINSZ, &size) != 0) {
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        return false;
    }
    std::fprintf(file, "%d %d\n", size.ws_row, size.ws_col);
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: key_reader BYTES [MODES]\n");
        return 2;
    }
    const std::string bytes_path = argv[1];
    const int terminal = open("/dev/tty", O_RDWR | O_CLOEXEC);
    termios before = {};
    if (terminal < 0 || tcgetattr(terminal, &before) != 0) {
        std::perror("key_reader: /dev/tty");
        return 1;
    }
    termios raw = before;
    cfmakeraw(&raw);
    if (tcsetattr(terminal, TCSANOW, &raw) != 0 || !write_size(terminal, bytes_path + ".size")) {
        std::perror("key_reader: raw mode");
        return 1;
    }
    const std::string modes = argc == 3 ? argv[2] : "";
    if (!write_all(terminal, modes.data(), static_cast<ssize_t>(modes.size()))) {
        std::perror("key_reader: modes");
        return 1;
    }
    const int out = open(bytes_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (out < 0) {
        std::perror("key_reader: bytes file");
        return 1;
    }
    const std::string end_path = bytes_path + ".end";
    int status = 0;
    while (access(end_path.c_str(), F_OK) != 0) {
        pollfd ready{terminal, POLLIN, 0};
        if (poll(&ready, 1, LOOK_MS) <= 0) {
            continue;
        }
        char buffer[256];
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got <= 0 || !write_all(out, buffer, got)) {
            status = 1;
            break;
        }
    }
    tcsetattr(terminal, TCSANOW, &before);
    close(out);
    return status;
}
