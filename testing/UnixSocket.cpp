/*
 * Opens a client connection to a Unix socket by its path; the descriptor handed back is the
 * caller's to close.
 */
#include "UnixSocket.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int connectUnixSocket(const std::string &path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The path must leave room for the terminating zero, which the zeroed address supplies.
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    path.copy(address.sun_path, path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        // close() may change errno, so connect()'s error is kept across it.
        const int failed = errno;
        close(fd);
        errno = failed;
        return -1;
    }
    return fd;
}
