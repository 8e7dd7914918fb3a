// Preloaded into the program by a display-death case: once the file that
// GLTRIANGLE_HOLD_BUFFERS_FROM names exists, a compositor that keeps every
// buffer the program's OpenGL hands it, as one may keep a resizing window's
// earlier frames. Mesa's Wayland swap then runs out of buffers and waits for
// one to come back, which is where the case kills the compositor. Mesa's
// buffers are those whose listener is Mesa's own; the toolkit's keep theirs.
#include <dlfcn.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdlib>
#include <cstring>

static void (*mesasRelease)(void *, wl_buffer *) = nullptr;

static void releaseUnlessHeld(void *data, wl_buffer *buffer)
{
    static const char *const from = std::getenv("GLTRIANGLE_HOLD_BUFFERS_FROM");
    if (from && access(from, F_OK) == 0)
        return;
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
