// Preloaded into the program by the close cases: each time one of the
// toolkit's Wayland reading threads is woken, it gets its turn 20 ms later,
// as a thread does on a single core that is busy with other work, while the
// thread that woke it runs on. The toolkit waits on its conditions through
// pthread_cond_wait, which goes back to the caller's check either way.
#include <dlfcn.h>
#include <pthread.h>
#include <sys/prctl.h>

#include <cstring>
#include <ctime>

extern "C" int pthread_cond_wait(pthread_cond_t *cond, pthread_mutex_t *mutex)
{
    using Wait = int (*)(pthread_cond_t *, pthread_mutex_t *);
    static const auto wait = reinterpret_cast<Wait>(dlsym(RTLD_NEXT, "pthread_cond_wait"));
    const int result = wait(cond, mutex);
    char name[16] = {};
    prctl(PR_GET_NAME, name);
    if (std::strncmp(name, "WaylandEventThr", 15) == 0) {
        pthread_mutex_unlock(mutex);
        const timespec turn = {0, 20 * 1000 * 1000};
        nanosleep(&turn, nullptr);
        pthread_mutex_lock(mutex);
    }
    return result;
}
