#pragma once
// A fresh engine per test, with the renderer opened on the offscreen video driver (or headless).
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>
#include <glm/gtc/epsilon.hpp>

#include <cstdlib>
#include <memory>

namespace rendertest {

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The CTest environment sets this; a direct run of the binary gets the same default.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine = std::make_unique<engine::Engine>();
    }
    void TearDown() override { engine.reset(); }

    // Opens a real GL window; a failure is a test failure, never a skip.
    void openWindow(int width = 320, int height = 200) {
        engine::RenderOptions options;
        options.width = width;
        options.height = height;
        options.vsync = false;
        ASSERT_TRUE(engine::Renderer::get().init(options))
            << "no GL context (SDL_VIDEODRIVER=offscreen needs EGL + Mesa)";
        ASSERT_FALSE(engine::Renderer::get().isHeadless());
        // Pixel checks need the picture drawn at full size, whatever the machine would choose.
        engine::Renderer::get().setRenderScale(1.0f);
    }
    void openHeadless() {
        engine::RenderOptions options;
        options.headless = true;
        ASSERT_TRUE(engine::Renderer::get().init(options));
    }
    // Builds a scene through the scene manager so the lifecycle runs as in the game.
    void loadScene(std::function<void(engine::Scene&)> builder) {
        engine->scenes().registerScene("T", 0, std::move(builder));
        engine->scenes().loadScene("T");
        engine->runFrame(0.0f);
    }

    std::unique_ptr<engine::Engine> engine;
};

// Channel-wise closeness of an 8-bit pixel to a 0-1 colour.
inline ::testing::AssertionResult colorNear(const glm::u8vec4& px, const glm::vec3& expected, int tolerance) {
    const glm::ivec3 want = glm::ivec3(glm::round(expected * 255.0f));
    const glm::ivec3 got(px.x, px.y, px.z);
    const glm::ivec3 d = glm::abs(want - got);
    if (d.x <= tolerance && d.y <= tolerance && d.z <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << got.x << ", " << got.y << ", " << got.z << ") vs expected ("
                                         << want.x << ", " << want.y << ", " << want.z << ") +-" << tolerance;
}

}  // namespace rendertest
