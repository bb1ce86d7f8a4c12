// Screen fit: picture and text sizes from the 1280 x 800 page, the frame-rate readout, the
// full-screen flag and the guide line.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/store/Store.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/FPSDisplay.h"
#include "game/ui/FullScreenController.h"
#include "game/ui/GUIFixerNew.h"
#include "game/ui/LineDraw_Arj.h"
#include "game/ui/ScreenFit.h"
#include "game/ui/TextSizer.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;

TEST(ScreenFit, PicturesTakeTheirShareOfThePageAndTextsAFractionOfTheWidth) {
    // Each axis is scaled by itself: 256 * 1920 / 1280 = 384 and 128 * 1080 / 800 = 172.8. A
    // picture therefore changes its proportions on a screen that is not 1280 x 800 in shape.
    const glm::vec2 full = screenfit::pictureSize({256.0f, 128.0f}, {1920.0f, 1080.0f});
    EXPECT_FLOAT_EQ(full.x, 384.0f);
    EXPECT_FLOAT_EQ(full.y, 172.8f);
    EXPECT_EQ(screenfit::pictureSize({256.0f, 128.0f}, {1280.0f, 800.0f}), glm::vec2(256.0f, 128.0f));
    // The quotient is cut to a whole number, not rounded: 1920 / 35 is 54.86 and gives 54, and
    // 1280 / 50 is 25.6 and gives 25.
    const struct {
        int width, divisor, size;
    } fonts[] = {{1920, 35, 54}, {1280, 50, 25}, {1280, 35, 36}, {1024, 35, 29}, {2560, 50, 51}};
    for (const auto& f : fonts)
        EXPECT_EQ(screenfit::fontSize(f.width, f.divisor), f.size) << f.width << "/" << f.divisor;
}

class Fit : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Store::setCurrent(&store);
        ui.setScreenSize({1920, 1080});
        canvas = GameObject::create("Canvas");
        canvas->addComponent<engine::Canvas>();
    }
    void TearDown() override { engine::Store::setCurrent(nullptr); }
    // The 10 x 10 starting size matches none of the expected results, so a picture the fixer
    // skipped cannot pass. The sprite has just a pixel size, which is what the sizing works from.
    GameObject* picture(const std::string& name, GameObject* parent, glm::vec2 texture) {
        GameObject* o = GameObject::create(name, parent);
        o->addComponent<engine::UiRect>()->place({0.25f, 0.75f}, {0.0f, 0.0f}, {10.0f, 10.0f});
        engine::Sprite sprite;
        sprite.pixelSize = texture;
        o->addComponent<engine::Image>()->setSprite(sprite);
        return o;
    }
    // A text's font size is in canvas units, so it is multiplied by the canvas scale to compare it
    // with the pixel sizes the tests expect.
    float onScreenFont(engine::Text* t) {
        return t->fontSize() * canvas->getComponent<engine::Canvas>()->scaleFor(ui.screenSize());
    }
    engine::Engine engine;
    engine::Store store;
    // Initialised from engine, so it has to be declared after it.
    engine::UiSystem& ui = engine.service<engine::UiSystem>();
    GameObject* canvas = nullptr;
};

TEST_F(Fit, FixerSizesPicturesTextsAndFullScreenPicturesOnTheFrameAfterTheStart) {
    GameObject* group = GameObject::create("Page", canvas);
    GameObject* inGroup = picture("Badge", group, {256.0f, 128.0f});
    GameObject* listed = picture("Logo", canvas, {128.0f, 80.0f});
    GameObject* cover = picture("Backdrop", canvas, {64.0f, 64.0f});
    GameObject* label = GameObject::create("Label", canvas);
    label->addComponent<engine::UiRect>();
    auto* text = label->addComponent<engine::Text>();
    auto* fixer = GameObject::create("Fixer")->addComponent<GUIFixerNew>();
    // The group is given as a parent object: the fixer gathers the picture below it into GUIObjs
    // by itself, while the other pictures are listed one by one.
    fixer->GUIObj = group;
    fixer->MyGUITextures = {listed};
    fixer->FullScreenTex = {cover};
    fixer->Texts = {text};
    engine.runFrame(1.0f / 60.0f);
    // The sizes are due on the frame after the start, so one frame would be too few here.
    engine.runFrame(1.0f / 60.0f);
    EXPECT_EQ(fixer->TextValue, 1920);
    ASSERT_EQ(fixer->GUIObjs.size(), 1u);
    const auto size = [](GameObject* o) { return o->getComponent<engine::UiRect>()->screenRect().size(); };
    EXPECT_NEAR(size(inGroup).x, 384.0f, 0.01f);
    EXPECT_NEAR(size(inGroup).y, 172.8f, 0.01f);
    // On this screen the factors are 1.5 across and 1.35 down, so 128 x 80 becomes 192 x 108. The
    // full-screen picture ignores its 64 x 64 texture and takes the screen's size.
    EXPECT_NEAR(size(listed).x, 192.0f, 0.01f);
    EXPECT_NEAR(size(listed).y, 108.0f, 0.01f);
    EXPECT_NEAR(size(cover).x, 1920.0f, 0.01f);
    EXPECT_NEAR(size(cover).y, 1080.0f, 0.01f);
    EXPECT_NEAR(onScreenFont(text), 54.0f, 0.01f);
}

