#pragma once
// Small levels shared by the navigation tests.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"

#include <gtest/gtest.h>

namespace navtest {

// A flat 40 x 40 m slab whose top is y = 0, centred on the origin.
inline engine::NavBox ground(float size = 40.0f) {
    engine::NavBox b;
    b.center = glm::vec3(0.0f, -0.5f, 0.0f);
    b.halfExtents = glm::vec3(size * 0.5f, 0.5f, size * 0.5f);
    return b;
}

inline engine::NavBox box(const glm::vec3& center, const glm::vec3& size) {
    engine::NavBox b;
    b.center = center;
    b.halfExtents = size * 0.5f;
    return b;
}

// The slab with a 2 m thick, 20 m long wall across x = 0 (z from -10 to 10).
inline engine::NavBuildInput groundWithWall() {
    engine::NavBuildInput in;
    in.walkableBoxes.push_back(ground());
    in.obstacleBoxes.push_back(box(glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(2.0f, 4.0f, 20.0f)));
    return in;
}

// Runs `seconds` of frames at 60 fps.
inline void run(engine::Engine& engine, float seconds) {
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) engine.runFrame(1.0f / 60.0f);
}

inline engine::NavAgent* spawnAgent(const char* name, const glm::vec3& at) {
    engine::GameObject* go = engine::GameObject::create(name);
    go->transform().setPosition(at);
    return go->addComponent<engine::NavAgent>();
}

// Horizontal distance (the mesh surface may sit a little above or below the input).
inline float flatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace navtest
