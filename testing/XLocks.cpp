#include "XLocks.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

// The number's lock file and socket.
static void removeXLock(int number)
{
    unlink(("/tmp/.X" + std::to_string(number) + "-lock").c_str());
    unlink(("/tmp/.X11-unix/X" + std::to_string(number)).c_str());
}

void removeXLocksOf(pid_t owner)
{
    if (owner <= 0 || ::kill(owner, 0) == 0 || errno != ESRCH)
        return;
    // The numbers that servers try before they give up.
    for (int number = 0; number < 64; ++number) {
        std::ifstream file("/tmp/.X" + std::to_string(number) + "-lock");
        long named = 0;
        if (file >> named && named == owner)
            removeXLock(number);
    }
}
