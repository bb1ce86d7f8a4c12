// The selectable dinosaur models: structure the game relies on, size and facing, clips that move
// the parts, and copies that animate themselves.
#include "content/Layers.h"
#include "content/dinos/DinoModels.h"
#include "game/dino/DinoCollider.h"
#include "game/dino/DinoObjCollider.h"
#include "game/dino/Dino_Obj.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

using engine::GameObject;

namespace {

// Builds each selectable dinosaur and checks its parts, its size, its motion and the independence
// of a copy. Three plain tests cover names, a bad index and variety; the others run once per model
// on a fixture with its own engine. The model arrives inactive, so a test that measures or
// animates it must switch it on first. Size is read from mesh vertices in world space. Motion is
// read by taking the local rotations twice and comparing them by position in the list, which works
// only while the tree keeps its shape.
struct Box3 {
    // Starts inside out, so the first vertex replaces both corners. If nothing is drawn the height
    // stays hugely negative and the size test fails.
    glm::vec3 min{1e9f};
    glm::vec3 max{-1e9f};
};

// World bounds of every drawn mesh below `root`, from the mesh vertices.
Box3 drawnBounds(const GameObject& root) {
    Box3 b;
    for (engine::MeshRenderer* r : root.getComponentsInChildren<engine::MeshRenderer>()) {
        const glm::mat4& m = r->worldMatrix();
        // Going through the vertices gives the exact reach of a turned part; turning only the
        // corners of its box would give a looser one.
        for (const engine::MeshVertex& v : r->mesh()->vertices()) {
            const glm::vec3 p(m * glm::vec4(v.position, 1.0f));
            b.min = glm::min(b.min, p);
            b.max = glm::max(b.max, p);
        }
    }
    return b;
}

// Visits a parent before its children, and children by index, active or not. localRotations relies
// on this fixed order to line up two lists.
void forEach(GameObject& root, const std::function<void(GameObject&)>& fn) {
    fn(root);
    for (std::size_t i = 0; i < root.childCount(); ++i) forEach(*root.child(i), fn);
}

// The root itself can match, and parts that are switched off are found as well.
std::vector<GameObject*> named(GameObject& root, const std::string& name) {
    std::vector<GameObject*> out;
    forEach(root, [&](GameObject& o) {
        if (o.name() == name) out.push_back(&o);
    });
    return out;
}

GameObject* first(GameObject& root, const std::string& name) {
    auto all = named(root, name);
    return all.empty() ? nullptr : all.front();
}

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Local poses of every object below root, in tree order.
std::vector<glm::quat> localRotations(GameObject& root) {
    std::vector<glm::quat> out;
    forEach(root, [&](GameObject& o) { out.push_back(o.transform().localRotation()); });
    return out;
}

// Gives the largest turn in degrees between matching entries, 0 for empty lists. The dot product
// is the cosine of half the angle: a turn of 10 degrees gives 0.9962, whose arc cosine is 5,
// doubled to 10. The absolute value is needed because q and -q are the same rotation, and the
// limit of 1 keeps rounding from making acos return NaN.
float maxAngleDiff(const std::vector<glm::quat>& a, const std::vector<glm::quat>& b) {
    float best = 0.0f;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const float d = std::abs(glm::dot(a[i], b[i]));
        best = std::max(best, glm::degrees(2.0f * std::acos(std::min(1.0f, d))));
    }
    return best;
}

class DinoModelTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        controller = GameObject::create("Controller");
        model = content::buildDinoModel(GetParam(), *controller);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // model without checking it again.
        ASSERT_NE(model, nullptr);
    }
    void run(float seconds) {
        // Advances in frames of 1/30 s until the time is reached; 1.5 s is about 45 frames.
        for (float t = 0.0f; t < seconds; t += 1.0f / 30.0f) engine.runFrame(1.0f / 30.0f);
    }

    // Constructed with the fixture, so it exists before SetUp creates the first object.
    engine::Engine engine;
    GameObject* controller = nullptr;
    GameObject* model = nullptr;
};

}  // namespace

TEST(DinoModels, NamesAreDistinctAndOutOfRangeIsSafe) {
    std::set<std::string> names;
    for (int i = 0; i < content::kDinoCount; ++i) {
        const std::string n = content::dinoName(i);
        EXPECT_FALSE(n.empty());
        EXPECT_NE(n, "?");
        names.insert(n);
    }
    // The set drops duplicates, so the sizes agree only when all names differ. The names also
    // label the test runs below, where a duplicate would clash.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(content::kDinoCount));
    // These are the nearest indices outside the range on each side, where an off-by-one slip would
    // show.
    EXPECT_STREQ(content::dinoName(-1), "?");
    EXPECT_STREQ(content::dinoName(content::kDinoCount), "?");
}