TEST_F(Fit, TextSizerDefaultsItsDivisorToFifty) {
    // The fixture starts at 1920 x 1080, so the size is changed before the frame in which the
    // sizer reads it.
    ui.setScreenSize({1280, 800});
    GameObject* label = GameObject::create("Label", canvas);
    label->addComponent<engine::UiRect>();
    auto* text = label->addComponent<engine::Text>();
    auto* sizer = GameObject::create("Sizer")->addComponent<TextSizer>();
    sizer->Texts = {text};
    engine.runFrame(1.0f / 60.0f);
    EXPECT_EQ(sizer->Value, 50);
    EXPECT_EQ(sizer->TextValue, 1280);
    EXPECT_NEAR(onScreenFont(text), 25.0f, 0.01f);
}

TEST(FPSDisplayReadout, ConvergesOnTheFrameTimeFromZero) {
    FPSDisplay fps;
    std::string text;
    // The readout starts from 0 and moves towards the measured time step by step. After five
    // frames it is still below 20 ms, so the rate shows above 50; 200 frames are enough for the
    // rounded text to settle.
    for (int i = 0; i < 5; ++i) text = fps.step(0.020f);
    EXPECT_LT(fps.msec, 20.0f);
    EXPECT_GT(fps.fps, 50.0f);
    for (int i = 0; i < 200; ++i) text = fps.step(0.020f);
    EXPECT_EQ(text, "20.0 ms (50 fps)");
    for (int i = 0; i < 200; ++i) text = fps.step(1.0f / 60.0f);
    EXPECT_EQ(text, "16.7 ms (60 fps)");
}

TEST_F(Fit, FullScreenIsForcedOnlyOnAFirstStartWithAWindow) {
    EXPECT_TRUE(FullScreenController::firstStart());
    // Without a window nothing switches and the flag stays unset for the first real start.
    GameObject::create("FullScreen")->addComponent<FullScreenController>();
    // 90 frames are a second and a half of game time, which leaves room for a switch that does not
    // happen on the first frame.
    for (int i = 0; i < 90; ++i) engine.runFrame(1.0f / 60.0f);
    EXPECT_FALSE(store.hasKey(FullScreenController::kKey));
    store.setInt(FullScreenController::kKey, 1);
    EXPECT_FALSE(FullScreenController::firstStart()) << "a second start makes no switch";
}

TEST_F(Fit, GuideLineFollowsUpToNinetyNinePoints) {
    auto* line = GameObject::create("Line")->addComponent<engine::LineRenderer>();
    std::vector<engine::Ref<GameObject>> points;
    for (int i = 0; i < 3; ++i) {
        GameObject* p = GameObject::create("P" + std::to_string(i));
        p->transform().setPosition({static_cast<float>(i), 1.0f, 2.0f});
        points.emplace_back(p);
    }
    auto* guide = GameObject::create("Guide")->addComponent<LineDraw_Arj>();
    guide->LineObj = line;
    guide->pathobjects = points;
    engine.runFrame(1.0f / 60.0f);
    ASSERT_EQ(line->positionCount(), 3u);
    // Moving a point after the line was drawn checks that positions are read again on the next
    // frame, not just once at the start.
    points[2]->transform().setPosition({9.0f, 9.0f, 9.0f});
    engine.runFrame(1.0f / 60.0f);
    EXPECT_EQ(line->positions()[2], glm::vec3(9.0f));

    // A hundred points: sized on the first frame, never drawn.
    auto* many = GameObject::create("Line2")->addComponent<engine::LineRenderer>();
    auto* longGuide = GameObject::create("Guide2")->addComponent<LineDraw_Arj>();
    longGuide->LineObj = many;
    // All hundred entries refer to the same point, at (0, 1, 2). Had the line been drawn, its
    // first position would be that one, so the zero vector below shows that the positions were
    // left unset.
    for (int i = 0; i < 100; ++i) longGuide->pathobjects.emplace_back(points[0]);
    engine.runFrame(1.0f / 60.0f);
    EXPECT_EQ(many->positionCount(), 100u);
    EXPECT_EQ(many->positions()[0], glm::vec3(0.0f)) << "not drawn";
}

}  // namespace
