#include "SwayDesktop.h"

#include <chrono>
#include <thread>

SwayDesktop::SwayDesktop(Platform chosen)
    : platform(chosen)
    , sway(std::make_unique<SwayDisplay>("#0000ff"))
{ }

std::string SwayDesktop::name() const
{
    return platform == Platform::Wayland ? "headless sway, native Wayland"
                                         : "headless sway, Xwayland";
}

std::vector<std::string> SwayDesktop::client(Program &program,
                                             const std::vector<std::string> &argv) const
{
    // As a Wayland session's programs see it, for those that choose by it.
    if (platform == Platform::Wayland)
        program.setEnvironment("XDG_SESSION_TYPE", "wayland");
    return sway->client(program, platform == Platform::Wayland ? "wayland" : "xcb", argv);
}

// The compositor shows a window, and at a size, only once the program has
// committed a frame of that size.
bool SwayDesktop::showsFrameAt(long pid, int x, int y)
{
    const Rect inside = window(pid);
    return x >= 0 && y >= 0 && x < inside.width && y < inside.height;
}

void SwayDesktop::syncInput()
{
    std::this_thread::sleep_for(std::chrono::microseconds(100));
}
