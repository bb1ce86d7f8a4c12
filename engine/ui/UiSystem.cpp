/*
 * Draws the UI and routes pointers over one shared traversal. visitGraphics walks the root
 * canvases in sort order and lays out each object from its parent's frame; buildFrame turns the
 * visited graphics into triangles, while raycast keeps the last one hit, so drawing and
 * hit-testing agree on order. handlePointer keeps a state per pointer id and sends a press to one
 * target at a time, which a scroll strip may replace midway. Textures belong to the back end that
 * made them and are released before it is replaced.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNav.h"
#include "engine/ui/ScrollStrip.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiPointerTarget.h"
#include "engine/ui/UiRect.h"

#include <algorithm>

namespace engine {

namespace {
Component* asComponent(const RefBase& ref) { return static_cast<Component*>(ref.object()); }

// Every pointer callback goes through this check, so a target that is disabled or deactivated
// during a press stops receiving its events. The cast goes sideways from Component to the
// interface and gives null for components that do not implement it.
UiPointerTarget* targetOf(Component* c) {
    if (!c || !c->isActiveAndEnabled()) return nullptr;
    return dynamic_cast<UiPointerTarget*>(c);
}

UiPointer pointerInfo(Component& target, const UiPointerEvent& e, const glm::vec2& downPosition, const glm::vec2& delta,
                      const glm::vec2& screen) {
    const UiLayoutFrame frame = uiFrameOf(target.gameObject(), screen);
    UiPointer p;
    p.id = e.id;
    p.position = e.position;
    p.downPosition = downPosition;
    p.delta = delta;
    p.rect = toScreenRect(frame, screen);
    // The frame has a scale per axis; targets get the vertical one.
    p.scale = frame.scale.y;
    p.inside = p.rect.contains(e.position);
    return p;
}

// Returns the first match in scene and object order. An object of that name that is inactive or
// has no enabled T does not end the search.
template <class T>
T* findActiveComponent(std::string_view name) {
    if (!Engine::exists()) return nullptr;
    for (Scene* scene : Engine::get().scenes().liveScenes()) {
        for (const auto& obj : scene->objects()) {
            if (obj->isDestroyPending() || !obj->activeInHierarchy() || obj->name() != name) continue;
            for (T* c : obj->getComponents<T>()) {
                if (c->enabled()) return c;
            }
        }
    }
    return nullptr;
}
}  // namespace

UiSystem::UiSystem() : m_backend(makeDefaultUiBackend()) {
    m_renderHook = Engine::get().addHook(
        FramePhase::Render, [this] { render(); }, 100, FrameSection::UI);
}

UiSystem::~UiSystem() {
    // The hook captures this object, so it must not outlive it.
    if (Engine::exists()) Engine::get().removeHook(m_renderHook);
    releaseTextures();
}

void UiSystem::releaseTextures() {
    m_fonts.atlas().releaseTextures(*m_backend);
    for (auto& [key, entry] : m_spriteTextures) m_backend->destroyTexture(entry.texture);
    m_spriteTextures.clear();
}

void UiSystem::setBackend(std::unique_ptr<UiBackend> backend) {
    if (!backend) {
        logWarn("ui", "ignoring a null UI back end, keeping the current one");
        return;
    }
    // The ids are only meaningful to the back end that created them, so it has to destroy them
    // while it is still owned here.
    releaseTextures();
    m_backend = std::move(backend);
}

glm::vec2 UiSystem::screenSize() const {
    // Both sides of the override must be positive for it to count. The clamp below keeps layout
    // from working with an empty screen.
    const glm::ivec2 s =
        (m_screenOverride.x > 0 && m_screenOverride.y > 0) ? m_screenOverride : m_backend->screenSize();
    return glm::vec2(std::max(s.x, 1), std::max(s.y, 1));
}

TextureId UiSystem::textureOf(const Sprite& sprite) {
    // A texture id set on the sprite wins over its image; a sprite with neither returns 0, which
    // draws as solid colour.
    if (sprite.texture != 0 || !sprite.image) return sprite.texture;
    const SpriteImage* key = sprite.image.get();
    auto it = m_spriteTextures.find(key);
    if (it != m_spriteTextures.end()) {
        // The key is a bare address, which a new image can reuse after the old one is freed.
        // Comparing owners in both directions tells whether the cached weak pointer and the sprite
        // share ownership, so a stale entry is replaced instead of showing the old pixels.
        const bool same = !it->second.image.owner_before(sprite.image) && !sprite.image.owner_before(it->second.image);
        if (same && !it->second.image.expired()) return it->second.texture;
        m_backend->destroyTexture(it->second.texture);
        m_spriteTextures.erase(it);
    }
    const SpriteImage& img = *sprite.image;
    // Four bytes per pixel, computed in size_t so that large sizes do not overflow int: 64 x 32
    // needs 8192 bytes.
    const std::size_t expected = static_cast<std::size_t>(std::max(img.width, 0)) * std::max(img.height, 0) * 4;
    if (img.width <= 0 || img.height <= 0 || img.rgba.size() < expected) {
        logWarn("ui", "sprite image {}x{} with {} bytes is unusable, drawing solid colour", img.width, img.height,
                img.rgba.size());
        return 0;
    }
    const TextureId tex = m_backend->createTexture(img.width, img.height, img.rgba.data(), true, TextureFormat::Rgba8);
    // The cache holds the image weakly, so it does not keep the pixels alive and
    // purgeSpriteTextures can tell when the last owner is gone.
    m_spriteTextures.emplace(key, SpriteTexture{sprite.image, tex});
    return tex;
}

void UiSystem::purgeSpriteTextures() {
    for (auto it = m_spriteTextures.begin(); it != m_spriteTextures.end();) {
        if (it->second.image.expired()) {
            m_backend->destroyTexture(it->second.texture);
            it = m_spriteTextures.erase(it);
        } else {
            ++it;
        }
    }
}

void UiSystem::registerCanvas(Canvas& canvas) {
    // Registering the same canvas twice leaves one entry, so it is not drawn twice.
    for (const RefBase& r : m_canvases) {
        if (r.object() == &canvas) return;
    }
    m_canvases.emplace_back(&canvas);
}

void UiSystem::unregisterCanvas(Canvas& canvas) {
    std::erase_if(m_canvases, [&canvas](const RefBase& r) { return !r.object() || r.object() == &canvas; });
}

std::vector<Canvas*> UiSystem::canvases() {
    // Entries that no longer resolve to an object are dropped first, as the loop below
    // dereferences each one.
    std::erase_if(m_canvases, [](const RefBase& r) { return !r.object(); });
    std::vector<Canvas*> out;
    for (const RefBase& r : m_canvases) {
        auto* c = static_cast<Canvas*>(r.object());
        if (!c->isActiveAndEnabled()) continue;
        // A canvas inside another canvas draws with its parent's tree.
        const GameObject* parent = c->gameObject().parent();
        if (parent && parent->getComponentInParent<Canvas>()) continue;
        out.push_back(c);
    }
    // A stable sort keeps canvases of equal sort order in registration order, so their overlap
    // does not change between frames.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder() < b->sortOrder(); });
    return out;
}

void UiSystem::visitGraphics(const std::function<void(UiGraphic&, const ScreenRect&, float)>& fn) {
    const glm::vec2 screen = screenSize();
    const std::function<void(GameObject&, const UiLayoutFrame&)> visit = [&](GameObject& go,
                                                                             const UiLayoutFrame& frame) {
        const ScreenRect rect = toScreenRect(frame, screen);
        // The tint is refreshed before this object's graphics and its children are visited.
        if (Button* b = go.getComponent<Button>()) {
            if (b->enabled()) b->refreshTint();
        }
        for (UiGraphic* g : go.getComponents<UiGraphic>()) {
            if (g->enabled()) fn(*g, rect, frame.scale.y);
        }
        for (std::size_t i = 0; i < go.childCount(); ++i) {
            GameObject* child = go.child(i);
            if (!child || !child->activeInHierarchy() || child->isDestroyPending()) continue;
            visit(*child, layoutUiObject(*child, frame, screen));
        }
    };
    for (Canvas* c : canvases()) {
        visit(c->gameObject(), UiLayoutFrame{glm::vec2(0.0f), screen, glm::vec2(c->scaleFor(screen))});
    }
}

void UiSystem::buildFrame() {
    m_drawList.clear();
    visitGraphics([this](UiGraphic& g, const ScreenRect& rect, float scale) {
        // Fully transparent graphics (a fade overlay at rest) cost a blend of their whole area.
        if (g.color().w <= 0.0f) return;
        g.buildGeometry(*this, m_drawList, rect, scale);
    });
    // The keyboard / gamepad focus is drawn over every page.
    if (FocusNav* nav = Engine::get().findService<FocusNav>()) nav->drawHighlight(m_drawList, screenSize());
}

void UiSystem::render() {
    purgeSpriteTextures();
    buildFrame();
    m_drawList.submit(*m_backend);
}

UiGraphic* UiSystem::raycast(const glm::vec2& screenPosition) {
    UiGraphic* top = nullptr;
    visitGraphics([&](UiGraphic& g, const ScreenRect& rect, float) {
        // Later graphics are drawn over earlier ones, so the last hit is the top one. Alpha is not
        // tested: a fully transparent graphic is not drawn but still blocks the pointer while it
        // is a raycast target.
        if (g.raycastTarget() && rect.contains(screenPosition)) top = &g;
    });
    return top;
}

void UiSystem::sendDown(int id, PointerState& s, Component& target, const glm::vec2& position) {
    if (UiPointerTarget* t = targetOf(&target)) {
        const UiPointerEvent e{id, position, UiPointerPhase::Down};
        t->pointerDown(pointerInfo(target, e, s.downPosition, glm::vec2(0.0f), screenSize()));
    }
}

bool UiSystem::handlePointer(const UiPointerEvent& event) {
    // The first event of an id creates its state. The hit test runs in every phase, so overUi
    // follows the pointer even during a press that belongs to another target.
    PointerState& s = m_pointers[event.id];
    const glm::vec2 screen = screenSize();
    UiGraphic* hit = raycast(event.position);
    s.overUi = hit != nullptr;

    switch (event.phase) {
        case UiPointerPhase::Down: {
            if (s.down) {  // the previous press never ended
                if (UiPointerTarget* t = targetOf(asComponent(s.target))) t->pointerCancel();
            }
            s = PointerState{};
            s.overUi = hit != nullptr;
            s.down = true;
            s.taken = s.overUi;
            s.downPosition = s.lastPosition = event.position;
            // A press that starts off the UI still counts as down but not as taken, so its later
            // moves return false even over a graphic.
            if (!hit) return false;
            // The nearest accepting target at or above the hit graphic gets the press; the nearest
            // scroll strip above may take it over as a drag.
            for (GameObject* o = &hit->gameObject(); o; o = o->parent()) {
                for (const auto& c : o->components()) {
                    Component* comp = c.get();
                    UiPointerTarget* t = targetOf(comp);
                    if (!t || comp->isDestroyPending()) continue;
                    if (!s.target.object() && t->acceptsPointer()) s.target.reset(comp);
                    if (!s.scroll.object() && dynamic_cast<ScrollStrip*>(comp)) s.scroll.reset(comp);
                }
                // The climb ends at the root canvas. A nested canvas does not stop it, so a strip
                // outside that canvas can still take the drag.
                if (o->getComponent<Canvas>() && (!o->parent() || !o->parent()->getComponentInParent<Canvas>())) break;
            }
            // When the strip is itself the target there is nothing to take over, so it gets moves
            // at once, without the threshold.
            if (s.target.object() && s.target.object() == s.scroll.object()) s.dragging = true;
            if (Component* target = asComponent(s.target)) sendDown(event.id, s, *target, event.position);
            return true;
        }
        case UiPointerPhase::Move: {
            if (!s.down) {
                s.lastPosition = event.position;
                return s.overUi;
            }
            const glm::vec2 delta = event.position - s.lastPosition;
            s.lastPosition = event.position;
            Component* scroll = asComponent(s.scroll);
            // The distance must exceed the threshold: a press at (100, 100) moved to (106, 108)
            // has travelled exactly 10 pixels and stays with its target.
            if (!s.dragging && scroll && targetOf(scroll) &&
                glm::length(event.position - s.downPosition) > kDragThreshold) {
                // The old target is cancelled before the strip becomes the target, so a button
                // does not see this press end as a click. The strip then gets a down at the
                // original press point and one move with the whole distance since, so the travel
                // spent reaching the threshold is not lost.
                if (UiPointerTarget* t = targetOf(asComponent(s.target))) t->pointerCancel();
                s.target = s.scroll;
                s.dragging = true;
                sendDown(event.id, s, *scroll, s.downPosition);
                targetOf(scroll)->pointerMove(
                    pointerInfo(*scroll, event, s.downPosition, event.position - s.downPosition, screen));
                return s.taken;
            }
            if (Component* target = asComponent(s.target)) {
                if (UiPointerTarget* t = targetOf(target))
                    t->pointerMove(pointerInfo(*target, event, s.downPosition, delta, screen));
            }
            return s.taken;
        }
        case UiPointerPhase::Up:
        case UiPointerPhase::Cancel: {
            if (!s.down) return s.overUi;
            // Cleared before the callback, so code run by the target already sees isPointerDown as
            // false.
            s.down = false;
            Component* target = asComponent(s.target);
            UiPointerTarget* t = targetOf(target);
            // A target that is gone or disabled gets no event, but the press state below is
            // cleared all the same.
            if (t) {
                if (event.phase == UiPointerPhase::Up) {
                    t->pointerUp(pointerInfo(*target, event, s.downPosition, event.position - s.lastPosition, screen));
                } else {
                    t->pointerCancel();
                }
            }
            s.lastPosition = event.position;
            s.target.reset();
            s.scroll.reset();
            s.dragging = false;
            return s.taken;
        }
    }
    return false;
}

bool UiSystem::pointerOverUi(int id) const {
    // Uses find rather than the index operator, so asking about an unknown id returns false
    // without adding a state for it.
    const auto it = m_pointers.find(id);
    return it != m_pointers.end() && it->second.overUi;
}

bool UiSystem::isPointerTaken(int id) const {
    const auto it = m_pointers.find(id);
    return it != m_pointers.end() && it->second.taken;
}

bool UiSystem::isPointerDown(int id) const {
    const auto it = m_pointers.find(id);
    return it != m_pointers.end() && it->second.down;
}

Button* UiSystem::findActiveButton(std::string_view name) { return findActiveComponent<Button>(name); }

Text* UiSystem::findActiveText(std::string_view name) { return findActiveComponent<Text>(name); }

}  // namespace engine
