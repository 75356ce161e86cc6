// A tool that records what its terminal sends it, in raw mode, for a test
// that compares terminals. Run as `terminal_recorder FOLDER`: it writes the
// terminal's size to FOLDER/size ("rows columns xpixels ypixels"), then for
// n = 1, 2, ... waits for the file FOLDER/go.n, writes that file's bytes to
// the terminal (the modes a case asks for), and once the terminal has
// answered a status request after them (so it has read them), creates
// FOLDER/ready.n and appends what the terminal sends to FOLDER/got.n until
// FOLDER/go.n+1 appears. FOLDER/stop ends it. It reads and writes
// /dev/tty, whatever its standard input is. `terminal_recorder FOLDER size`
// writes the size and ends.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

bool exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

std::string contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void append(const std::string& path, const char* bytes, std::size_t length)
{
    std::ofstream file(path, std::ios::binary | std::ios::app);
    file.write(bytes, static_cast<std::streamsize>(length));
}

// Asks the terminal for its status and reads up to its answer.
bool status_answered(int tty)
{
    constexpr char request[] = "\x1B[5n";
    if (write(tty, request, sizeof request - 1) < 0) {
        return false;
    }
    std::string got;
    while (got.find("\x1B[0n") == std::string::npos) {
        pollfd input = {tty, POLLIN, 0};
        char byte = 0;
        if (poll(&input, 1, 3000) <= 0 || read(tty, &byte, 1) != 1) {
            return false;
        }
        got += byte;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        return 2;
    }
    const std::string folder = argv[1];
    const bool size_only = argc == 3 && std::string(argv[2]) == "size";
    // The terminal itself: a console's tool may have another standard input.
    const int tty = open("/dev/tty", O_RDWR);
    if (tty < 0) {
        return 1;
    }
    termios raw = {};
    tcgetattr(tty, &raw);
    cfmakeraw(&raw);
    if (!size_only) {
        tcsetattr(tty, TCSANOW, &raw);
    }
    winsize size = {};
    ioctl(tty, TIOCGWINSZ, &size);
    {
        std::ofstream written(folder + "/size.part");
        written << size.ws_row << ' ' << size.ws_col << ' ' << size.ws_xpixel << ' ' << size.ws_ypixel << '\n';
    }
    rename((folder + "/size.part").c_str(), (folder + "/size").c_str());
    if (size_only) {
        return 0;
    }
    int round = 0;
    while (!exists(folder + "/stop")) {
        const std::string next = folder + "/go." + std::to_string(round + 1);
        if (exists(next)) {
            ++round;
            const std::string modes = contents(next);
            if (write(tty, modes.data(), modes.size()) < 0 || !status_answered(tty)) {
                return 1;
            }
            std::ofstream(folder + "/ready." + std::to_string(round)).close();
        }
        pollfd input = {tty, POLLIN, 0};
        if (poll(&input, 1, 20) > 0) {
            char bytes[256];
            const ssize_t got = read(tty, bytes, sizeof bytes);
            if (got <= 0) {
                return 0;
            }
            if (round > 0) {
                append(folder + "/got." + std::to_string(round), bytes, static_cast<std::size_t>(got));
            }
        }
    }
    return 0;
}
