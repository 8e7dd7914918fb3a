#include "Desktops.h"

#include "GnomeDesktop.h"
#ifdef GLTRIANGLE_KDE
#include "KdeDesktop.h"
#endif
#include "SwayDesktop.h"
#include "XDesktop.h"

#include <functional>
#include <utility>

namespace {
using Maker = std::function<std::unique_ptr<Desktop>()>;

// Every desktop the scenarios run on, by the name a test entry gives.
const std::vector<std::pair<std::string, Maker>> &desktops()
{
    static const std::vector<std::pair<std::string, Maker>> all = {
        {"x11-depth24",
         [] {
             return std::make_unique<XDesktop>(XDesktop::Options{24, true, 1});
         }},
        {"x11-depth16",
         [] {
             return std::make_unique<XDesktop>(XDesktop::Options{16, true, 1});
         }},
        {"x11-depth30",
         [] {
             return std::make_unique<XDesktop>(XDesktop::Options{30, true, 1});
         }},
        {"x11-scale2",
         [] {
             return std::make_unique<XDesktop>(XDesktop::Options{24, true, 2});
         }},
        // Fractional scales, where the toolkit's buffer is the window's size
        // times the scale rounded.
        {"x11-scale1.25",
         [] {
             return std::make_unique<XDesktop>(XDesktop::Options{24, true, 1.25});
         }},
        {"x11-scale1.5",
         [] {
             return std::make_unique<XDesktop>(XDesktop::Options{24, true, 1.5});
         }},
        {"x11-no-wm",
         [] {
             return std::make_unique<XDesktop>(XDesktop::Options{24, false, 1});
         }},
        {"wayland", [] { return std::make_unique<SwayDesktop>(SwayDesktop::Platform::Wayland); }},
        {"xwayland", [] { return std::make_unique<SwayDesktop>(SwayDesktop::Platform::Xwayland); }},
        // The output at a fractional scale, which the toolkit draws at
        // through the compositor's fractional-scale protocol where it has it.
        {"wayland-scale1.25",
         [] { return std::make_unique<SwayDesktop>(SwayDesktop::Platform::Wayland, 1.25); }},
        {"wayland-scale1.5",
         [] { return std::make_unique<SwayDesktop>(SwayDesktop::Platform::Wayland, 1.5); }},
        {"gnome-wayland",
         [] { return std::make_unique<GnomeDesktop>(GnomeDesktop::Platform::Wayland); }},
        {"gnome-xwayland",
         [] { return std::make_unique<GnomeDesktop>(GnomeDesktop::Platform::Xwayland); }},
        {"gnome-wayland-scale1.25",
         [] { return std::make_unique<GnomeDesktop>(GnomeDesktop::Platform::Wayland, 1.25); }},
#ifdef GLTRIANGLE_KDE
        {"kde-wayland", [] { return std::make_unique<KdeDesktop>(KdeDesktop::Platform::Wayland); }},
        {"kde-xwayland",
         [] { return std::make_unique<KdeDesktop>(KdeDesktop::Platform::Xwayland); }},
        {"kde-wayland-scale1.25",
         [] { return std::make_unique<KdeDesktop>(KdeDesktop::Platform::Wayland, 1.25); }},
#endif
    };
    return all;
}
}

std::unique_ptr<Desktop> makeDesktop(const std::string &name)
{
    for (const auto &[known, make] : desktops()) {
        if (known == name)
            return make();
    }
    return nullptr;
}

std::vector<std::string> desktopNames()
{
    std::vector<std::string> names;
    for (const auto &desktop : desktops())
        names.push_back(desktop.first);
    return names;
}
