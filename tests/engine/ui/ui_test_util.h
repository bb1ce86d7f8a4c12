/*
 * Builds small UI scenes for tests: the fixture owns an engine, puts a canvas in it, and hangs
 * rects and images below that canvas. A derived SetUp has to call UiFixture::SetUp before it
 * builds anything, since objects given no parent go under canvasObject, which is null until then.
 * A test that wants to see drawing gives a RecordingBackend to the UI system and reads its
 * counters and vertices afterwards; the free functions measure and compare the resulting geometry.
 */
#pragma once
// A fresh engine with a UI canvas and helpers to build UI objects quickly.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

namespace uitest {

// Counts texture traffic and keeps every submitted vertex.
class RecordingBackend : public engine::UiBackend {
public:
    engine::TextureId createTexture(int, int, const std::uint8_t*, bool, engine::TextureFormat) override {
        ++created;
        // Ids start at 1 and are not reused after a destroy.
        return next++;
    }
    void updateTexture(engine::TextureId, int, int, int, int, const std::uint8_t*) override { ++updated; }
    void destroyTexture(engine::TextureId) override { ++destroyed; }
    void submitTriangles(const engine::Vertex2D* v, std::size_t count, engine::TextureId) override {
        // Copies the vertices and appends them, so several batches or frames run together until a
        // test clears the list.
        submitted.insert(submitted.end(), v, v + count);
    }
    glm::ivec2 screenSize() const override { return screen; }

    int created = 0, updated = 0, destroyed = 0;
    engine::TextureId next = 1;
    std::vector<engine::Vertex2D> submitted;
    glm::ivec2 screen{1280, 800};
};

class UiFixture : public ::testing::Test {
protected:
    // Must stay above ui, whose initialiser asks this engine for its service.
    engine::Engine engine;
    engine::UiSystem& ui = engine.service<engine::UiSystem>();
    engine::GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;

    void SetUp() override {
        canvasObject = engine::GameObject::create("Canvas");
        canvas = canvasObject->addComponent<engine::Canvas>();
    }

    void setScreen(int w, int h) { ui.setScreenSize({w, h}); }

    // A UI object placed at one anchor point of its parent (anchor == pivot).
    engine::GameObject* rectObject(const std::string& name, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                                   glm::vec2 size) {
        engine::GameObject* go = engine::GameObject::create(name, parent ? parent : canvasObject);
        go->addComponent<engine::UiRect>()->place(anchor, pos, size);
        return go;
    }
    // The same with a solid Image on it.
    engine::Image* imageObject(const std::string& name, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                               glm::vec2 size, glm::vec4 color = glm::vec4(1.0f)) {
        engine::Image* img = rectObject(name, parent, anchor, pos, size)->addComponent<engine::Image>();
        img->setColor(color);
        return img;
    }
};

// Sum of the triangles' areas (pixels squared).
inline float triangleArea(const std::vector<engine::Vertex2D>& v, std::size_t first = 0,
                          std::size_t count = static_cast<std::size_t>(-1)) {
    // The default count is tested before adding: first + count would wrap, giving 5 for first = 6.
    const std::size_t end = std::min(v.size(), count == static_cast<std::size_t>(-1) ? v.size() : first + count);
    float area = 0.0f;
    for (std::size_t i = first; i + 3 <= end; i += 3) {
        const glm::vec2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        // Half the absolute cross product: (0,0), (4,0), (0,3) gives 6 in either winding.
        // Overlapping triangles count twice.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

inline void expectRectNear(const engine::ScreenRect& r, glm::vec2 min, glm::vec2 max, float tol = 0.01f) {
    EXPECT_NEAR(r.min.x, min.x, tol);
    EXPECT_NEAR(r.min.y, min.y, tol);
    EXPECT_NEAR(r.max.x, max.x, tol);
    EXPECT_NEAR(r.max.y, max.y, tol);
}

}  // namespace uitest
