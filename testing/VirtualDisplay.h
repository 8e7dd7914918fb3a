#ifndef VIRTUALDISPLAY_H
#define VIRTUALDISPLAY_H

#include "Program.h"

#include <QtGlobal>

#include <string>

// A private Xvfb on a free display number, with a window manager on it when
// asked; both end with the object.
class VirtualDisplay
{
public:
    enum class Manager { None, Openbox };

    explicit VirtualDisplay(Manager manager, const std::string &screen = "2560x1600x24");
    ~VirtualDisplay();
    Q_DISABLE_COPY(VirtualDisplay)

    // ":N", or empty when the display could not be started.
    const std::string &name() const { return display; }
    // Ends the X server under whatever runs on it.
    void killServer();

private:
    static void removeLeftSocket(const std::string &path);

    Program server;
    Program manager;
    std::string display;
};

#endif
