// The program's entry, called by the start-up with the split command line.
#pragma once

namespace app {

// argv[0] is the command, the arguments follow; returns the exit status.
int main(int argc, char* argv[]);

}  // namespace app