TEST(DinoModels, BadIndexLogsAndBuildsTheFirstModel) {
    engine::Engine engine;
    GameObject* controller = GameObject::create("Controller");
    // Must exist before the build call, or the message would be missed.
    engine::LogCapture cap;
    GameObject* model = content::buildDinoModel(42, *controller);
    ASSERT_NE(model, nullptr);
    // The name carries the index that was really built, not the 42 that was asked for.
    EXPECT_EQ(model->name(), "DinoModel_0");
    EXPECT_TRUE(cap.contains("42"));
    EXPECT_GT(content::dinoModelInfo(-3).height, 0.0f);
}

// Sizes are rounded to whole units first, so heights of 18.2 and 18.4 count as one. Some models
// may share a size, as long as enough different ones remain.
TEST(DinoModels, ModelsDifferInSizeAndLook) {
    std::set<int> heights;
    std::set<int> lengths;
    for (int i = 0; i < content::kDinoCount; ++i) {
        const content::DinoModelInfo info = content::dinoModelInfo(i);
        heights.insert(static_cast<int>(std::round(info.height)));
        lengths.insert(static_cast<int>(std::round(info.length)));
    }
    EXPECT_GE(heights.size(), 6u);
    EXPECT_GE(lengths.size(), 10u);
}

// Looks at the model just as it was built, never switched on, which is why the component searches
// here pass true to include inactive parts.
TEST_P(DinoModelTest, HasTheStructureTheGameUses) {
    EXPECT_EQ(model->name(), "DinoModel_" + std::to_string(GetParam()));
    EXPECT_EQ(model->parent(), controller);
    EXPECT_FALSE(model->activeSelf());
    EXPECT_EQ(model->getComponentInChildren<engine::Rigidbody>(true), nullptr) << "the controller owns the body";

    auto* player = model->getComponent<engine::ClipPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->defaultClip(), "IdleNew");
    EXPECT_TRUE(player->playAutomatically());
    struct ClipCase {
        const char* name;
        engine::WrapMode wrap;
        float minSeconds, maxSeconds;
    };
    // The wrap modes matter later: the motion test expects Attack to have ended by itself, which a
    // looping clip would not do.
    for (const ClipCase& c : {ClipCase{"IdleNew", engine::WrapMode::Loop, 1.5f, 5.0f},
                              ClipCase{"WalkNew", engine::WrapMode::Loop, 0.8f, 1.2f},
                              ClipCase{"RunNew", engine::WrapMode::Loop, 0.45f, 0.75f},
                              ClipCase{"Attack", engine::WrapMode::Once, 1.0f, 1.4f}}) {
        const engine::AnimationClip* clip = player->clip(c.name);
        ASSERT_NE(clip, nullptr) << c.name;
        EXPECT_EQ(clip->wrapMode(), c.wrap) << c.name;
        EXPECT_GE(clip->duration(), c.minSeconds) << c.name;
        EXPECT_LE(clip->duration(), c.maxSeconds) << c.name;
        // A curve finds its part by a path from the model's root, so renaming or moving a part
        // without changing its clips fails here.
        for (const auto& curve : clip->curves()) {
            EXPECT_NE(model->transform().find(curve.path), nullptr)
                << c.name << " animates a missing part " << curve.path;
        }
    }

    auto* data = model->getComponent<Dino_Obj>();
    ASSERT_NE(data, nullptr);
    EXPECT_GE(data->DinoMainHealth, 100.0f);
    EXPECT_LE(data->DinoMainHealth, 200.0f);
    EXPECT_GE(data->MakeDamage, 10.0f);
    EXPECT_LE(data->MakeDamage, 25.0f);
    // The exact count comes first because entries 0 and 1 are read by index further down.
    ASSERT_EQ(data->CamPos.size(), 3u);
    for (const auto& cam : data->CamPos) {
        ASSERT_TRUE(cam);
        EXPECT_EQ(cam->parent(), model);
        const glm::vec3 look = cam->transform().forward();
        // Forward has unit length, so x above 0.7 keeps the view within about 45 degrees of +X.
        EXPECT_GT(look.x, 0.7f) << cam->name() << " looks along the model's +X";
        EXPECT_LT(look.y, 0.0f) << cam->name() << " looks slightly down";
    }
    // In the model's own space the start view sits behind the origin, and the high view is above
    // it and further back.
    const glm::vec3 start = data->CamPos[0]->transform().localPosition();
    const glm::vec3 high = data->CamPos[1]->transform().localPosition();
    EXPECT_LT(start.x, 0.0f);
    EXPECT_GT(high.y, start.y);
    EXPECT_LT(high.x, start.x);
    ASSERT_TRUE(data->TargetPoint);
    EXPECT_NEAR(data->TargetPoint->transform().localPosition().x, 45.0f, 5.0f);
    ASSERT_EQ(data->mg_Guns.size(), 2u);
    for (const auto& g : data->mg_Guns) {
        ASSERT_TRUE(g);
        EXPECT_FALSE(g->activeSelf());
    }
    ASSERT_EQ(data->MyCannon.size(), 3u);
    for (const auto& c : data->MyCannon) EXPECT_TRUE(c);
    ASSERT_TRUE(data->mg_Flammer);
    EXPECT_FALSE(data->mg_Flammer->activeSelf());
    ASSERT_TRUE(data->mg_ShieldEffect);
    EXPECT_FALSE(data->mg_ShieldEffect->activeSelf());
    auto* glass = data->mg_ShieldEffect->getComponent<engine::MeshRenderer>();
    ASSERT_NE(glass, nullptr);
    // The w component is the alpha, so the shield has to stay see-through, between 0.25 and 0.35.
    EXPECT_NEAR(glass->material().color.w, 0.3f, 0.05f);
    // The guns are inactive, but the walk behind first ignores that and still finds the muzzles.
    // Either muzzle may hang below either gun.
    for (const char* muzzle : {"Muzzle_L", "Muzzle_R"}) {
        GameObject* m = first(*model, muzzle);
        ASSERT_NE(m, nullptr) << muzzle;
        EXPECT_TRUE(m->transform().isChildOf(data->mg_Guns[0]->transform()) ||
                    m->transform().isChildOf(data->mg_Guns[1]->transform()));
    }

    // Colliders: one main body collider, attack contacts on the moving parts.
    const auto mains = named(*model, "Dino");
    ASSERT_EQ(mains.size(), 1u);
    GameObject* main = mains.front();
    EXPECT_NE(main->getComponent<DinoCollider>(), nullptr);
    // The cast gives null unless the component is a DinoObjCollider, the kind counted below as an
    // attack contact. The main body must not be one of those.
    EXPECT_EQ(dynamic_cast<DinoObjCollider*>(main->getComponent<DinoCollider>()), nullptr);
    auto* box = main->getComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    // The underside is position plus centre minus half the size: 2 + 6 - 16 / 2 = 0. This takes
    // the body as neither turned nor scaled.
    const float bottom = main->transform().localPosition().y + box->center().y - box->size().y * 0.5f;
    EXPECT_NEAR(bottom, 0.0f, 0.3f) << "the body stands on the ground";
    int contacts = 0;
    // The main body is part of this loop and must meet the same layer and tag rules, but it does
    // not add to the contacts.
    for (engine::Collider* c : model->getComponentsInChildren<engine::Collider>(true)) {
        GameObject& o = c->gameObject();
        EXPECT_EQ(o.layer(), content::layers::kPlayer) << o.name();
        EXPECT_EQ(o.tag(), "Dinos") << o.name();
        EXPECT_NE(o.getComponent<DinoCollider>(), nullptr) << o.name() << " has a collider but no contact script";
        if (o.getComponent<DinoObjCollider>()) ++contacts;
    }
    EXPECT_GE(contacts, 2);
}

