#include "engine/render/Renderer.h"

#include "engine/core/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderInternal.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#ifdef __linux__
#include <sched.h>
#include <sys/mman.h>
#endif

namespace engine {
namespace {

constexpr int kRenderHookOrder = 1000;  // after UI and other Render hooks have queued their 2D drawing

constexpr float kMinRenderScale = 0.25f;

// Mesa's software rasterisers, by their GL_RENDERER names.
bool isSoftwareGl(const std::string& glRenderer) {
    return glRenderer.find("llvmpipe") != std::string::npos || glRenderer.find("softpipe") != std::string::npos ||
           glRenderer.find("swrast") != std::string::npos;
}

// Cores this process may run on (its affinity, e.g. under taskset), capped by LP_NUM_THREADS, the
// number of threads Mesa's software rasteriser is told to use.
int drawingCores() {
    int cores = SDL_GetCPUCount();
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) cores = CPU_COUNT(&set);
#endif
    if (const char* env = std::getenv("LP_NUM_THREADS")) {
        const int threads = std::atoi(env);
        if (threads > 0) cores = std::min(cores, threads);
    }
    return std::max(cores, 1);
}

template <class T>
void addUnique(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void removeKeepingOrder(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

glm::u8vec4 PixelImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return glm::u8vec4(0);
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4u;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

Renderer::Renderer() : m_draw2D(std::make_unique<Draw2DQueue>()) {
    Engine& engine = Engine::get();
    m_hooks.push_back(engine.addHook(
        FramePhase::BeginFrame, [this] { m_draw2D->clearFrame(); }, 0, FrameSection::Draw));
    m_hooks.push_back(engine.addHook(FramePhase::Update, [this] {
        const float dt = Time::deltaTime();
        // Copy: a particle system may not change the list, but be safe against re-entrancy.
        const std::vector<ParticleEmitter*> emitters = m_emitters;
        for (ParticleEmitter* e : emitters) e->simulate(dt);
    }));
    m_hooks.push_back(engine.addHook(
        FramePhase::Render, [this] { renderFrame(); }, kRenderHookOrder, FrameSection::Draw));
}

Renderer::~Renderer() {
    if (Engine::exists()) {
        for (HookId id : m_hooks) Engine::get().removeHook(id);
    }
    shutdown();
}

Renderer& Renderer::get() { return Engine::get().service<Renderer>(); }

Renderer* Renderer::find() { return Engine::exists() ? Engine::get().findService<Renderer>() : nullptr; }

namespace {

// The GL driver's shader compiler (LLVM in Mesa's software rasterisers, and in some hardware
// drivers) is ~100 MB of code. Loading it and compiling the first programs leave ~47 MB of it
// mapped into the game, yet a frame runs none of it unless a new shader state has to be compiled.
// Those pages can be unmapped (madvise): they are the library's file, never written, and stay in
// the system's file cache, so a later compile maps back, from memory, only the code it runs.
// Where the compiler's code lies: its executable mappings (never its data), found once per GL
// context (reading the process's map costs ~1.5 ms).
std::vector<std::pair<std::uintptr_t, std::size_t>> findCompilerCode() {
    std::vector<std::pair<std::uintptr_t, std::size_t>> ranges;
#if defined(__linux__)
    FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps) return ranges;
    char line[1024];
    while (std::fgets(line, sizeof line, maps)) {
        // "start-end perms offset dev inode path"
        unsigned long start = 0, end = 0;
        char perms[8] = {};
        if (std::sscanf(line, "%lx-%lx %7s", &start, &end, perms) != 3) continue;
        if (std::strcmp(perms, "r-xp") != 0 || !std::strstr(line, "/libLLVM") || end <= start) continue;
        ranges.emplace_back(start, end - start);
    }
    std::fclose(maps);
#endif
    return ranges;
}

// Mesa runs GL calls on a thread of its own when asked to (mesa_glthread=true in the
// environment); the game does not ask for it, since on software GL the two threads mostly take
// turns (see renderFrame).
bool glThreadAsked() {
    const char* value = SDL_getenv("mesa_glthread");
    if (!value) return false;
    const std::string v(value);
    return v == "true" || v == "1" || v == "yes";
}

}  // namespace

bool Renderer::init(const RenderOptions& options) {
    if (m_initialized) shutdown();
    const int width = options.width > 0 ? options.width : 1280;
    const int height = options.height > 0 ? options.height : 800;
    if (width != options.width || height != options.height) {
        logWarn("render", "ignoring window size {}x{} (must be positive), using {}x{}", options.width, options.height,
                width, height);
    }
    m_windowSize = m_drawableSize = {width, height};
    if (options.headless) {
        m_draw2D->keepPixels = false;
        m_initialized = true;
        logInfo("render", "headless: null renderer, virtual screen {}x{}", width, height);
        return true;
    }
    RenderOptions sized = options;
    sized.width = width;
    sized.height = height;
    if (!createWindow(sized)) {
        shutdown();
        return false;
    }
    m_draw2D->keepPixels = true;
    m_initialized = true;
    return true;
}

bool Renderer::createWindow(const RenderOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logError("render", "cannot start SDL video: {}", SDL_GetError());
        return false;
    }
    m_ownsVideo = true;
    // Desktop GL 3.3 core first; GLES 3.0 (phones, some embedded drivers) as the fallback.
    struct Attempt {
        int profile;
        int major;
        int minor;
    };
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0}};
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    for (const Attempt& a : attempts) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // No depth: the 3D view is drawn into a picture of its own, which has one, and copied in.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, flags);
        if (!m_window) {
            logWarn("render", "cannot open a {}x{} GL window: {}", options.width, options.height, SDL_GetError());
            continue;
        }
        m_glContext = SDL_GL_CreateContext(m_window);
        if (m_glContext) break;
        logWarn("render", "no GL {} {}.{} context: {}", a.profile == SDL_GL_CONTEXT_PROFILE_ES ? "ES" : "core", a.major,
                a.minor, SDL_GetError());
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (!m_window || !m_glContext) {
        logError("render", "no usable OpenGL 3.3 or OpenGL ES 3.0 context (video driver '{}')",
                 SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none");
        return false;
    }
    SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_glContext));
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) {
        logInfo("render", "vsync not available: {}", SDL_GetError());
    }
    m_fullscreen = options.fullscreen;
    logInfo("render", "{} on {} ({}), video driver {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
            reinterpret_cast<const char*>(glGetString(GL_VENDOR)), SDL_GetCurrentVideoDriver());
    m_gl = std::make_unique<GlBackend>();
    if (!m_gl->init()) {
        logError("render", "GL set-up failed; closing the window");
        return false;
    }
    // Linking the programs ran the compiler: its code goes at the end of the first frame.
    m_compilerCode = findCompilerCode();
    m_framesToCodeRelease = 1;
    refreshSizes();
    const GLubyte* glRenderer = glGetString(GL_RENDERER);
    m_softwareGl = glRenderer && isSoftwareGl(reinterpret_cast<const char*>(glRenderer));
    m_glThread = glThreadAsked();
    if (m_renderScaleAuto) pickAutomaticRenderScale();
    return true;
}

