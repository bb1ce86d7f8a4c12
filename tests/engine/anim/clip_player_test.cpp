/*
 * Checks how a ClipPlayer turns named clips into poses: cross-fades, wrap modes, speeds, events,
 * automatic start, copies of an object, and sparser posing far from the detail centre. The tests
 * add clips to a player, step the engine in frames of fixed length, then read weights, clip times
 * and local positions. The helper clips are built so that the leg's x alone tells which clip is
 * posing it, or how far that clip has run. Clips name parts by a path below the player's own
 * object, so one clip fits any object with the same child names.
 */
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Log.h"

#include "engine/anim/anim_fixture.h"

#include <string>
#include <vector>

using engine::AnimationClip;
using engine::ClipPlayer;
using engine::WrapMode;

namespace {

using ClipPlayerTest = animtest::AnimRig;

// LegL's x runs 0 -> 10 over one second.
AnimationClip ramp(const std::string& name, WrapMode wrap) {
    // Duration 0 leaves the length to the keys, here 1 s. The leg's x is therefore ten times the
    // clip time: 2.5 means 0.25 s.
    AnimationClip clip(name, 0.0f, wrap);
    clip.addPositionKey("Body/LegL", 0.0f, {0.0f, 0.0f, 0.0f});
    clip.addPositionKey("Body/LegL", 1.0f, {10.0f, 0.0f, 0.0f});
    return clip;
}

// LegL held at x for a second.
AnimationClip hold(const std::string& name, float x) {
    AnimationClip clip(name);
    clip.addPositionKey("Body/LegL", 0.0f, {x, 0.0f, 0.0f});
    // The second, equal key changes no pose; it gives the clip its length of one second.
    clip.addPositionKey("Body/LegL", 1.0f, {x, 0.0f, 0.0f});
    return clip;
}

TEST_F(ClipPlayerTest, CrossFadeBlendsWeightsAndPoseOverTheFadeTime) {
    auto* player = dino->addComponent<ClipPlayer>();
    player->addClip(hold("Idle", 1.0f));
    player->addClip(hold("Walk", 3.0f));
    player->play("Idle");
    engine.runFrame(0.1f);
    ASSERT_FLOAT_EQ(leg->transform().localPosition().x, 1.0f);

    player->crossFade("Walk", 1.0f);
    struct Case {
        float at;  // seconds into the fade
        float idleWeight;
        float walkWeight;
        float legX;
    };
    // The weights move linearly and add up to 1. Halfway, the leg is at 0.5 * 1 + 0.5 * 3 = 2.
    const Case cases[] = {{0.0f, 1.0f, 0.0f, 1.0f}, {0.5f, 0.5f, 0.5f, 2.0f}, {1.0f, 0.0f, 1.0f, 3.0f}};
    float elapsed = 0.0f;
    for (const Case& c : cases) {
        // run(0) steps no frame at all, so the first case needs this zero-length frame to apply
        // the fade at its very start.
        if (c.at == 0.0f) engine.runFrame(0.0f);
        run(c.at - elapsed);
        elapsed = c.at;
        EXPECT_NEAR(player->weight("Idle"), c.idleWeight, 1e-4f) << "at " << c.at;
        EXPECT_NEAR(player->weight("Walk"), c.walkWeight, 1e-4f) << "at " << c.at;
        EXPECT_NEAR(leg->transform().localPosition().x, c.legX, 1e-4f) << "at " << c.at;
        // The current clip is the fade's destination from the first moment, even while its weight
        // is still 0.
        EXPECT_EQ(player->currentClip(), "Walk");
    }
    EXPECT_FALSE(player->isPlaying("Idle"));
    EXPECT_TRUE(player->isPlaying("Walk"));
}

TEST_F(ClipPlayerTest, CrossFadeUsesADefaultFadeAndReturnsPartsOnlyTheOldClipMovedToRest) {
    auto* player = dino->addComponent<ClipPlayer>();
    AnimationClip wag("Wag");
    // Only this clip moves Body, to y = 5, while the fixture rests it at y = 1. Walk has no Body
    // track, so the fade has to blend Body towards its rest value: 0.5 * 5 + 0.5 * 1 = 3.
    wag.addPositionKey("Body", 0.0f, {0.0f, 5.0f, 0.0f});
    player->addClip(wag);
    player->addClip(hold("Walk", 3.0f));
    player->play("Wag");
    engine.runFrame(0.1f);
    ASSERT_FLOAT_EQ(body->transform().localPosition().y, 5.0f);

    player->crossFade("Walk");  // 0.3 s
    // Three frames of 0.05 s are exactly half of the 0.3 s default; the fixture's usual 0.1 s step
    // could not land there.
    run(0.15f, 0.05f);
    EXPECT_NEAR(player->weight("Walk"), 0.5f, 1e-4f);
    EXPECT_NEAR(body->transform().localPosition().y, 3.0f, 1e-4f);  // halfway from 5 back to rest (1)
    run(0.15f, 0.05f);
    EXPECT_NEAR(body->transform().localPosition().y, 1.0f, 1e-4f);
    EXPECT_FALSE(player->isPlaying("Wag"));
}

TEST_F(ClipPlayerTest, WrapModeAndSpeedDecideTimeDirectionAndEnd) {
    struct Case {
        WrapMode wrap;
        float speed;
        float seconds;
        bool playing;
        float time;  // only checked while playing
        float legX;
    };
    // The time is speed * seconds, counted from the start or, for a negative speed, back from the
    // end, then wrapped or clamped to the 1 s clip. Loop at 1.25 s leaves 0.25; ClampForever at
    // speed -2 for 0.25 s gives 1 - 0.5 = 0.5.
    const Case cases[] = {
        {WrapMode::Loop, 1.0f, 1.25f, true, 0.25f, 2.5f},
        {WrapMode::Once, 1.0f, 1.25f, false, 0.0f, 10.0f},  // stops on its last frame
        {WrapMode::ClampForever, 1.0f, 1.25f, true, 1.0f, 10.0f},
        {WrapMode::Once, 0.5f, 1.0f, true, 0.5f, 5.0f},
        {WrapMode::Loop, 2.0f, 0.3f, true, 0.6f, 6.0f},
        {WrapMode::Loop, -1.0f, 0.25f, true, 0.75f, 7.5f},  // backwards from the end
        {WrapMode::Loop, -1.0f, 1.25f, true, 0.75f, 7.5f},  // and wraps to the end again
        {WrapMode::Once, -1.0f, 1.25f, false, 0.0f, 0.0f},  // stops on the first frame
        {WrapMode::ClampForever, -2.0f, 0.25f, true, 0.5f, 5.0f},
    };
    for (const Case& c : cases) {
        // The ramp never yields -1, so a leg still there would show that no pose was applied. This
        // also wipes out the previous case's result.
        leg->transform().setLocalPosition(glm::vec3(-1.0f));
        auto* player = dino->addComponent<ClipPlayer>();
        player->addClip(ramp("Ramp", c.wrap));
        // The speed is set before play(), because its sign decides from which end the clip starts.
        player->setSpeed("Ramp", c.speed);
        player->play("Ramp");
        run(c.seconds, 0.05f);
        SCOPED_TRACE(testing::Message() << "wrap " << static_cast<int>(c.wrap) << " speed " << c.speed);
        EXPECT_EQ(player->isPlaying("Ramp"), c.playing);
        EXPECT_EQ(player->isPlaying(), c.playing);
        if (c.playing) {
            EXPECT_NEAR(player->time("Ramp"), c.time, 1e-4f);
        }
        EXPECT_NEAR(leg->transform().localPosition().x, c.legX, 1e-3f);
        engine::GameObject::destroy(player);
        // A frame of zero length lets the removal settle, without moving any clip on, before the
        // next case adds its own player to the same object.
        engine.runFrame(0.0f);
    }
}

TEST_F(ClipPlayerTest, EventsFireOncePerPassInEitherDirectionAndMayChangePlayback) {
    auto* player = dino->addComponent<ClipPlayer>();
    std::vector<float> firedAt;
    AnimationClip step = ramp("Step", WrapMode::Loop);
    step.addEvent(0.5f, [&](engine::GameObject& go) {
        EXPECT_EQ(&go, dino);
        firedAt.push_back(static_cast<float>(engine::Time::time()));
    });
    AnimationClip start = hold("Start", 0.0f);
    start.setWrapMode(WrapMode::Once);
    int startEvents = 0;
    start.addEvent(0.0f, [&] { ++startEvents; });
    // Fires on Start's last frame, so the player has to cope with a new fade while it is still
    // handling the clip that is ending.
    start.addEvent(1.0f, [&] { player->crossFade("Step", 0.2f); });  // changes playback from a callback
    player->addClip(step);
    player->addClip(start);

    player->play("Step");
    // A step of 0.125 is exact in binary, so the frames land right on the event. 21 frames cover
    // 2.625 s and pass 0.5, 1.5 and 2.5 s. The recorded times show that the event fires in the
    // frame that reaches it, not one later.
    run(2.625f, 0.125f);
    ASSERT_EQ(firedAt.size(), 3u);
    EXPECT_NEAR(firedAt[0], 0.5f, 1e-4f);
    EXPECT_NEAR(firedAt[2], 2.5f, 1e-4f);

    firedAt.clear();
    player->setSpeed("Step", -1.0f);
    // play() does not rewind a clip that is already running, so stop() is needed for a fresh start
    // from the end.
    player->stop();
    player->play("Step");  // from the end, backwards: passes 0.5 after 0.5 s and again after 1.5 s
    run(1.625f, 0.125f);
    EXPECT_EQ(firedAt.size(), 2u);

    player->setSpeed("Step", 1.0f);
    player->play("Start");
    // Long enough to pass Start's end at 1 s. Its event at time 0 must have fired once, and the
    // one at 1 s has handed over to Step.
    run(1.25f, 0.125f);
    EXPECT_EQ(startEvents, 1);
    EXPECT_TRUE(player->isPlaying("Step"));
}

TEST_F(ClipPlayerTest, TimeScaleZeroHoldsTheClip) {
    auto* player = dino->addComponent<ClipPlayer>();
    player->addClip(ramp("Ramp", WrapMode::Loop));
    player->play("Ramp");
    run(0.3f);
    engine::Time::setTimeScale(0.0f);
    // These frames pass real time, but at scale 0 they add nothing to the clip. After the scale
    // returns to 1, the clip goes on from 0.3 to 0.5 s.
    run(1.0f);
    EXPECT_NEAR(player->time("Ramp"), 0.3f, 1e-4f);
    EXPECT_NEAR(leg->transform().localPosition().x, 3.0f, 1e-3f);
    engine::Time::setTimeScale(1.0f);
    run(0.2f);
    EXPECT_NEAR(player->time("Ramp"), 0.5f, 1e-4f);
}

// Sets LegL every update; the player must pose after it, so the clip wins.
class LegPusher : public engine::Component {
    ENGINE_COMPONENT(LegPusher)
public:
    // Writes an x far outside the ramp's 0..10, so a leg at 100 would mean this update had the
    // last word.
    void update() override { transform().find("Body/LegL")->setLocalPosition({100.0f, 0.0f, 0.0f}); }
};

TEST_F(ClipPlayerTest, PlaysDefaultClipAutomaticallyAndPosesAfterComponentUpdates) {
    dino->addComponent<LegPusher>();
    auto* player = dino->addComponent<ClipPlayer>();
    player->addClip(ramp("Ramp", WrapMode::Loop));  // first clip: the default
    player->addClip(hold("Other", 7.0f));
    EXPECT_EQ(player->defaultClip(), "Ramp");
    // No play() was called: the player starts its default clip by itself, and 0.5 s of ramp puts
    // the leg at 5.
    run(0.5f);
    EXPECT_TRUE(player->isPlaying("Ramp"));
    EXPECT_NEAR(leg->transform().localPosition().x, 5.0f, 1e-3f);

    // play() every frame keeps the clip running instead of rewinding it.
    for (int i = 0; i < 3; ++i) {
        player->play("Ramp");
        engine.runFrame(0.1f);
    }
    // 0.5 s from before plus three frames of 0.1 s. A rewind on every call would leave only 0.1 s.
    EXPECT_NEAR(player->time("Ramp"), 0.8f, 1e-4f);
}

TEST_F(ClipPlayerTest, BadNamesAndMissingPartsAreLoggedAndSkipped) {
    engine::LogCapture cap;
    auto* player = dino->addComponent<ClipPlayer>();
    AnimationClip clip = ramp("Ramp", WrapMode::Loop);
    // The rig has no Tail. The clip must still play and move LegL, with only the missing part left
    // out.
    clip.addPositionKey("Body/Tail", 0.0f, {1.0f, 1.0f, 1.0f});
    player->addClip(clip);
    EXPECT_FALSE(player->play("Nope"));
    EXPECT_FALSE(player->crossFade("Nope"));
    EXPECT_TRUE(cap.contains("no clip 'Nope'"));
    player->play("Ramp");
    run(0.5f);
    EXPECT_TRUE(cap.contains("no part 'Body/Tail'"));
    EXPECT_NEAR(leg->transform().localPosition().x, 5.0f, 1e-3f);
}

TEST_F(ClipPlayerTest, InstantiatedCopyAnimatesItsOwnParts) {
    auto* player = dino->addComponent<ClipPlayer>();
    player->addClip(ramp("Ramp", WrapMode::Loop));
    // Switched off before the first frame, so the default clip does not start here. The copy must
    // take over the setting, which is why it is expected to be silent until play() is called on
    // it.
    player->setPlayAutomatically(false);
    engine.runFrame(0.1f);

    engine::GameObject* copy = engine::GameObject::instantiate(*dino);
    auto* copyPlayer = copy->getComponent<ClipPlayer>();
    ASSERT_NE(copyPlayer, nullptr);
    EXPECT_FALSE(copyPlayer->isPlaying());
    copyPlayer->play("Ramp");
    run(0.5f);
    engine::Transform* copyLeg = copy->transform().find("Body/LegL");
    ASSERT_NE(copyLeg, nullptr);
    EXPECT_NEAR(copyLeg->localPosition().x, 5.0f, 1e-3f);
    EXPECT_FLOAT_EQ(leg->transform().localPosition().x, 0.0f);  // the original never played
}

}  // namespace