TEST_P(DinoModelTest, StandsOnTheGroundFacingForwardAtItsSize) {
    model->setActive(true);
    // No frame has run yet, so this measures the pose as built and not a moment of the idle clip.
    const Box3 b = drawnBounds(*model);
    const float height = b.max.y - b.min.y;
    EXPECT_GE(height, 15.0f);
    EXPECT_LE(height, 25.0f);
    EXPECT_NEAR(b.min.y, 0.0f, 0.35f) << "feet on the ground";
    const content::DinoModelInfo info = content::dinoModelInfo(GetParam());
    // The published size must match the measured one: for a height of 20, anything from 19 to 21
    // passes. Width gets twice that tolerance.
    EXPECT_NEAR(info.height, height, height * 0.05f);
    EXPECT_NEAR(info.length, b.max.x - b.min.x, (b.max.x - b.min.x) * 0.05f);
    EXPECT_NEAR(info.width, b.max.z - b.min.z, (b.max.z - b.min.z) * 0.1f);
    // Head toward +X, tail toward -X; left and right mirror each other.
    GameObject* head = first(*model, "Head");
    GameObject* tail = first(*model, "TailTip");
    ASSERT_NE(head, nullptr);
    ASSERT_NE(tail, nullptr);
    EXPECT_GT(head->transform().position().x, tail->transform().position().x + 10.0f);
    // The model stands at z = 0, so equal reach to both sides means mirrored halves. A reach of
    // 4.2 and -4.0 differs by 0.2 and passes.
    EXPECT_NEAR(b.max.z, -b.min.z, 0.5f);
}

