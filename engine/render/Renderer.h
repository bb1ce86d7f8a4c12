#pragma once
// The window, the GL context and the frame: draws every camera (by depth), then the 2D queue, then
// presents. A service of the Engine: `Renderer::get().init({...})` once at start-up; the engine's
// Render phase draws. With `headless` there is no window and no GL (the null back end): cameras
// still do their maths on a virtual screen, particles still simulate, 2D drawing is dropped.
//
// Windowed runs work under X11 and with SDL_VIDEODRIVER=offscreen (EGL + Mesa, no X server), which
// is how tests and CI render and take screenshots.
#include "engine/core/Engine.h"
#include "engine/render/RenderGrid.h"
#include "engine/render/RenderSettings.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class LineRenderer;
class ParticleEmitter;
class GlBackend;
struct Draw2DQueue;

// How the renderer starts.
struct RenderOptions {
    bool headless = false;  // true: null back end, no window, no GL
    int width = 1280;       // window size in screen units (virtual screen when headless)
    int height = 800;
    std::string title = "dinostomp";  // window title
    bool vsync = true;                // wait for the display between frames
    bool fullscreen = false;          // start in desktop full screen
};

// What the last frame drew (for tests, the benchmark and a debug overlay).
struct RenderStats {
    int cameras = 0;        // cameras drawn
    int drawCalls = 0;      // GL draw calls, 2D included
    int meshInstances = 0;  // mesh renderers drawn, summed over cameras
    int triangles = 0;      // mesh triangles sent to GL (before back faces are dropped), summed over cameras
    int culled = 0;         // mesh renderers skipped by mask, distance or frustum, summed over cameras
    int tooSmall = 0;       // mesh renderers skipped for covering under ~2 pixels, summed over cameras
    int details = 0;        // details skipped as their whole is small on screen (stand-ins as it is large), summed
    int keptPictures = 0;   // cameras shown from their kept picture instead of drawn
    int particles = 0;      // particles drawn, summed over cameras
    int lineSegments = 0;   // line segments drawn, summed over cameras
    int triangles2D = 0;    // 2D triangles drawn
    int textureRows = 0;    // rows of 2D textures sent to GL: all of a new one, the changed rows after
    // Pixels of the kept 2D picture (over a reduced 3D view) drawn anew: the area where the 2D
    // queue changed since the picture was drawn, the whole window when that cannot be told, 0
    // when the picture was reused.
    int pixels2D = 0;
};

// An RGBA8 picture, rows top to bottom.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // The pixel at (x, y) from the top-left; {0,0,0,0} outside.
    glm::u8vec4 at(int x, int y) const;
};

class Renderer {
public:
    // Frames between the times the GL driver's shader compiler code is unmapped (see present).
    static constexpr int kCodeReleaseFrames = 30;

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer of the current engine (made on first use, not yet initialised).
    static Renderer& get();
    // The renderer if the engine has made one, else null (safe in onDestroy and without an engine).
    static Renderer* find();

    // Opens the window and GL context (or sets up the null back end). False with a log line when
    // the window or context cannot be made; the renderer then stays uninitialised.
    bool init(const RenderOptions& options);
    // Closes the window and releases GL; the renderer can be initialised again.
    void shutdown();
    bool isInitialized() const { return m_initialized; }
    // True for the null back end (and before init): nothing is drawn.
    bool isHeadless() const { return !m_window; }

    SDL_Window* window() const { return m_window; }
    // Drawable size in pixels (differs from the window size on high-DPI displays); the virtual
    // screen when headless or before init.
    glm::ivec2 drawableSize() const { return m_drawableSize; }
    // Window size in screen units (what SDL mouse events use).
    glm::ivec2 windowSize() const { return m_windowSize; }
    // Pixels per window unit (mouse position x this = drawable pixels).
    glm::vec2 pixelsPerWindowUnit() const;

    // Feeds a window event from the app's event pump: resizes follow the window, F11 toggles full
    // screen, F12 writes a screenshot into screenshotFolder(). True when the event was used up.
    bool handleEvent(const SDL_Event& event);
    // Switches between windowed and desktop full screen.
    void toggleFullscreen();
    bool isFullscreen() const { return m_fullscreen; }

    // Writes the current picture (the last frame's cameras and 2D queue) as a PNG. False with a log
    // line when headless or the file cannot be written.
    bool screenshot(const std::string& path);
    // Where F12 writes; "" means the current directory.
    void setScreenshotFolder(const std::string& folder) { m_screenshotFolder = folder; }
    const std::string& screenshotFolder() const { return m_screenshotFolder; }
    // Writes "screenshot-YYYYMMDD-HHMMSS-mmm.png" into `folder` (or screenshotFolder()); the
    // path written, or "" on failure.
    std::string screenshotWithTimestamp(const std::string& folder = "");
    // Draws the current scene state and reads the pixels back (empty Image when headless).
    PixelImage capture();

