#ifndef READEXACTLY_H
#define READEXACTLY_H

#include <cstddef>

// Reads size bytes from fd, such as a protocol's reply, each part within
// timeoutMs; false when fd ends or goes quiet first.
bool readExactly(int fd, void *data, size_t size, int timeoutMs);

#endif
