// Far stand-ins look like what they replace: a prefab drawn with its detail marks is compared with
// the same prefab drawn whole (every part, no stand-in) from the same camera, near (where the full
// model must be drawn, as for a tree knocked flying at the camera) and just past each distance where
// parts give way to merged stand-ins or go.
#include "city_test_support.h"

#include "content/city/CityEnvironment.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using citytest::CityTest;
using engine::GameObject;
using engine::MeshRenderer;

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr float kFov = 60.0f;  // degrees
// Pixels of radius per metre of radius at one metre, for kHeight and kFov.
const float kPixelsPerMetre = 0.5f * static_cast<float>(kHeight) / std::tan(glm::radians(kFov * 0.5f));

std::vector<MeshRenderer*> renderersOf(GameObject& root) {
    std::vector<MeshRenderer*> out;
    citytest::forEachInTree(root, [&](GameObject& o) {
        if (auto* mr = o.getComponent<MeshRenderer>(); mr && o.activeInHierarchy()) out.push_back(mr);
    });
    return out;
}

// The whole's radius (metres) the prefab's detail marks are judged by, the centre of its parts'
// bounds and the limits of its rules, largest first.
void wholeOf(GameObject& root, float& radius, glm::vec3& centre, std::vector<float>& limits) {
    radius = 0.0f;
    limits.clear();
    glm::vec3 lo(1e9f);
    glm::vec3 hi(-1e9f);
    for (MeshRenderer* mr : renderersOf(root)) {
        lo = glm::min(lo, mr->worldBoundsCenter() - mr->worldBoundsHalfSize());
        hi = glm::max(hi, mr->worldBoundsCenter() + mr->worldBoundsHalfSize());
    }
    centre = 0.5f * (lo + hi);
    for (MeshRenderer* mr : renderersOf(root)) {
        if (mr->detailWholeOverOwn() <= 0.0f) continue;
        radius = mr->detailWholeOverOwn() * mr->worldBoundsRadius();
        if (std::find(limits.begin(), limits.end(), mr->detailPixels()) == limits.end()) {
            limits.push_back(mr->detailPixels());
        }
    }
    std::sort(limits.begin(), limits.end(), std::greater<>());
}

// Every part drawn at every size, no stand-in: the picture the stand-ins must match.
void drawWhole(GameObject& root) {
    for (MeshRenderer* mr : renderersOf(root)) {
        if (mr->isStandIn()) {
            mr->setEnabled(false);
        } else {
            mr->setDetailOf(0.0f, 0.0f);
        }
    }
}

struct Picture {
    engine::PixelImage image;
    int details = 0;  // renderers left out for their whole's size
};

struct Difference {
    int covered = 0;  // pixels the prefab covers in the whole picture
    int changed = 0;  // pixels matched by nothing within a pixel of them in the other picture
};

bool near(const engine::PixelImage& img, int x, int y, const glm::ivec3& colour) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const glm::ivec3 d = glm::abs(glm::ivec3(glm::ivec4(img.at(x + dx, y + dy))) - colour);
            if (std::max({d.x, d.y, d.z}) <= 24) return true;
        }
    }
    return false;
}

// An edge a pixel over is not a change; a missing, misplaced or recoloured face is.
Difference compare(const engine::PixelImage& whole, const engine::PixelImage& marked, const glm::vec3& sky) {
    const glm::ivec3 skyPx = glm::ivec3(glm::round(sky * 255.0f));
    Difference d;
    for (int y = 0; y < whole.height; ++y) {
        for (int x = 0; x < whole.width; ++x) {
            const glm::ivec3 a(glm::ivec4(whole.at(x, y)));
            const glm::ivec3 b(glm::ivec4(marked.at(x, y)));
            const glm::ivec3 fromSky = glm::abs(a - skyPx);
            if (std::max({fromSky.x, fromSky.y, fromSky.z}) > 2) ++d.covered;
            if (!near(marked, x, y, a) || !near(whole, x, y, b)) ++d.changed;
        }
    }
    return d;
}

}  // namespace

