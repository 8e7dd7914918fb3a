#include "SwayDesktop.h"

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
    return sway->client(program, platform == Platform::Wayland ? "wayland" : "xcb", argv);
}