TEST_F(ClipPlayerTest, FarFromTheDetailCentreThePoseShowsLessOftenButTimeAndEventsKeepUp) {
    auto& system = engine.service<engine::AnimationSystem>();
    system.setDetailRadii(40.0f, 100.0f);
    // Three rigs: at the centre, between the radii, beyond the far radius.
    struct Case {
        float x;
        int posedOf16;
    };
    // Out of 16 frames the near rig is posed in each, the middle one in every second (8) and the
    // far one in every fourth (4).
    const Case cases[] = {{0.0f, 16}, {60.0f, 8}, {300.0f, 4}};
    std::vector<ClipPlayer*> players;
    std::vector<engine::GameObject*> legs;
    std::vector<int> events(3, 0);
    for (std::size_t k = 0; k < 3; ++k) {
        engine::GameObject* root = engine::GameObject::create("Rig" + std::to_string(k));
        root->transform().setLocalPosition({cases[k].x, 0.0f, 0.0f});
        legs.push_back(engine::GameObject::create("LegL", engine::GameObject::create("Body", root)));
        AnimationClip clip = ramp("Ramp", WrapMode::Loop);
        // k is captured by value because it changes with the loop; events already has its full
        // size, so its elements stay in place.
        clip.addEvent(0.5f, [&events, k] { ++events[k]; });
        auto* player = root->addComponent<ClipPlayer>();
        player->addClip(clip);
        player->play("Ramp");
        players.push_back(player);
    }
    engine.runFrame(0.0f);  // start: the clips begin
    std::vector<float> lastX;
    for (engine::GameObject* leg : legs) lastX.push_back(leg->transform().localPosition().x);
    std::vector<int> changes(3, 0);
    for (int f = 0; f < 16; ++f) {
        // The centre has to be renewed before each frame. Once it goes stale, distance no longer
        // thins out the poses, as the end of the test shows.
        system.setDetailCentre({0.0f, 0.0f, 0.0f});
        engine.runFrame(0.0625f);
        for (std::size_t k = 0; k < 3; ++k) {
            const float x = legs[k]->transform().localPosition().x;
            // The ramp's x differs at each new clip time, so a changed x means the rig was posed
            // in this frame.
            if (x != lastX[k]) ++changes[k];
            lastX[k] = x;
        }
    }
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(cases[k].x);
        EXPECT_EQ(changes[k], cases[k].posedOf16);
        EXPECT_EQ(events[k], 1);  // every rig was handed at least 0.8 s of its 1 s
    }
    // Once a stale centre is no longer renewed, every member is posed every frame again.
    engine.runFrame(0.0625f);
    engine.runFrame(0.0625f);
    EXPECT_EQ(system.posedLastTick(), 3u);
}
