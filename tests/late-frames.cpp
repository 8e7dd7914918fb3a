// Preloaded into the program by the late-frames cases: a compositor that
// answers each frame callback of the toolkit's windows late, as a loaded one
// does, GLTRIANGLE_LATE_FRAMES_MS after it sent it. The toolkit waits a set
// time for that answer before it counts the window as hidden. An answer
// comes on a thread of its own, which a window's teardown could meet: the
// cases kill the program.
#include "frame-answers.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>

static const int lateMs = [] {
    const char *ms = std::getenv("GLTRIANGLE_LATE_FRAMES_MS");
    return ms ? std::atoi(ms) : 0;
}();

static std::mutex lock;
// The frame callbacks whose answer has not yet reached the toolkit.
static std::set<wl_proxy *> unanswered;
static FrameDone toolkitsDone = nullptr;

static void answerLate(void *data, wl_callback *callback, uint32_t time)
{
    std::thread([=] {
        std::this_thread::sleep_for(std::chrono::milliseconds(lateMs));
        {
            const std::lock_guard<std::mutex> held(lock);
            // Destroyed meanwhile, with its window.
            if (!unanswered.erase(reinterpret_cast<wl_proxy *>(callback)))
                return;
        }
        toolkitsDone(data, callback, time);
    }).detach();
}

static const wl_callback_listener late = {answerLate};

extern "C" int wl_proxy_add_listener(wl_proxy *proxy, Implementation implementation, void *data)
{
    const FrameDone done = lateMs > 0 ? toolkitsFrameDone(proxy, implementation) : nullptr;
    if (done) {
        toolkitsDone = done;
        {
            const std::lock_guard<std::mutex> held(lock);
            unanswered.insert(proxy);
        }
        implementation = implementationOf(late);
    }
    return addListener(proxy, implementation, data);
}

extern "C" void wl_proxy_destroy(wl_proxy *proxy)
{
    using Destroy = void (*)(wl_proxy *);
    static const auto destroy = reinterpret_cast<Destroy>(dlsym(RTLD_NEXT, "wl_proxy_destroy"));
    {
        const std::lock_guard<std::mutex> held(lock);
        unanswered.erase(proxy);
    }
    destroy(proxy);
}
