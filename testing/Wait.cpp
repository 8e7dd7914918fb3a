/*
 * Tests the condition before the deadline on each round, so it runs at least once even with a
 * timeout of zero.
 */
#include "Wait.h"

#include <chrono>
#include <thread>

bool waitUntil(const std::function<bool()> &cond, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
