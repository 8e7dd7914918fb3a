#ifndef FRAME_ANSWERS_H
#define FRAME_ANSWERS_H

// For the libraries preloaded into the program that change how the toolkit
// meets the compositor's answers to its frames: each puts a listener of its
// own in place of the toolkit's frame listener, in its wl_proxy_add_listener.
#include <dlfcn.h>
#include <wayland-client.h>

#include <cstring>

using Implementation = void (**)(void);
using FrameDone = void (*)(void *, wl_callback *, uint32_t);

// The toolkit's handler of a frame's answer, where implementation is the
// toolkit's frame listener; null for any other listener.
inline FrameDone toolkitsFrameDone(wl_proxy *proxy, Implementation implementation)
{
    Dl_info listener;
    if (std::strcmp(wl_proxy_get_class(proxy), "wl_callback") != 0
        || !dladdr(reinterpret_cast<void *>(implementation), &listener) || !listener.dli_sname
        || !std::strstr(listener.dli_sname, "QWaylandWindow16callbackListener"))
        return nullptr;
    return reinterpret_cast<const wl_callback_listener *>(implementation)->done;
}

inline Implementation implementationOf(const wl_callback_listener &listener)
{
    return reinterpret_cast<Implementation>(const_cast<wl_callback_listener *>(&listener));
}

// libwayland's own wl_proxy_add_listener.
inline int addListener(wl_proxy *proxy, Implementation implementation, void *data)
{
    using Add = int (*)(wl_proxy *, Implementation, void *);
    static const auto add = reinterpret_cast<Add>(dlsym(RTLD_NEXT, "wl_proxy_add_listener"));
    return add(proxy, implementation, data);
}

#endif
