#include "host/console/save_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The file that `path` stands for: the one a symbolic link leads to, when
// it leads to one, else `path` itself (also a dangling link, which the new
// file replaces).
std::string file_behind(const std::string& path)
{
    struct stat link = {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
        return path;
    }
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return path;
    }
    std::string target = resolved;
    std::free(resolved);
    return target;
}

std::string folder_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The permissions of a new file as open(2) would give them: 0666 less the umask.
mode_t new_file_mode()
{
    const mode_t mask = umask(022);
    umask(mask);
    return 0666 & ~mask;
}

// The new file's name while it is written: short, so that it fits beside
// a name of the longest length a folder takes, and hidden.
constexpr const char* PARTIAL_NAME = "/.KestrilonGUI-XXXXXX";

bool write_all(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// A write past the file size limit raises SIGXFSZ, which would end the
// program: it is held back while the text is written, so that the write
// fails with EFBIG instead, and the one the failure raised is taken away.
// One sent by another process meanwhile arrives once it is let through.
bool write_limited(int fd, const std::string& text)
{
    sigset_t limit;
    sigemptyset(&limit);
    sigaddset(&limit, SIGXFSZ);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &limit, &before);
    const bool written = write_all(fd, text);
    const int error = errno;
    if (!written && error == EFBIG && !sigismember(&before, SIGXFSZ)) {
        const timespec now = {0, 0};
        sigtimedwait(&limit, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return written;
}

}  // namespace

bool name_taken(const std::string& path)
{
    struct stat status = {};
    return lstat(path.c_str(), &status) == 0;
}

bool save_file(const std::string& path, const std::string& text, std::string& why)
{
    const std::string target = file_behind(path);
    struct stat old = {};
    const bool replacing = stat(target.c_str(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode)) {
        why = std::strerror(S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
        return false;
    }
    std::string partial = folder_of(target) + PARTIAL_NAME;
    std::vector<char> name(partial.begin(), partial.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    partial = name.data();
    const mode_t mode = replacing ? (old.st_mode & 07777) : new_file_mode();
    if (replacing) {
        // Kept where the program may (as root); a user's own file is theirs already.
        [[maybe_unused]] const int kept = fchown(fd, old.st_uid, old.st_gid);
    }
    bool saved = fchmod(fd, mode) == 0 && write_limited(fd, text) && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && saved) {
        saved = false;
        error = errno;
    }
    if (saved && rename(partial.c_str(), target.c_str()) != 0) {
        saved = false;
        error = errno;
    }
    if (!saved) {
        unlink(partial.c_str());
        why = std::strerror(error);
        return false;
    }
    // The rename itself on disk too, as far as the folder allows.
    const int folder = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}
