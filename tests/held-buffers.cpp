// Preloaded into the program by a display-death case: once the file that
// GLTRIANGLE_HOLD_BUFFERS_FROM names exists, a compositor that keeps every
// buffer the program's OpenGL hands it, as one may keep a resizing window's
// earlier frames. Mesa's Wayland swap then runs out of buffers and waits for
// one to come back, which is where the case kills the compositor. Mesa's
// buffers are those whose listener is Mesa's own; the toolkit's keep theirs.
// While the program waits for events with the buffers held, a file of the
// same name with "-waiting" after it says so: a wait that stays is Mesa's
// for a buffer, as nothing else waits long on a compositor that answers.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <wayland-client.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

static const char *const holdFrom = std::getenv("GLTRIANGLE_HOLD_BUFFERS_FROM");

static bool holding()
{
    return holdFrom && access(holdFrom, F_OK) == 0;
}

static void (*mesasRelease)(void *, wl_buffer *) = nullptr;

static void releaseUnlessHeld(void *data, wl_buffer *buffer)
{
    if (!holding())
        mesasRelease(data, buffer);
}

static const wl_buffer_listener releasing = {releaseUnlessHeld};

extern "C" int wl_proxy_add_listener(wl_proxy *proxy, void (**implementation)(void), void *data)
{
    using Add = int (*)(wl_proxy *, void (**)(void), void *);
    static const auto add = reinterpret_cast<Add>(dlsym(RTLD_NEXT, "wl_proxy_add_listener"));
    Dl_info listener;
    if (std::strcmp(wl_proxy_get_class(proxy), "wl_buffer") == 0
        && dladdr(reinterpret_cast<void *>(implementation), &listener) && listener.dli_fname
        && std::strstr(listener.dli_fname, "libEGL_mesa")) {
        mesasRelease = reinterpret_cast<const wl_buffer_listener *>(implementation)->release;
        implementation
            = reinterpret_cast<void (**)(void)>(const_cast<wl_buffer_listener *>(&releasing));
    }
    return add(proxy, implementation, data);
}

extern "C" int wl_display_dispatch_queue(wl_display *display, wl_event_queue *queue)
{
    using Dispatch = int (*)(wl_display *, wl_event_queue *);
    static const auto dispatch
        = reinterpret_cast<Dispatch>(dlsym(RTLD_NEXT, "wl_display_dispatch_queue"));
    if (!holding())
        return dispatch(display, queue);
    // The toolkit's threads may wait too: the file goes with the last wait.
    static std::atomic<int> waits{0};
    const std::string waiting = std::string(holdFrom) + "-waiting";
    if (waits++ == 0)
        close(open(waiting.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    const int dispatched = dispatch(display, queue);
    if (--waits == 0)
        unlink(waiting.c_str());
    return dispatched;
}
