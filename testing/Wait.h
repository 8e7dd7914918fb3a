#ifndef WAIT_H
#define WAIT_H

#include <functional>

// Runs the events that have come, such as D-Bus replies and signals, and
// polls cond, every millisecond until it holds or timeoutMs have passed.
bool waitUntil(const std::function<bool()> &cond, int timeoutMs);

#endif
