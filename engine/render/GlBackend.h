#pragma once
// The OpenGL side of the renderer: shaders, buffers and the draw passes. Uses only what OpenGL 3.3
// core and OpenGL ES 3.0 share. Needs a current context for its whole life.
#include "engine/render/RenderInternal.h"
#include "engine/render/Renderer.h"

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
    // A frame is made in two halves: first every camera's CPU work (prepareCamera, in the order
    // they will be drawn), then the GL calls (beginFrame, drawCamera for each, finishFrame). The
    // renderer shows the frame before in between, so that where GL calls run on a thread of their
    // own, that thread draws it while this one works out the next.
    void beginPrepare(const glm::ivec2& drawable, float scale);
    // What one camera will draw: its kept picture's state, or its draw list (culling, stand-ins,
    // order and instances).
    void prepareCamera(const Camera& camera, Renderer& renderer, RenderStats& stats);
    // Starts the 3D view of a frame: the cameras draw into an offscreen picture (with depth; the
    // window has none) of `scale` times the drawable's width and height, cleared to black (areas
    // no camera covers). `smooth`: a reduced picture is filtered when stretched, else each of its
    // pixels is repeated.
    // The frame's instances and `queue`'s vertices (the 2D drawing finishFrame will draw) are
    // uploaded here, before any drawing.
    void beginFrame(const glm::ivec2& drawable, float scale, bool smooth, const Draw2DQueue& queue);
    // Draws one camera as prepareCamera found it: its clear, opaque meshes, lines, transparent
    // meshes, particles; or lays its kept picture (Camera::redrawInterval) into the frame.
    void drawCamera(const Camera& camera, Renderer& renderer, RenderStats& stats);
    // A camera left the renderer: its kept picture goes.
    void forgetCamera(const Camera* camera);
    // Ends the frame's drawing with the 2D queue over everything, in submission order. A full-size
    // 3D picture is copied into the window and the 2D drawing goes over it; a reduced one is
    // stretched over the window and the 2D drawing, kept as a picture of its own (redrawn when the
    // queue changes), is laid over it where it has pixels.
    void finishFrame(Draw2DQueue& queue, const glm::ivec2& drawable, RenderStats& stats);
    // The back buffer, rows top to bottom, alpha forced opaque.
    PixelImage readPixels(const glm::ivec2& drawable);
    // Reads every 2D texture that only GL holds back into the queue's pixels, so a back end made
    // after this one (a renderer restart) can upload them again.
    void saveTextures(Draw2DQueue& queue);
    // Called right after the swap: marks the end of this frame's GL work and waits until the frame
    // before it has been drawn. Software GL never blocks on a swap, so without this the frames it
    // has not drawn yet pile up in its memory.
    void fenceFrame();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace engine
