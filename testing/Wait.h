#ifndef WAIT_H
#define WAIT_H

#include <functional>

// Polls cond every millisecond until it holds or timeoutMs have passed.
bool waitUntil(const std::function<bool()> &cond, int timeoutMs);

#endif
