#pragma once
// The UI of this engine: the canvases to draw, the fonts and sprite textures they use, and the
// pointer routing. Each frame, in a Render hook after the cameras (order 100), every enabled canvas
// is laid out and drawn in sort order, each tree depth first with parents before children, into a
// draw list that goes to the back end. Pointer events come from the app or the input module
// through handlePointer: the top-most raycast target under a press (last drawn wins) takes that
// press, which is then hidden from the world (isPointerTaken).
#include "engine/core/Engine.h"
#include "engine/ui/Font.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiBackend.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiTypes.h"

#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class Button;
class Canvas;
class Component;
class GameObject;
class ScrollStrip;
class Text;
class UiGraphic;

class UiSystem {
public:
    // Screen pixels a press must travel before a scroll strip takes it from a button inside it.
    static constexpr float kDragThreshold = 10.0f;

    UiSystem();
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Replaces the back end (tests, tools); textures made on the old one are released.
    void setBackend(std::unique_ptr<UiBackend> backend);
    UiBackend& backend() { return *m_backend; }
    // Screen size used for layout: the override if set, else the back end's.
    glm::vec2 screenSize() const;
    // Lays out as if the screen had this size (0,0 clears the override).
    void setScreenSize(const glm::ivec2& size) { m_screenOverride = size; }

    FontLibrary& fonts() { return m_fonts; }
    // The texture a sprite draws with (generated pixels are uploaded once and shared by copies).
    TextureId textureOf(const Sprite& sprite);

    // Canvas bookkeeping (Canvas does this in onEnable/onDisable).
    void registerCanvas(Canvas& canvas);
    void unregisterCanvas(Canvas& canvas);
    // Root canvases in draw order.
    std::vector<Canvas*> canvases();

    // Lays out and fills drawList() for the current screen (no submit).
    void buildFrame();
    const UiDrawList& drawList() const { return m_drawList; }
    // buildFrame, then sends the list to the back end (the Render hook).
    void render();

    // The top-most raycast-target graphic at a screen point, or null.
    UiGraphic* raycast(const glm::vec2& screenPosition);

    // Feeds one pointer event; true when the UI takes it (the world should ignore it).
    bool handlePointer(const UiPointerEvent& event);
    // The pointer's last position was over a raycast target.
    bool pointerOverUi(int id) const;
    // The pointer's latest press began on the UI (stays true after release until its next press).
    bool isPointerTaken(int id) const;
    // A press of this pointer is in progress.
    bool isPointerDown(int id) const;

    // The active, enabled Button on an object named `name` in the loaded scenes, or null.
    static Button* findActiveButton(std::string_view name);
    // The active, enabled Text on an object named `name` in the loaded scenes, or null.
    static Text* findActiveText(std::string_view name);

private:
    struct PointerState {
        bool down = false;
        bool taken = false;
        bool overUi = false;
        bool dragging = false;  // a scroll strip took the press
        glm::vec2 downPosition{0.0f};
        glm::vec2 lastPosition{0.0f};
        RefBase target;  // the Component receiving this press
        RefBase scroll;  // the ScrollStrip that may take it over
    };
    // Calls fn(graphic, rect, scale) for every drawable graphic in draw order.
    void visitGraphics(const std::function<void(UiGraphic&, const ScreenRect&, float)>& fn);
    void sendDown(int id, PointerState& s, Component& target, const glm::vec2& position);
    void releaseTextures();
    void purgeSpriteTextures();

    std::unique_ptr<UiBackend> m_backend;
    glm::ivec2 m_screenOverride{0};
    FontLibrary m_fonts;
    std::vector<RefBase> m_canvases;  // registration order
    UiDrawList m_drawList;
    std::map<int, PointerState> m_pointers;
    struct SpriteTexture {
        std::weak_ptr<const SpriteImage> image;
        TextureId texture = 0;
    };
    std::map<const SpriteImage*, SpriteTexture> m_spriteTextures;
    HookId m_renderHook = 0;
};

}  // namespace engine
