#include "host/dos/program_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The system's default command path when PATH is not set.
std::string default_path()
{
    const std::size_t size = confstr(_CS_PATH, nullptr, 0);
    if (size == 0) {
        return "/bin:/usr/bin";
    }
    std::string path(size, '\0');
    confstr(_CS_PATH, path.data(), size);
    path.resize(size - 1);
    return path;
}

}  // namespace

int run_error(const std::string& path)
{
    struct stat info = {};
    if (stat(path.c_str(), &info) != 0) {
        return errno;
    }
    if (!S_ISREG(info.st_mode)) {
        return EACCES;
    }
    return access(path.c_str(), X_OK) == 0 ? 0 : errno;
}

ProgramLookup find_program(const std::string& name)
{
    if (name.empty()) {
        return {{}, "the command has no name"};
    }
    if (name.find('/') != std::string::npos) {
        const int error = run_error(name);
        if (error != 0) {
            return {{}, name + ": " + std::strerror(error)};
        }
        return {name, {}};
    }
    const char* variable = std::getenv("PATH");
    const std::string search = variable != nullptr ? variable : default_path();
    std::string searched;   // the folders looked in, for the reason of a miss
    std::string skipped;
    int first_error = 0;   // a file that is there but cannot be run says more than "not found"
    std::string first_error_path;
    std::size_t start = 0;
    while (start <= search.size()) {
        std::size_t end = search.find(':', start);
        if (end == std::string::npos) {
            end = search.size();
        }
        const std::string folder = search.substr(start, end - start);
        start = end + 1;
        // Only absolute folders: an empty entry (the current directory, in
        // POSIX) or a relative one would run whatever lies where the program
        // happens to be started.
        if (folder.empty() || folder[0] != '/') {
            skipped += (skipped.empty() ? "\"" : ", \"") + folder + "\"";
            continue;
        }
        searched += (searched.empty() ? "" : ", ") + folder;
        const std::string candidate = folder + "/" + name;
        const int error = run_error(candidate);
        if (error == 0) {
            return {candidate, {}};
        }
        if (first_error == 0 && error != ENOENT && error != ENOTDIR) {
            first_error = error;
            first_error_path = candidate;
        }
    }
    if (first_error != 0) {
        return {{}, first_error_path + ": " + std::strerror(first_error)};
    }
    std::string reason = searched.empty() ? "not found: PATH names no absolute folder" : "not found in " + searched;
    if (!skipped.empty()) {
        reason += "; PATH's entries " + skipped + " were skipped (only absolute folders are searched)";
    }
    return {{}, reason};
}
