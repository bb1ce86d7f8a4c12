#pragma once
// Shared helpers of the city tests: a fresh engine with the city prefabs, subtree walks and the
// world-space bounds of the simple colliders the prefabs use.
#include "content/city/CityPrefabs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace citytest {

class CityTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine = std::make_unique<engine::Engine>();
        content::registerCityPrefabs();
    }
    void TearDown() override { engine.reset(); }

    // Loads a scene built by `builder` and runs its first frame (lifecycle as in the game).
    void loadScene(std::function<void(engine::Scene&)> builder) {
        engine->scenes().registerScene("T", 0, std::move(builder));
        engine->scenes().loadScene("T");
        engine->runFrame(0.0f);
    }

    std::unique_ptr<engine::Engine> engine;
};

// Calls fn on `root` and every object below it.
inline void forEachInTree(engine::GameObject& root, const std::function<void(engine::GameObject&)>& fn) {
    fn(root);
    for (std::size_t i = 0; i < root.childCount(); ++i) forEachInTree(*root.child(i), fn);
}

// Axis-aligned world box (x/z footprint and height) of an object's own collider.
struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    float overlapVolume(const Aabb& o) const {
        const glm::vec3 lo = glm::max(min, o.min);
        const glm::vec3 hi = glm::min(max, o.max);
        const glm::vec3 d = glm::max(hi - lo, glm::vec3(0.0f));
        return d.x * d.y * d.z;
    }
    float volume() const {
        const glm::vec3 d = max - min;
        return d.x * d.y * d.z;
    }
};

inline Aabb boxOf(const engine::Transform& t, const glm::vec3& center, const glm::vec3& half) {
    Aabb out{glm::vec3(1e9f), glm::vec3(-1e9f)};
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner =
            center + half * glm::vec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
        const glm::vec3 w = t.transformPoint(corner);
        out.min = glm::min(out.min, w);
        out.max = glm::max(out.max, w);
    }
    return out;
}

inline std::optional<Aabb> colliderBounds(const engine::GameObject& o) {
    const engine::Transform& t = o.transform();
    if (auto* b = o.getComponent<engine::BoxCollider>()) return boxOf(t, b->center(), b->size() * 0.5f);
    if (auto* c = o.getComponent<engine::CapsuleCollider>()) {
        glm::vec3 half(c->radius());
        half[static_cast<int>(c->direction())] = std::max(c->height() * 0.5f, c->radius());
        return boxOf(t, c->center(), half);
    }
    if (auto* s = o.getComponent<engine::SphereCollider>()) return boxOf(t, s->center(), glm::vec3(s->radius()));
    return std::nullopt;
}

}  // namespace citytest