TEST_P(DinoModelTest, EveryClipMovesThePartsAndKeepsThemFinite) {
    model->setActive(true);
    auto* player = model->getComponent<engine::ClipPlayer>();
    engine.runFrame(0.0f);
    EXPECT_TRUE(player->isPlaying("IdleNew")) << "idle plays by itself";
    // Attack has to stay last, because the check after the loop depends on it being the clip still
    // in use.
    for (const char* clip : {"IdleNew", "WalkNew", "RunNew", "Attack"}) {
        ASSERT_TRUE(player->play(clip));
        // Applies the start of the new clip before the rotations are taken. Otherwise the jump
        // from the previous clip's pose would count as motion.
        engine.runFrame(0.0f);
        const auto before = localRotations(*model);
        float lowest = 1e9f;
        // Keeps the highest of the per-frame low points, while lowest keeps the deepest. Low
        // points of -0.2, 0.4 and 0.1 give -0.2 for sinking and 0.4 for floating.
        float highestLow = -1e9f;
        for (int f = 0; f < 20; ++f) {
            engine.runFrame(1.0f / 30.0f);
            const Box3 b = drawnBounds(*model);
            lowest = std::min(lowest, b.min.y);
            highestLow = std::max(highestLow, b.min.y);
        }
        EXPECT_GT(maxAngleDiff(before, localRotations(*model)), 5.0f) << clip << " moves nothing";
        forEach(*model,
                [&](GameObject& o) { ASSERT_TRUE(finite(o.transform().position())) << clip << " " << o.name(); });
        // Some foot stays on the ground: no sinking, no floating.
        EXPECT_GT(lowest, -1.0f) << clip;
        EXPECT_LT(highestLow, 1.5f) << clip;
    }
    // With the 20 frames from the loop, Attack has now had about 2.17 s, well beyond the 1.4 s
    // allowed for its length.
    run(1.5f);
    EXPECT_FALSE(player->isPlaying("Attack")) << "the bite plays once";
}

TEST_P(DinoModelTest, ACopyAnimatesItsOwnParts) {
    GameObject* copy = GameObject::instantiate(*model, controller);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, model);
    auto* data = copy->getComponent<Dino_Obj>();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->CamPos[0]);
    // The references in the copied data must lead to the copy's own parts. If they still led to
    // the original, the game would switch guns and cameras on the wrong model.
    EXPECT_TRUE(data->CamPos[0]->transform().isChildOf(copy->transform()));
    EXPECT_TRUE(data->mg_Guns[0]->transform().isChildOf(copy->transform()));

    // Both poses are taken before the copy is switched on, so each model is later compared with
    // its own start.
    const auto restOriginal = localRotations(*model);
    const auto restCopy = localRotations(*copy);
    copy->setActive(true);
    auto* player = copy->getComponent<engine::ClipPlayer>();
    ASSERT_NE(player, nullptr);
    player->play("WalkNew");
    run(0.6f);
    EXPECT_GT(maxAngleDiff(restCopy, localRotations(*copy)), 10.0f) << "the copy walks";
    // The original was never switched on, so the half degree only allows for rounding.
    EXPECT_LT(maxAngleDiff(restOriginal, localRotations(*model)), 0.5f) << "the original stays put";
}

// The end of Range is left out, so the indices run from 0 to kDinoCount - 1 and a new model is
// covered as soon as the count grows.
INSTANTIATE_TEST_SUITE_P(AllModels, DinoModelTest, ::testing::Range(0, content::kDinoCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // A dinosaur name becomes part of a test name here, so it may hold
                             // only letters, digits and underscores; a space would break the
                             // suite.
                             return std::string(content::dinoName(info.param));
                         });
