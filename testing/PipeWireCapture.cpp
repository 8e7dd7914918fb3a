#include "PipeWireCapture.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

PipeWireCapture::~PipeWireCapture()
{
    stopping = true;
    pipeline.kill();
    if (reader.joinable())
        reader.join();
}

bool PipeWireCapture::start(const std::string &runtimeDir, unsigned node, int width, int height)
{
    int frames[2];
    if (pipe2(frames, O_CLOEXEC) != 0)
        return false;
    frameBytes = size_t(width) * size_t(height) * 4;
    pipeline.setEnvironment("XDG_RUNTIME_DIR", runtimeDir);
    pipeline.setEnvironment("HOME", runtimeDir);
    pipeline.passDescriptor(frames[1]);
    // Each frame as it is, 4 bytes a pixel with no padding, written whole.
    // At most ten a second: mutter paints the whole screen again for each
    // frame it records, and at its full rate that took most of two cores
    // from the program and the input it is sent.
    const bool started = pipeline.start(
        {"/usr/bin/gst-launch-1.0", "-q", "pipewiresrc", "path=" + std::to_string(node),
         "always-copy=true", "!", "video/x-raw,max-framerate=10/1", "!", "videoconvert", "!",
         "video/x-raw,format=BGRx,width=" + std::to_string(width)
             + ",height=" + std::to_string(height),
         "!", "fdsink", "fd=" + std::to_string(frames[1]), "sync=false"});
    close(frames[1]);
    if (!started) {
        close(frames[0]);
        return false;
    }
    reader = std::thread([this, fd = frames[0]] { readFrames(fd); });
    return true;
}

void PipeWireCapture::readFrames(int fd)
{
    std::vector<unsigned char> bytes(frameBytes);
    size_t filled = 0;
    while (!stopping) {
        pollfd wait = {fd, POLLIN, 0};
        if (poll(&wait, 1, 100) != 1)
            continue;
        const ssize_t n = ::read(fd, bytes.data() + filled, frameBytes - filled);
        if (n <= 0)
            break;
        filled += size_t(n);
        if (filled < frameBytes)
            continue;
        filled = 0;
        std::vector<uint32_t> pixels(frameBytes / 4);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i]
                = uint32_t(bytes[4 * i + 2]) << 16 | uint32_t(bytes[4 * i + 1]) << 8 | bytes[4 * i];
        std::lock_guard<std::mutex> guard(lock);
        last.pixels.swap(pixels);
        last.number = ++count;
        last.came = std::chrono::steady_clock::now();
    }
    close(fd);
}

PipeWireCapture::Frame PipeWireCapture::newest() const
{
    std::lock_guard<std::mutex> guard(lock);
    return last;
}
