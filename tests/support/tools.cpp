/*
 * Runs other programs for the tests and reports how they ended. The run_tool functions differ in
 * where the output goes: each opens its descriptors, hands them to start, closes its own copies
 * and turns the process id into a status with status_of. The xdotool helpers only build argument
 * lists and go through run_tool, so they block until xdotool has ended.
 */
#include "tests/support/tools.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

// Our environment with DISPLAY replaced by `display` (kept when empty).
std::vector<std::string> environment_for(const std::string& display)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // The comparison takes in the `=`, so a variable whose name merely begins with DISPLAY is
        // kept. The old entry has to go, as a lookup in a list with two would usually find the
        // first.
        if (display.empty() || std::strncmp(*entry, "DISPLAY=", 8) != 0) {
            entries.emplace_back(*entry);
        }
    }
    if (!display.empty()) {
        entries.push_back("DISPLAY=" + display);
    }
    return entries;
}

// The pointers lead into `texts`, which must outlive them and stay unchanged until the spawn is
// done. The null at the end is how argv and envp are terminated.
std::vector<char*> pointers_to(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

int status_of(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    // Without WUNTRACED, waitpid reports only an exit or a death by signal, so the second branch
    // has a signal to read: a kill by signal 9 gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Starts `words` with standard output on `out` and errors on `errors`, or
// on ours where that is -1.
pid_t start(const Words& words, const std::string& display, int out, int errors)
{
    if (words.empty()) {
        return -1;
    }
    Words argument_texts = words;
    std::vector<char*> argv = pointers_to(argument_texts);
    std::vector<std::string> environment_texts = environment_for(display);
    std::vector<char*> envp = pointers_to(environment_texts);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    if (errors >= 0) {
        posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
    }
    pid_t pid = -1;
    const int failure = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failure == 0 ? pid : -1;
}

}

int run_tool(const Words& words, const std::string& display)
{
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) {
        return -1;
    }
    const pid_t pid = start(words, display, null, -1);
    close(null);
    return pid < 0 ? -1 : status_of(pid);
}

// Nothing is started unless both files open, though the one that did open has already been created
// or emptied.
int run_tool_into(const Words& words, const std::string& output_path, const std::string& errors_path)
{
    const int out = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int errors = open(errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = out >= 0 && errors >= 0 ? start(words, {}, out, errors) : -1;
    for (const int file : {out, errors}) {
        if (file >= 0) {
            close(file);
        }
    }
    return pid < 0 ? -1 : status_of(pid);
}

int run_tool_output(const Words& words, std::string& output, const std::string& display)
{
    output.clear();
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return -1;
    }
    const pid_t pid = start(words, display, ends[1], ends[1]);
    // While our copy of the write end is open, read would never report the end of the output.
    // Reading also comes before waiting: a tool that fills the pipe blocks until it is emptied,
    // and would never exit.
    close(ends[1]);
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(ends[0], buffer, sizeof buffer);
        if (got > 0) {
            output.append(buffer, static_cast<size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(ends[0]);
    return pid < 0 ? -1 : status_of(pid);
}

int xdotool(const std::string& display, const Words& arguments)
{
    Words words{"xdotool"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return run_tool(words, display);
}

int xdotool_keys(const std::string& display, int delay_ms, const std::string& names)
{
    Words arguments{"key", "--delay", std::to_string(delay_ms)};
    size_t from = 0;
    while (from < names.size()) {
        const size_t space = names.find(' ', from);
        // For "alt+t  Return" with two spaces, the words end at 5, 6 and 13; the second is empty
        // and skipped. Using the size in place of npos matters, since npos + 1 wraps to 0 and the
        // loop would start over.
        const size_t end = space == std::string::npos ? names.size() : space;
        if (end > from) {
            arguments.push_back(names.substr(from, end - from));
        }
        from = end + 1;
    }
    return xdotool(display, arguments);
}

int xdotool_type(const std::string& display, int delay_ms, const std::string& text)
{
    // xdotool reads its text in the locale's character set; the tests' texts
    // are UTF-8 whatever locale the suite runs in (none set, say).
    return run_tool({"env", "LC_ALL=C.UTF-8", "xdotool", "type", "--delay", std::to_string(delay_ms), text}, display);
}

int xdotool_click(const std::string& display, unsigned long window, int x, int y, int button)
{
    return xdotool(display, {"mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y),
                             "click", std::to_string(button)});
}
