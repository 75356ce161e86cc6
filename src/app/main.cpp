/*
 * Prints the version report when the sole argument starts with '?', otherwise runs the window.
 */
#include "app/main.h"

#include "app/version.h"
#include "platform/startup.h"
#include "ui/window.h"

namespace app {

int main(int argc, char* argv[])
{
    if (argc == 2 && argv[1][0] == '?') {
        print_version_report();
        return EXIT_NORMAL;
    }
    return run_gui();
}

}  // namespace app
