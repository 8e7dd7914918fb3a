#ifndef UNIXSOCKET_H
#define UNIXSOCKET_H

#include <string>

// A stream socket connected to the Unix socket at path, closed on exec; -1
// with errno set by the call that failed.
int connectUnixSocket(const std::string &path);

#endif
