#ifndef DESKTOPS_H
#define DESKTOPS_H

#include "Desktop.h"
#include "XDesktop.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The desktop of that name, such as "x11-depth16" or "wayland", started; see
// desktopNames(). Null for an unknown name.
std::unique_ptr<Desktop> makeDesktop(const std::string &name);
std::vector<std::string> desktopNames();
// The X11 desktop of that name, for the cases that need its server itself,
// its screen of that colour where no window is; null for another name.
std::unique_ptr<XDesktop> makeXDesktop(const std::string &name, uint32_t background = 0x000000);

#endif
