// Preloaded into the program by the close cases: a single core that is busy
// with other work, as the toolkit's Wayland threads meet it.
// - Each time one of the toolkit's Wayland reading threads is woken, it gets
//   its turn 20 ms later, while the thread that woke it runs on. The toolkit
//   waits on its conditions through pthread_cond_wait, which goes back to
//   the caller's check either way.
// - The thread that hands the toolkit the compositor's answer to a frame is
//   held 30 ms as it starts on the answer, after taking it off its queue,
//   as a core taken by other work holds a thread anywhere.
#include "frame-answers.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sys/prctl.h>

#include <cstring>
#include <ctime>

static void sleepMs(long ms)
{
    const timespec turn = {0, ms * 1000 * 1000};
    nanosleep(&turn, nullptr);
}

extern "C" int pthread_cond_wait(pthread_cond_t *cond, pthread_mutex_t *mutex)
{
    using Wait = int (*)(pthread_cond_t *, pthread_mutex_t *);
    static const auto wait = reinterpret_cast<Wait>(dlsym(RTLD_NEXT, "pthread_cond_wait"));
    const int result = wait(cond, mutex);
    char name[16] = {};
    prctl(PR_GET_NAME, name);
    if (std::strncmp(name, "WaylandEventThr", 15) == 0) {
        pthread_mutex_unlock(mutex);
        sleepMs(20);
        pthread_mutex_lock(mutex);
    }
    return result;
}

static FrameDone toolkitsDone = nullptr;

static void answerHeld(void *data, wl_callback *callback, uint32_t time)
{
    sleepMs(30);
    toolkitsDone(data, callback, time);
}

static const wl_callback_listener held = {answerHeld};

extern "C" int wl_proxy_add_listener(wl_proxy *proxy, Implementation implementation, void *data)
{
    if (const FrameDone done = toolkitsFrameDone(proxy, implementation)) {
        toolkitsDone = done;
        implementation = implementationOf(held);
    }
    return addListener(proxy, implementation, data);
}
