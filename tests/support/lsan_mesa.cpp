// Sanitizer builds only: Mesa's software driver keeps a few allocations in its globals and is
// unloaded (dlclose) when SDL's video subsystem quits, which turns them into "leaks" with
// unreadable stacks. Keeping the driver mapped for the life of the test process leaves them
// reachable; our own allocations are still checked as usual.
// GCC says ASan is on with __SANITIZE_ADDRESS__, clang (14) only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define DINO_LSAN_MESA 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DINO_LSAN_MESA 1
#endif
#endif

#if defined(DINO_LSAN_MESA)
#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace {

struct KeepMesaDriverMapped {
    KeepMesaDriverMapped() {
        std::string dirs = "/usr/lib/x86_64-linux-gnu/dri:/usr/lib/aarch64-linux-gnu/dri:/usr/lib64/dri:/usr/lib/dri";
        if (const char* custom = std::getenv("LIBGL_DRIVERS_PATH")) dirs = std::string(custom) + ":" + dirs;
        std::size_t start = 0;
        while (start <= dirs.size()) {
            const std::size_t end = std::min(dirs.find(':', start), dirs.size());
            const std::string path = dirs.substr(start, end - start) + "/swrast_dri.so";
            if (dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE)) return;
            start = end + 1;
        }
    }
} g_keepMesaDriverMapped;

}  // namespace

// Backstop for allocations inside Mesa's own libraries that LSan can name.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libLLVM\nleak:libEGL_mesa.so\nleak:libgallium\n";
}
#endif
