#include "StreamMetadata.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>

#include "UnixSocket.h"

#include <unistd.h>

namespace {
// Room for the pointer's bitmap too, which comes with the place whether
// asked for or not: mutter offers up to 384 by 384.
constexpr int cursorMetaSize(int side)
{
    return int(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap)) + side * side * 4;
}

}

StreamMetadata::StreamMetadata() = default;

StreamMetadata::~StreamMetadata()
{
    if (!loop)
        return;
    pw_thread_loop_lock(loop);
    if (stream)
        pw_stream_destroy(stream);
    if (core)
        pw_core_disconnect(core);
    pw_thread_loop_unlock(loop);
    pw_thread_loop_stop(loop);
    if (context)
        pw_context_destroy(context);
    pw_thread_loop_destroy(loop);
}

const pw_stream_events *StreamMetadata::events()
{
    static const pw_stream_events made = [] {
        pw_stream_events all = {};
        all.version = PW_VERSION_STREAM_EVENTS;
        all.param_changed = formatChanged;
        all.process = bufferCame;
        return all;
    }();
    return &made;
}

bool StreamMetadata::start(const std::string &runtimeDir, unsigned node)
{
    pw_init(nullptr, nullptr);
    // The server's socket, connected: given as a descriptor, it is found the
    // same on every libpipewire, whatever each makes of a remote's name.
    const int fd = connectUnixSocket(runtimeDir + "/pipewire-0");
    if (fd < 0)
        return false;
    loop = pw_thread_loop_new("stream metadata", nullptr);
    if (!loop || pw_thread_loop_start(loop) != 0) {
        close(fd);
        return false;
    }
    pw_thread_loop_lock(loop);
    context = pw_context_new(pw_thread_loop_get_loop(loop), nullptr, 0);
    // The core owns the descriptor from here on.
    core = context ? pw_context_connect_fd(context, fd, nullptr, 0) : nullptr;
    if (!core) {
        if (!context)
            close(fd);
        pw_thread_loop_unlock(loop);
        return false;
    }
    stream = pw_stream_new(core, "gltriangle tests",
                           pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                             "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    listener = std::make_unique<spa_hook>();
    pw_stream_add_listener(stream, listener.get(), events(), this);

    // Any size: a window's cast is its monitor's. At most ten a second, as
    // the screen's own cast, for mutter paints each one.
    uint8_t room[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(room, sizeof room);
    spa_rectangle size = SPA_RECTANGLE(1920, 1200), least = SPA_RECTANGLE(1, 1),
                  most = SPA_RECTANGLE(16384, 16384);
    spa_fraction none = SPA_FRACTION(0, 1), ten = SPA_FRACTION(10, 1);
    const spa_pod *formats[] = {static_cast<const spa_pod *>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
        SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(3, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                               SPA_VIDEO_FORMAT_BGRA),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&size, &least, &most),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&none), SPA_FORMAT_VIDEO_maxFramerate,
        SPA_POD_CHOICE_RANGE_Fraction(&ten, &none, &ten)))};
    const int connected = pw_stream_connect(stream, PW_DIRECTION_INPUT, node,
                                            PW_STREAM_FLAG_AUTOCONNECT, formats, 1);
    pw_thread_loop_unlock(loop);
    return connected == 0;
}

// Once the format is agreed: the buffers in shared memory, with room for
// the crop and the pointer.
void StreamMetadata::formatChanged(void *self, uint32_t id, const spa_pod *format)
{
    if (!format || id != SPA_PARAM_Format)
        return;
    uint8_t room[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(room, sizeof room);
    const spa_pod *params[] = {
        static_cast<const spa_pod *>(
            spa_pod_builder_add_object(&builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta,
                                       SPA_PARAM_META_type, SPA_POD_Id(SPA_META_VideoCrop),
                                       SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_region)))),
        static_cast<const spa_pod *>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
            SPA_POD_Id(SPA_META_Cursor), SPA_PARAM_META_size,
            SPA_POD_CHOICE_RANGE_Int(cursorMetaSize(64), cursorMetaSize(1), cursorMetaSize(1024)))),
        static_cast<const spa_pod *>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
            SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))))};
    pw_stream_update_params(static_cast<StreamMetadata *>(self)->stream, params, 3);
}

// A buffer with no picture (its chunk empty) tells the pointer alone.
void StreamMetadata::bufferCame(void *self)
{
    auto *reader = static_cast<StreamMetadata *>(self);
    pw_buffer *buffer = pw_stream_dequeue_buffer(reader->stream);
    if (!buffer)
        return;
    spa_buffer *held = buffer->buffer;
    const auto *crop = static_cast<const spa_meta_region *>(
        spa_buffer_find_meta_data(held, SPA_META_VideoCrop, sizeof(spa_meta_region)));
    const auto *pointer = static_cast<const spa_meta_cursor *>(
        spa_buffer_find_meta_data(held, SPA_META_Cursor, sizeof(spa_meta_cursor)));
    const bool picture = held->n_datas > 0 && held->datas[0].chunk->size > 0;
    {
        std::lock_guard<std::mutex> guard(reader->lock);
        Reading &last = reader->last;
        ++last.buffers;
        if (picture) {
            ++last.pictures;
            if (crop) {
                last.cropWidth = int(crop->region.size.width);
                last.cropHeight = int(crop->region.size.height);
            }
        }
        if (pointer) {
            // Id 0: the pointer is not over the picture.
            last.pointerOver = pointer->id != 0;
            last.pointerX = pointer->position.x;
            last.pointerY = pointer->position.y;
            last.pointerCame = std::chrono::steady_clock::now();
        }
    }
    pw_stream_queue_buffer(reader->stream, buffer);
}

StreamMetadata::Reading StreamMetadata::newest() const
{
    std::lock_guard<std::mutex> guard(lock);
    return last;
}
