#include "GoneDisplay.h"

#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// An abstract name is the path behind a leading NUL, without the path's own.
static bool bindSocket(int fd, const std::string &path, bool abstract)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t start = abstract ? 1 : 0;
    if (start + path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path + start, path.data(), path.size());
    const auto length
        = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + start + path.size() + !abstract);
    return bind(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0;
}

GoneDisplay::GoneDisplay()
{
    // Made here first, the folder must still let every server in, as the
    // servers make it.
    if (mkdir("/tmp/.X11-unix", 01777) == 0)
        chmod("/tmp/.X11-unix", 01777);
    // The numbers that servers try first, where a gone one does harm.
    for (int number = 0; number < 64 && display.empty(); ++number)
        hold(number);
}

GoneDisplay::~GoneDisplay()
{
    if (!socketFile.empty())
        unlink(socketFile.c_str());
    if (heldName >= 0)
        close(heldName);
}

bool GoneDisplay::hold(int number)
{
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    // A file there is another server's, alive or not.
    if (access(path.c_str(), F_OK) == 0)
        return false;
    const int name = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (name < 0 || !bindSocket(name, path, true)) {
        if (name >= 0)
            close(name);
        return false;
    }
    // Bound and closed, the file is as a killed server leaves it: a connect
    // to it is refused. Any user may try, as with a server's own.
    const int file = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool left = file >= 0 && bindSocket(file, path, false);
    if (file >= 0)
        close(file);
    if (!left) {
        close(name);
        return false;
    }
    chmod(path.c_str(), 0777);
    heldName = name;
    socketFile = path;
    display = ':' + std::to_string(number);
    return true;
}