float Renderer::automaticRenderScale(const std::string& glRenderer, int cores) {
    if (!isSoftwareGl(glRenderer)) return 1.0f;
    // Software GL spends most of a frame filling pixels, shared out over the cores.
    if (cores <= 2) return 0.5f;
    if (cores <= 4) return 0.625f;
    if (cores <= 8) return 0.75f;
    return 1.0f;
}

void Renderer::pickAutomaticRenderScale() {
    const GLubyte* name = glGetString(GL_RENDERER);
    const std::string renderer = name ? reinterpret_cast<const char*>(name) : "";
    const int cores = drawingCores();
    m_renderScale = automaticRenderScale(renderer, cores);
    logInfo("render", "render scale {} for {} on {} cores (renderscale S changes it)", m_renderScale,
            renderer.empty() ? "an unknown GL" : renderer, cores);
}

bool Renderer::smoothUpscale() const {
    // Software GL filters slowly; at a half or a quarter each pixel simply repeats two or four
    // times, which looks clean. Other scales would repeat pixels unevenly, so they are filtered.
    const bool evenStep = m_renderScale == 0.5f || m_renderScale == 0.25f;
    return !(m_softwareGl && evenStep);
}

void Renderer::setRenderScale(float scale) {
    if (!std::isfinite(scale)) {
        logWarn("render", "ignoring render scale {} (not a number), keeping {}", scale, m_renderScale);
        return;
    }
    const float clamped = std::clamp(scale, kMinRenderScale, 1.0f);
    if (clamped != scale) {
        logWarn("render", "render scale {} is outside [{}, 1], using {}", scale, kMinRenderScale, clamped);
    }
    m_renderScale = clamped;
    m_renderScaleAuto = false;
}

void Renderer::useAutomaticRenderScale() {
    m_renderScaleAuto = true;
    if (m_window && m_gl) pickAutomaticRenderScale();
}

