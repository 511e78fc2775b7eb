/* Preloaded into the game by the no-thread fault test: one of the game's own
 * threads cannot be started, as when the system's limit of processes is
 * reached (which does not hold for root, who runs the tests). The game's
 * threads are the ones the C++ library starts; SDL's and the GL driver's
 * start elsewhere and are left alone. The one its main thread starts as
 * number NOTHREAD_AT (1 the sky's painter, 2 the timer, 3 the music) is
 * refused with EAGAIN, and so written to the file NOTHREAD_LOG, so the test
 * knows it was refused. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

typedef int (*createthread)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

/* True when the game's main thread asks for a thread whose start lies in
 * the C++ library: a std::thread of start-up. The sky's painter starts
 * helpers of its own meanwhile, which are not counted: their order against
 * start-up's is a matter of timing. */
static int gamethread(void* (*start)(void*)) {
    Dl_info where;
    return syscall(SYS_gettid) == getpid() && dladdr((void*)start, &where) && where.dli_fname &&
           strstr(where.dli_fname, "libstdc++");
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument) {
    static createthread real;
    static int started; /* the game's threads asked for so far */
    if (!real) real = (createthread)dlsym(RTLD_NEXT, "pthread_create");
    const char* at = getenv("NOTHREAD_AT");
    if (at && gamethread(start) && ++started == atoi(at)) {
        const char* path = getenv("NOTHREAD_LOG");
        FILE* f = path ? fopen(path, "a") : NULL;
        if (f) {
            fprintf(f, "refused the game's thread %d\n", started);
            fclose(f);
        }
        return EAGAIN;
    }
    return real(thread, attributes, start, argument);
}
