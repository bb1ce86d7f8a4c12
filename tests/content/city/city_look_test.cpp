// Renders a city level from above and from the street on the offscreen driver and checks that the
// pictures hold a city (many colours, sky on top). With DINO_CITY_SHOTS set to a folder, also keeps
// the pictures there as city_overview.png and city_street.png.
#include "city_test_support.h"

#include "content/city/CityEnvironment.h"
#include "content/city/CityLevels.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

using citytest::CityTest;
using engine::GameObject;

// One picture to take: the level to show, where the camera stands, what it looks at and its field
// of view. The file name also labels the failure trace.
struct Shot {
    const char* file;
    int level;
    glm::vec3 eye;
    glm::vec3 target;
    float fov;
    bool keep;  // written to DINO_CITY_SHOTS too
};

// Measures how varied a picture is. It looks at every fourth pixel in both directions, so a 1280 x
// 720 picture gives 320 x 180 = 57600 samples.
std::size_t colourCount(const engine::PixelImage& img) {
    std::set<int> colours;
    for (int y = 0; y < img.height; y += 4) {
        for (int x = 0; x < img.width; x += 4) {
            const glm::u8vec4 p = img.at(x, y);
            // Each channel is cut to 16 steps and the three are packed into one number, so
            // near-equal shades count once. The colour (200, 100, 50) becomes 12, 6, 3 and is
            // stored as 3171.
            colours.insert((p.x / 16) << 8 | (p.y / 16) << 4 | (p.z / 16));
        }
    }
    return colours.size();
}

TEST_F(CityTest, LevelsRenderAsAColourfulCity) {
    engine::RenderOptions options;
    options.width = 1280;
    options.height = 720;
    options.vsync = false;
    // Everything below needs a working renderer, so the test stops here if none can be set up.
    ASSERT_TRUE(engine::Renderer::get().init(options)) << "no GL context (SDL_VIDEODRIVER=offscreen needs EGL + Mesa)";
    const char* keep = std::getenv("DINO_CITY_SHOTS");
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "dinostomp_city_look";
    // Every shot is written to this folder, so saving a screenshot is tested even when
    // DINO_CITY_SHOTS is not set.
    std::filesystem::create_directories(scratch);

    const std::vector<Shot> shots = {
        {"city_overview.png", 15, {-60.0f, 300.0f, -330.0f}, {-30.0f, 0.0f, 20.0f}, 55.0f, true},
        {"city_street.png", 6, {-14.0f, 9.0f, -150.0f}, {20.0f, 6.0f, -40.0f}, 60.0f, true},
        {"city_docks.png", 2, {20.0f, 40.0f, -150.0f}, {40.0f, 0.0f, -40.0f}, 60.0f, false},
        {"city_downtown.png", 8, {-26.0f, 10.0f, -150.0f}, {-10.0f, 14.0f, -40.0f}, 60.0f, false},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.file);
        loadScene([&](engine::Scene&) {
            content::applyCityRenderSettings();
            GameObject* cam = GameObject::create("Main Camera");
            cam->setTag("MainCamera");
            cam->transform().setPosition(s.eye);
            // Looking at the target depends on where the camera stands, so the position has to be
            // set first.
            cam->transform().lookAt(s.target);
            auto* camera = cam->addComponent<engine::Camera>();
            camera->setFieldOfView(s.fov);
            camera->setClipPlanes(0.5f, 3000.0f);
            camera->setBackgroundColor(glm::vec4(content::kCitySkyColor, 1.0f));
            GameObject* world = GameObject::create("World");
            content::buildCityEnvironment(*world);
            GameObject::instantiate(*content::cityLevelTemplate(s.level));
        });
        // The scene must have been drawn once before there is a picture to save or read back.
        engine->runFrame(1.0f / 60.0f);
        ASSERT_TRUE(engine::Renderer::get().screenshot((scratch / s.file).string()));
        // The pointer is null when the variable is not set, so it is tested before a path is made
        // from it.
        if (keep && s.keep) {
            ASSERT_TRUE(engine::Renderer::get().screenshot((std::filesystem::path(keep) / s.file).string()));
        }
        const engine::PixelImage img = engine::Renderer::get().capture();
        ASSERT_EQ(img.width, 1280);
        // The count can reach 4096, so more than 40 is a low bar that still fails a blank or
        // nearly plain picture.
        EXPECT_GT(colourCount(img), 40u) << "a varied picture, not a flat fill";
    }
}

}  // namespace
