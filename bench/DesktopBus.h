#ifndef DESKTOPBUS_H
#define DESKTOPBUS_H

#include "Program.h"

#include <string>

class Desktop;

// A private session bus for the programs on a desktop, with the
// accessibility bus that a desktop runs already up, as a desktop session
// keeps them for its whole length. Ends with the object.
class DesktopBus
{
public:
    explicit DesktopBus(const Desktop &desktop);
    ~DesktopBus() { daemon.kill(); }

    // Empty when it could not be started.
    const std::string &address() const { return busAddress; }

private:
    Program daemon;
    std::string busAddress;
};

#endif
