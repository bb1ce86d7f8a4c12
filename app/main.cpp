// dinostomp: the game binary. Windowed by default; --headless runs without window or sound, in
// fixed 1/60 s frames, for scripts and tests.
#include "app/App.h"
#include "app/Options.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Blocks of 256 KB and more (the GL driver's per-frame buffers, sound and picture buffers)
    // get pages of their own that go back to the system when freed. glibc would otherwise raise
    // that limit after the first such free and carve them from the heap, where the holes they
    // leave stay resident: 1-2 MB of peak memory in a level.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
    // Two heaps at most: the main thread's and one for every other thread. A GL driver thread
    // (Mesa's mesa_glthread=true) would otherwise get a heap of its own, whose freed blocks no
    // other thread reuses and which is not trimmed back: 5-14 MB of peak memory in a level.
    mallopt(M_ARENA_MAX, 2);
#endif
    std::optional<int> exitCode;
    const app::Options options = app::parseOptions(argc, argv, exitCode);
    if (exitCode) return *exitCode;
    app::App game(options);
    return game.run();
}
