#include "XLocks.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

void removeXLocksOf(pid_t owner)
{
    if (owner <= 0 || ::kill(owner, 0) == 0 || errno != ESRCH)
        return;
    // The numbers that servers try before they give up.
    for (int number = 0; number < 64; ++number) {
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        std::ifstream file(lock);
        long named = 0;
        if (!(file >> named) || named != owner)
            continue;
        unlink(lock.c_str());
        unlink(("/tmp/.X11-unix/X" + std::to_string(number)).c_str());
    }
}
