/* Preloaded into the desktop game by the web bench: counts the frames the
 * game shows (its swaps) in an eight-byte file that COUNTSWAPS_FILE names,
 * mapped into memory, so the bench reads the count at any moment without
 * stopping the game and at no cost to a frame. */
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

typedef void (*swapwindow)(void*);

static volatile uint64_t* counted(void) {
    static volatile uint64_t* count = 0;
    static int tried = 0;
    if (!tried) {
        tried = 1;
        const char* path = getenv("COUNTSWAPS_FILE");
        int fd = path ? open(path, O_RDWR | O_CREAT, 0644) : -1;
        if (fd >= 0 && ftruncate(fd, sizeof(uint64_t)) == 0) {
            void* p = mmap(0, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (p != MAP_FAILED) count = (volatile uint64_t*)p;
        }
        if (fd >= 0) close(fd);
    }
    return count;
}

void SDL_GL_SwapWindow(void* window) {
    static swapwindow next = 0;
    if (!next) next = (swapwindow)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    next(window);
    volatile uint64_t* count = counted();
    if (count) *count += 1;
}
