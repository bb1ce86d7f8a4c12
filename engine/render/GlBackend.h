#pragma once
// The OpenGL side of the renderer: shaders, buffers and the draw passes. Uses only what OpenGL 3.3
// core and OpenGL ES 3.0 share. Needs a current context for its whole life.
#include "engine/render/Renderer.h"
#include "engine/render/RenderInternal.h"

#include <memory>

namespace engine {

class GlBackend {
public:
    GlBackend();
    ~GlBackend();
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    // Compiles the shaders and makes the buffers; false with a log line on failure.
    bool init();
    // Starts the 3D view of a frame: with `scale` < 1 the cameras draw into an offscreen picture of
    // that share of the drawable's width and height, else straight into the window. Clears it to
    // black (areas no camera covers).
    void beginFrame(const glm::ivec2& drawable, float scale);
    // Draws one camera: its clear, opaque meshes, lines, transparent meshes, particles.
    void drawCamera(const Camera& camera, Renderer& renderer, RenderStats& stats);
    // Ends the 3D view: a reduced picture is stretched (filtered) over the whole window.
    void finishScene(const glm::ivec2& drawable);
    // Draws the 2D queue over everything, in submission order.
    void draw2D(Draw2DQueue& queue, const glm::ivec2& drawable, RenderStats& stats);
    // The back buffer, rows top to bottom, alpha forced opaque.
    PixelImage readPixels(const glm::ivec2& drawable);
    // Called right after the swap: marks the end of this frame's GL work and waits until the frame
    // before it has been drawn. Software GL never blocks on a swap, so without this the frames it
    // has not drawn yet pile up in its memory.
    void fenceFrame();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace engine
