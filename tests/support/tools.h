// Programs a test runs (xdotool, xprop, import, ldd, the program itself),
// started directly with their words as argv, never through a shell: a text
// with a quote, a space or a `$` reaches the program as one whole word.
#pragma once

#include <string>
#include <vector>

using Words = std::vector<std::string>;

// Runs words[0], found on PATH, with `words` as its argv, DISPLAY set to
// `display` when that is not empty, its standard output dropped and its
// errors on ours. Its exit status, 128 + the signal when it was killed, or -1
// when it could not be started.
int run_tool(const Words& words, const std::string& display = {});

// The same, its standard output and errors read into `output`.
int run_tool_output(const Words& words, std::string& output, const std::string& display = {});

// The same, its standard output and errors written to the files at these
// paths (created or emptied), DISPLAY as ours.
int run_tool_into(const Words& words, const std::string& output_path, const std::string& errors_path);

// xdotool on `display` with `arguments`, each one word of its own.
int xdotool(const std::string& display, const Words& arguments);

// xdotool's key presses: `names` is a list of key names ("alt+t Return"),
// parted at its spaces, pressed `delay_ms` apart.
int xdotool_keys(const std::string& display, int delay_ms, const std::string& names);

// xdotool types `text` as it is, `delay_ms` between characters.
int xdotool_type(const std::string& display, int delay_ms, const std::string& text);

// xdotool moves the pointer to x,y in `window` and clicks `button` there.
int xdotool_click(const std::string& display, unsigned long window, int x, int y, int button = 1);
