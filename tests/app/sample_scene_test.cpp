// The sample scene through the real renderer (software GL, no X server): the red timer text is
// red, the health bar fills 60 % of its frame, and a clicked button ran its handler.
#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

namespace {

bool isRed(const glm::u8vec4& p) { return p.x > 180 && p.y < 70 && p.z < 70; }
bool isGreen(const glm::u8vec4& p) { return p.y > 150 && p.x < 120 && p.z < 120; }
bool isDark(const glm::u8vec4& p) { return p.x < 50 && p.y < 50 && p.z < 60; }

class SampleSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::Renderer::get().init({.headless = false, .width = 1280, .height = 800, .vsync = false}));
        content::registerContent();
        ASSERT_TRUE(engine.scenes().loadScene("Sample"));
        for (int i = 0; i < 3; ++i) engine.runFrame(1.0f / 60.0f);
    }
    engine::Engine engine;
};

TEST_F(SampleSceneTest, HudDrawsTheRedTimerAndTheBarFraction) {
    const engine::PixelImage shot = engine::Renderer::get().capture();
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 800);
    // The timer panel is centred at the top, 260 x 70 reference pixels, 24 below the edge.
    int red = 0;
    for (int y = 24; y < 94; ++y) {
        for (int x = 510; x < 770; ++x) red += isRed(shot.at(x, y)) ? 1 : 0;
    }
    EXPECT_GT(red, 400) << "the timer text in its red colour tag";
    // The bar's inner area spans x 34..426 at y 34..62; 60 % is filled from the left.
    const int filledEnd = 34 + static_cast<int>(0.6f * 392.0f);
    for (int x : {40, 150, filledEnd - 6}) EXPECT_TRUE(isGreen(shot.at(x, 48))) << "x " << x;
    for (int x : {filledEnd + 6, 350, 420}) EXPECT_TRUE(isDark(shot.at(x, 48))) << "x " << x;
    // Sky at the top corners, where no HUD is.
    const glm::u8vec4 sky = shot.at(1200, 10);
    EXPECT_GT(sky.z, sky.x);
}

TEST_F(SampleSceneTest, ClickingTheButtonRunsItsHandler) {
    engine::Button* button = engine::UiSystem::findActiveButton("SampleButton");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->click());
    EXPECT_TRUE(button->click());
    engine.runFrame(1.0f / 60.0f);
    engine::Text* label = engine::UiSystem::findActiveText("SampleButton_Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Stomped 2");
}

}  // namespace