void Renderer::shutdown() {
    // The driver (and its compiler) may be unloaded with the context.
    m_compilerCode.clear();
    if (m_gl) {
        if (m_window && m_glContext) {
            SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_glContext));
            presentPending();
            m_gl->saveTextures(*m_draw2D);
        }
        m_gl.reset();
    }
    if (m_glContext) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_glContext));
        m_glContext = nullptr;
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_ownsVideo) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_ownsVideo = false;
    }
    m_initialized = false;
    m_fullscreen = false;
}

void Renderer::refreshSizes() {
    if (!m_window) return;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    if (w > 0 && h > 0) m_windowSize = {w, h};
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    if (w > 0 && h > 0) m_drawableSize = {w, h};
}

glm::vec2 Renderer::pixelsPerWindowUnit() const {
    return glm::vec2(m_drawableSize) / glm::max(glm::vec2(m_windowSize), glm::vec2(1.0f));
}

bool Renderer::handleEvent(const SDL_Event& event) {
    if (!m_window) return false;
    if (event.type == SDL_WINDOWEVENT && event.window.windowID == SDL_GetWindowID(m_window)) {
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED) {
            refreshSizes();
        }
        return false;
    }
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
        if (event.key.keysym.sym == SDLK_F11) {
            toggleFullscreen();
            return true;
        }
        if (event.key.keysym.sym == SDLK_F12) {
            const std::string path = screenshotWithTimestamp();
            if (!path.empty()) logInfo("render", "screenshot written to {}", path);
            return true;
        }
    }
    return false;
}

