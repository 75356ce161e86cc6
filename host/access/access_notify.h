// What the windows tell the accessibility bridge, the only calls the
// toolkit and the console make into it: a window appears or goes, a
// console's text grew. Everything else the bridge reads for itself. While no
// assistive tool is on, each returns at once.
#pragma once

struct ConsoleWindow;
struct HostWindow;

// The main window is on screen with its gadgets: the first time, the bridge
// looks for an assistive tool (after the first frame, so that it costs the
// window nothing).
void access_window_shown(HostWindow& window);
void access_window_closing(HostWindow& window);
void access_console_opened(ConsoleWindow& console);
void access_console_output(ConsoleWindow& console);
void access_console_closing(ConsoleWindow& console);
