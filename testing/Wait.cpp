#include "Wait.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

// As QTest::qWaitFor, but polling every millisecond: the events that have
// come, then a short sleep.
bool waitUntil(const std::function<bool()> &cond, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        QCoreApplication::processEvents();
        if (cond())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
