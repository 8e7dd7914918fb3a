#ifndef STREAMMETADATA_H
#define STREAMMETADATA_H

#include <QtGlobal>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

struct pw_thread_loop;
struct pw_context;
struct pw_core;
struct pw_stream;
struct pw_stream_events;
struct spa_hook;

// What a PipeWire video stream's buffers carry beside their pixels, read
// through libpipewire as they come: the picture's crop, which a window's
// screen cast sets to the window's size, and the pointer's place in the
// picture. The pixels are not read. Ends with the object.
class StreamMetadata
{
public:
    StreamMetadata();
    ~StreamMetadata();
    Q_DISABLE_COPY(StreamMetadata)

    // Reads node's buffers from the PipeWire server whose socket is in
    // runtimeDir.
    bool start(const std::string &runtimeDir, unsigned node);

    struct Reading
    {
        // Buffers that came, and those of them that held a picture.
        long buffers = 0;
        long pictures = 0;
        // The newest picture's crop; 0 by 0 before the first.
        int cropWidth = 0, cropHeight = 0;
        // Whether the pointer is over the picture, and where, as the
        // newest buffer has it, and when that came.
        bool pointerOver = false;
        int pointerX = 0, pointerY = 0;
        std::chrono::steady_clock::time_point pointerCame;
    };
    Reading newest() const;

private:
    static const pw_stream_events *events();
    static void formatChanged(void *self, uint32_t id, const struct spa_pod *format);
    static void bufferCame(void *self);

    pw_thread_loop *loop = nullptr;
    pw_context *context = nullptr;
    pw_core *core = nullptr;
    pw_stream *stream = nullptr;
    std::unique_ptr<spa_hook> listener;
    mutable std::mutex lock;
    Reading last;
};

#endif
