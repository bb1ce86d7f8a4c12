#pragma once
// A tiny rig for the animation tests: Dino (root) / Body / LegL, built at run time in a fresh engine.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

namespace animtest {

class AnimRig : public ::testing::Test {
protected:
    void SetUp() override {
        dino = engine::GameObject::create("Dino");
        body = engine::GameObject::create("Body", dino);
        leg = engine::GameObject::create("LegL", body);
        body->transform().setLocalPosition({0.0f, 1.0f, 0.0f});
    }
    // Runs frames of `step` seconds until `seconds` of real time have passed.
    void run(float seconds, float step = 0.1f) {
        const int frames = static_cast<int>(seconds / step + 0.5f);
        for (int i = 0; i < frames; ++i) engine.runFrame(step);
    }

    engine::Engine engine;
    engine::GameObject* dino = nullptr;
    engine::GameObject* body = nullptr;
    engine::GameObject* leg = nullptr;
};

}  // namespace animtest
