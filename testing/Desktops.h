#ifndef DESKTOPS_H
#define DESKTOPS_H

#include "Desktop.h"

#include <memory>
#include <string>
#include <vector>

// The desktop of that name, such as "x11-depth16" or "wayland", started; see
// desktopNames(). Null for an unknown name.
std::unique_ptr<Desktop> makeDesktop(const std::string &name);
std::vector<std::string> desktopNames();

#endif
