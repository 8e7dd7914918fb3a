#include "ReadExactly.h"

#include <poll.h>
#include <unistd.h>

bool readExactly(int fd, void *data, size_t size, int timeoutMs)
{
    auto *bytes = static_cast<char *>(data);
    while (size > 0) {
        pollfd wait = {fd, POLLIN, 0};
        if (poll(&wait, 1, timeoutMs) != 1)
            return false;
        const ssize_t n = read(fd, bytes, size);
        if (n <= 0)
            return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}