TEST_F(CityTest, FarStandInsLookLikeTheFullModelAndGiveWayToItNear) {
    engine::RenderOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.vsync = false;
    ASSERT_TRUE(engine::Renderer::get().init(options)) << "no GL context (SDL_VIDEODRIVER=offscreen needs EGL + Mesa)";
    engine::Renderer::get().setRenderScale(1.0f);
    const glm::vec3 sky = content::kCitySkyColor;

    struct Case {
        const char* prefab;
        glm::vec3 from;  // direction from the prefab to the camera (a player's view, from above)
        float share;     // most of the prefab's pixels that may differ just past the switch
    };
    // Thin things (a pole two pixels wide, leaves) lose or gain whole pixels where an edge moves by
    // a fraction of one; walls and glass hardly any.
    const Case cases[] = {
        {"Tree_Palm", {0.3f, 0.45f, -1.0f}, 0.04f},
        {"StreetLight", {1.0f, 0.4f, -0.6f}, 0.08f},
        {"Fan", {0.4f, 0.35f, 1.0f}, 0.04f},
        {"Building_Apartment", {0.5f, 0.4f, -1.0f}, 0.02f},
        {"Building_Office", {0.7f, 0.35f, -1.0f}, 0.02f},
        {"House", {0.8f, 0.45f, -1.0f}, 0.02f},
        {"Vehicle", {1.0f, 0.5f, 0.6f}, 0.04f},
        {"OilTanker", {1.0f, 0.4f, 0.5f}, 0.04f},
        {"Wall", {0.4f, 0.4f, -1.0f}, 0.02f},
        {"Tree_Big", {0.5f, 0.5f, -1.0f}, 0.02f},
        {"Flowerbed", {0.6f, 0.8f, -1.0f}, 0.04f},
        {"Home_Container", {1.0f, 0.5f, -0.7f}, 0.02f},
        {"wood", {0.8f, 0.6f, -1.0f}, 0.03f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefab);
        std::vector<float> limits;
        {
            GameObject* t = engine::Resources::load(c.prefab);
            ASSERT_NE(t, nullptr);
            float radius = 0.0f;
            glm::vec3 centre(0.0f);
            wholeOf(*t, radius, centre, limits);
            ASSERT_FALSE(limits.empty());
        }
        // Near: the whole covers one and a half times its largest limit (a knocked tree flying at
        // the camera comes this close), where the full model is drawn; then just past each limit.
        std::vector<float> sizes{1.5f * limits.front()};
        // Under 24 px the prefab is a few pixels across: what goes there goes as a speck.
        for (float limit : limits) {
            if (limit >= 24.0f) sizes.push_back(0.9f * limit);
        }
        for (std::size_t k = 0; k < sizes.size(); ++k) {
            SCOPED_TRACE(k == 0 ? std::string("near") : "the whole " + std::to_string(sizes[k]) + " px");
            std::array<Picture, 2> pictures;  // whole, then as marked
            for (int marked = 0; marked < 2; ++marked) {
                GameObject* prefab = nullptr;
                loadScene([&](engine::Scene&) {
                    content::applyCityRenderSettings();
                    GameObject* sun = GameObject::create("Sun");
                    sun->transform().setLocalEulerAngles({52.0f, -38.0f, 0.0f});
                    sun->addComponent<engine::Light>()->setIntensity(0.9f);
                    prefab = GameObject::instantiate(*engine::Resources::load(c.prefab));
                });
                ASSERT_NE(prefab, nullptr);
                float radius = 0.0f;
                glm::vec3 centre(0.0f);
                std::vector<float> unused;
                wholeOf(*prefab, radius, centre, unused);
                if (marked == 0) drawWhole(*prefab);
                const float distance = radius * kPixelsPerMetre / sizes[k];
                GameObject* cam = GameObject::create("Main Camera");
                cam->transform().setPosition(centre + glm::normalize(c.from) * distance);
                cam->transform().lookAt(centre);
                auto* camera = cam->addComponent<engine::Camera>();
                camera->setFieldOfView(kFov);
                camera->setClipPlanes(0.5f, 3000.0f);
                camera->setBackgroundColor(glm::vec4(sky, 1.0f));
                engine->runFrame(1.0f / 60.0f);
                pictures[static_cast<std::size_t>(marked)].image = engine::Renderer::get().capture();
                pictures[static_cast<std::size_t>(marked)].details = engine::Renderer::get().stats().details;
            }
            const Difference d = compare(pictures[0].image, pictures[1].image, sky);
            ASSERT_GT(d.covered, 200) << "the prefab fills part of the picture";
            if (k == 0) {
                EXPECT_EQ(d.changed, 0) << "near, the full model is drawn";
            } else {
                EXPECT_GT(pictures[1].details, pictures[0].details) << "details are left out";
                EXPECT_LE(d.changed, static_cast<int>(c.share * static_cast<float>(d.covered)))
                    << d.changed << " of " << d.covered << " pixels differ";
            }
        }
    }
}