void Renderer::toggleFullscreen() {
    if (!m_window) {
        logWarn("render", "no window to switch to full screen (headless)");
        return;
    }
    const bool want = !m_fullscreen;
    if (SDL_SetWindowFullscreen(m_window, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logWarn("render", "cannot switch full screen {}: {}", want ? "on" : "off", SDL_GetError());
        return;
    }
    m_fullscreen = want;
    refreshSizes();
}

void Renderer::drawScene() {
    m_stats = RenderStats{};
    refreshSizes();
    // Every camera that may draw this frame (a kept picture may be redrawn), so that the grid can
    // leave out the poses of moving wholes none of them shows.
    m_gridViews.clear();
    for (const Camera* camera : m_cameras) {
        const glm::vec4 r = camera->pixelRect();
        if (std::lround(r.z) <= 0 || std::lround(r.w) <= 0) continue;
        m_gridViews.push_back(
            {frustumPlanes(camera->viewProjectionMatrix()), camera->transform().position(), camera->cullingMask()});
    }
    m_grid.update(m_gridViews, m_settings.layerCullDistances);
    m_ordered = m_cameras;
    std::stable_sort(m_ordered.begin(), m_ordered.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    // The CPU's half first, then the frame before is shown, then the GL calls: with the driver's GL
    // thread, the last frame's calls run there during this frame's game update and the work above.
    m_gl->beginPrepare(m_drawableSize, m_renderScale);
    for (const Camera* camera : m_ordered) m_gl->prepareCamera(*camera, *this, m_stats);
    presentPending();
    m_gl->beginFrame(m_drawableSize, m_renderScale, smoothUpscale(), *m_draw2D);
    for (const Camera* camera : m_ordered) m_gl->drawCamera(*camera, *this, m_stats);
    m_gl->finishFrame(*m_draw2D, m_drawableSize, m_stats);
    // Asking for GL's error makes the game wait for its GL thread, so only now and then.
    if (--m_framesToErrorCheck <= 0) {
        m_framesToErrorCheck = kErrorCheckFrames;
        if (const GLenum err = glGetError(); err != GL_NO_ERROR) {
            logWarn("render", "GL error 0x{:x} in the last {} frames", err, kErrorCheckFrames);
        }
    }
}

void Renderer::renderFrame() {
    if (!m_window || !m_gl) {
        m_stats = RenderStats{};
        return;
    }
    drawScene();
    // With a GL thread, shown when the next frame's GL calls start (or at shutdown), so that the
    // thread draws this frame while the game works out the next; without one, at once.
    if (m_glThread) {
        m_framePending = true;
    } else {
        present();
    }
}

void Renderer::presentPending() {
    if (!m_framePending) return;
    m_framePending = false;
    present();
}

void Renderer::present() {
    // The swap and the wait for the frame before (software GL drawing it) are the swap's time,
    // not the draw's.
    FrameSectionScope swap(FrameSection::Swap);
    SDL_GL_SwapWindow(m_window);
    m_gl->fenceFrame();
    // The shader compiler's code is unmapped again now and then (see findCompilerCode): start-up
    // and a new scene's first frames compile programs. 0.01 ms when none of it came back, ~1 ms
    // for the ~20 MB a level's first frames bring back.
    if (--m_framesToCodeRelease <= 0) {
        m_framesToCodeRelease = kCodeReleaseFrames;
#if defined(__linux__)
        for (const auto& [start, length] : m_compilerCode)
            madvise(reinterpret_cast<void*>(start), length, MADV_DONTNEED);
#endif
    }
}

PixelImage Renderer::capture() {
    if (!m_window || !m_gl) return {};
    drawScene();
    return m_gl->readPixels(m_drawableSize);
}

bool Renderer::screenshot(const std::string& path) {
    if (path.empty()) {
        logWarn("render", "screenshot needs a file name");
        return false;
    }
    if (!m_window || !m_gl) {
        logWarn("render", "no screenshot '{}': nothing is drawn without a window (headless)", path);
        return false;
    }
    // The folder must be there already: a typo in a path is not a reason to make folders.
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) {
        logWarn("render", "no screenshot '{}': the folder '{}' does not exist", path, parent.string());
        return false;
    }
    const PixelImage image = capture();
    // PNG without alpha: the frame is opaque.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3u);
    for (std::size_t i = 0, j = 0; i < image.rgba.size(); i += 4, j += 3) {
        rgb[j] = image.rgba[i];
        rgb[j + 1] = image.rgba[i + 1];
        rgb[j + 2] = image.rgba[i + 2];
    }
    // Encoded in memory, then written and closed with every step checked: a full disk must not
    // pass for a screenshot (it would leave an empty or cut file behind).
    std::vector<unsigned char> png;
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<unsigned char>*>(context);
        const auto* bytes = static_cast<const unsigned char*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    const int encoded = stbi_write_png_to_func(append, &png, image.width, image.height, 3, rgb.data(), image.width * 3);
    if (!encoded || png.empty()) {
        logWarn("render", "cannot encode screenshot '{}'", path);
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file && std::fwrite(png.data(), 1, png.size(), file) == png.size();
    if (file) written = std::fflush(file) == 0 && written;
    if (file) written = std::fclose(file) == 0 && written;
    if (!written) {
        logWarn("render", "cannot write screenshot '{}' ({} bytes): {}", path, png.size(), std::strerror(errno));
        // A cut file is no screenshot; a device (/dev/full) is not ours to remove.
        if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
        return false;
    }
    return true;
}

std::string Renderer::screenshotWithTimestamp(const std::string& folder) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    const std::string name = fmt::format("screenshot-{}-{:03}.png", stamp, static_cast<int>(millis));
    const std::string dir = folder.empty() ? m_screenshotFolder : folder;
    const std::string path = dir.empty() ? name : (std::filesystem::path(dir) / name).string();
    return screenshot(path) ? path : std::string();
}

void Renderer::addCamera(Camera* camera) { addUnique(m_cameras, camera); }
void Renderer::removeCamera(Camera* camera) {
    removeKeepingOrder(m_cameras, camera);
    if (m_gl) m_gl->forgetCamera(camera);
}
void Renderer::addLight(Light* light) { addUnique(m_lights, light); }
void Renderer::removeLight(Light* light) { removeKeepingOrder(m_lights, light); }
void Renderer::addLineRenderer(LineRenderer* line) { addUnique(m_lines, line); }
void Renderer::removeLineRenderer(LineRenderer* line) { removeKeepingOrder(m_lines, line); }
void Renderer::addEmitter(ParticleEmitter* emitter) { addUnique(m_emitters, emitter); }
void Renderer::removeEmitter(ParticleEmitter* emitter) { removeKeepingOrder(m_emitters, emitter); }

void Renderer::addMeshRenderer(MeshRenderer* renderer, bool still) {
    if (renderer->m_listIndex >= 0) return;
    renderer->m_listIndex = static_cast<int>(m_meshRenderers.size());
    m_meshRenderers.push_back(renderer);
    m_grid.add(renderer, still);
}

void Renderer::removeMeshRenderer(MeshRenderer* renderer) {
    const int i = renderer->m_listIndex;
    if (i < 0 || i >= static_cast<int>(m_meshRenderers.size()) ||
        m_meshRenderers[static_cast<std::size_t>(i)] != renderer) {
        return;
    }
    MeshRenderer* last = m_meshRenderers.back();
    m_meshRenderers[static_cast<std::size_t>(i)] = last;
    last->m_listIndex = i;
    m_meshRenderers.pop_back();
    renderer->m_listIndex = -1;
    m_grid.remove(renderer);
}

}  // namespace engine