    // Draws every camera by depth, then the 2D queue, then shows the frame (with a GL thread,
    // when the next one has been worked out, just before its GL calls: see drawScene). The
    // Render hook calls this.
    void renderFrame();
    const RenderStats& stats() const { return m_stats; }

    // Scene-wide look (ambient, fog, layer draw distances).
    RenderSettings& settings() { return m_settings; }

    // Render scale: the cameras draw at this share of the drawable's width and height, and the
    // picture is stretched over the window (filtered; under software GL at 1/2 and 1/4 each pixel
    // is repeated instead, which is much cheaper there); the 2D drawing (UI) stays at full size
    // and sharp. At 1 the picture is copied as it is. Values outside [0.25, 1] are clamped and a
    // value that is not a number is refused, with a log line. Setting it ends the automatic choice.
    void setRenderScale(float scale);
    float renderScale() const { return m_renderScale; }
    // Goes back to the scale picked from the machine (also the start-up default): lower for
    // software GL on few cores, 1 for hardware GL. Picked when the window opens.
    void useAutomaticRenderScale();
    bool renderScaleIsAutomatic() const { return m_renderScaleAuto; }
    // The automatic choice for a GL_RENDERER string and the number of cores that may draw.
    static float automaticRenderScale(const std::string& glRenderer, int cores);

    // ---- Module side: the lists components join in onEnable and leave in onDisable. ----
    void addCamera(Camera* camera);
    void removeCamera(Camera* camera);
    const std::vector<Camera*>& cameras() const { return m_cameras; }
    void addLight(Light* light);
    void removeLight(Light* light);
    const std::vector<Light*>& lights() const { return m_lights; }
    // `still`: it arrives with its scene's wake-up (RenderGrid::add).
    void addMeshRenderer(MeshRenderer* renderer, bool still = false);
    void removeMeshRenderer(MeshRenderer* renderer);
    const std::vector<MeshRenderer*>& meshRenderers() const { return m_meshRenderers; }
    // The mesh renderers by place, as the cameras look them up.
    const RenderGrid& grid() const { return m_grid; }
    void addLineRenderer(LineRenderer* line);
    void removeLineRenderer(LineRenderer* line);
    const std::vector<LineRenderer*>& lineRenderers() const { return m_lines; }
    void addEmitter(ParticleEmitter* emitter);
    void removeEmitter(ParticleEmitter* emitter);
    const std::vector<ParticleEmitter*>& emitters() const { return m_emitters; }
    Draw2DQueue& draw2D() { return *m_draw2D; }

private:
    // Draws into the back buffer without presenting.
    void drawScene();
    // Shows the back buffer, then waits until the frame before it has been drawn (at most one
    // frame queued behind the one being built).
    void present();
    // present() for a frame renderFrame drew and has not shown yet.
    void presentPending();
    void refreshSizes();
    bool createWindow(const RenderOptions& options);
    void pickAutomaticRenderScale();
    bool smoothUpscale() const;

    bool m_initialized = false;
    SDL_Window* m_window = nullptr;
    void* m_glContext = nullptr;  // SDL_GLContext
    bool m_ownsVideo = false;     // this renderer started SDL's video subsystem
    bool m_fullscreen = false;
    glm::ivec2 m_drawableSize{1280, 800};
    glm::ivec2 m_windowSize{1280, 800};
    std::string m_screenshotFolder;
    RenderSettings m_settings;
    float m_renderScale = 1.0f;
    bool m_renderScaleAuto = true;
    bool m_softwareGl = false;  // the context is one of Mesa's software rasterisers
    // The shader compiler's code (start, length), unmapped every kCodeReleaseFrames frames while
    // the context lives (see present).
    std::vector<std::pair<std::uintptr_t, std::size_t>> m_compilerCode;
    int m_framesToCodeRelease = 0;
    bool m_framePending = false;  // renderFrame drew a frame that is not shown yet
    bool m_glThread = false;      // the driver runs GL calls on a thread of its own (mesa_glthread)
    static constexpr int kErrorCheckFrames = 120;
    int m_framesToErrorCheck = 0;
    std::vector<Camera*> m_ordered;  // this frame's cameras by depth
    RenderStats m_stats;
    std::unique_ptr<GlBackend> m_gl;
    std::unique_ptr<Draw2DQueue> m_draw2D;

    std::vector<Camera*> m_cameras;
    std::vector<Light*> m_lights;
    std::vector<MeshRenderer*> m_meshRenderers;
    RenderGrid m_grid;
    std::vector<RenderGrid::View> m_gridViews;
    std::vector<LineRenderer*> m_lines;
    std::vector<ParticleEmitter*> m_emitters;
    std::vector<HookId> m_hooks;
};

}  // namespace engine
