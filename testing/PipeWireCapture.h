#ifndef PIPEWIRECAPTURE_H
#define PIPEWIRECAPTURE_H

#include "Program.h"

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The frames of a PipeWire video stream of the whole screen, read through
// GStreamer (pipewiresrc) as they come; the newest is kept. Ends with the
// object.
class PipeWireCapture
{
public:
    PipeWireCapture() = default;
    ~PipeWireCapture();
    Q_DISABLE_COPY(PipeWireCapture)

    // Reads node's frames of width by height from the PipeWire server whose
    // socket is in runtimeDir.
    bool start(const std::string &runtimeDir, unsigned node, int width, int height);
    // A frame, row by row, as 0xRRGGBB, which of the stream's it is,
    // counting from 1, and when it came.
    struct Frame
    {
        long number = 0;
        std::vector<uint32_t> pixels;
        std::chrono::steady_clock::time_point came;
    };

    // How many frames have come.
    long frames() const { return count; }
    // The newest frame; number 0 and no pixels before the first.
    Frame newest() const;

private:
    void readFrames(int fd);

    Program pipeline;
    std::thread reader;
    std::atomic<bool> stopping{false};
    std::atomic<long> count{0};
    mutable std::mutex lock;
    Frame last;
    size_t frameBytes = 0;
};

#endif
