// Preloaded into the program by a display-death case: a compositor that
// keeps every buffer the program's OpenGL hands it, as one may keep a
// window's earlier frames while it resizes. Mesa's Wayland swap then runs
// out of buffers and waits for one to come back; that is where the case
// kills the compositor. Mesa's buffers are those whose listener is Mesa's
// own; the toolkit's keep theirs.
#include <dlfcn.h>
#include <wayland-client-core.h>

#include <cstring>

static void keep(void *, wl_proxy *) { }
static void (*const keeping[])(void) = {reinterpret_cast<void (*)(void)>(keep)};

extern "C" int wl_proxy_add_listener(wl_proxy *proxy, void (**implementation)(void), void *data)
{
    using Add = int (*)(wl_proxy *, void (**)(void), void *);
    static const auto add = reinterpret_cast<Add>(dlsym(RTLD_NEXT, "wl_proxy_add_listener"));
    Dl_info listener;
    if (std::strcmp(wl_proxy_get_class(proxy), "wl_buffer") == 0
        && dladdr(reinterpret_cast<void *>(implementation), &listener) && listener.dli_fname
        && std::strstr(listener.dli_fname, "libEGL_mesa"))
        implementation = const_cast<void (**)(void)>(keeping);
    return add(proxy, implementation, data);
}
