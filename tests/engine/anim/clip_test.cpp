/*
 * Checks AnimationClip by itself, without an engine or a rig. Keys are added under a part path,
 * then sampled at a time, which returns an empty optional where the part has no keys of that sort.
 * Euler and quaternion rotation keys are blended by different rules, and bad input must leave the
 * clip unchanged apart from a log line.
 */
#include "engine/anim/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

using engine::AnimationClip;
using engine::Transform;

namespace {

// A pure yaw quaternion holds the sine of half the angle in y and the cosine in w, hence the
// factor 2.
float yawOf(const glm::quat& q) {
    // Angle about +Y of a pure yaw rotation, in degrees (-180..180).
    return glm::degrees(2.0f * std::atan2(q.y, q.w));
}

TEST(AnimationClip, SamplesPositionsLinearlyAndClampsOutsideTheKeys) {
    AnimationClip clip("Walk");
    clip.addPositionKey("LegL", 0.5f, {0.0f, 0.0f, 0.0f});
    clip.addPositionKey("LegL", 1.5f, {2.0f, 4.0f, -2.0f});
    clip.addPositionKey("LegL", 1.0f, {1.0f, 1.0f, 1.0f});  // out of order: sorted in
    struct Case {
        float t;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {0.0f, {0.0f, 0.0f, 0.0f}},    // before the first key
        {0.75f, {0.5f, 0.5f, 0.5f}},   // between the first two
        {1.25f, {1.5f, 2.5f, -0.5f}},  // between the last two
        {9.0f, {2.0f, 4.0f, -2.0f}},   // after the last key
    };
    for (const Case& c : cases) {
        const auto p = clip.samplePosition("LegL", c.t);
        ASSERT_TRUE(p.has_value());
        EXPECT_NEAR(p->x, c.expected.x, 1e-5f) << "t=" << c.t;
        EXPECT_NEAR(p->y, c.expected.y, 1e-5f) << "t=" << c.t;
        EXPECT_NEAR(p->z, c.expected.z, 1e-5f) << "t=" << c.t;
    }
    // The length is the time of the last key, not the span between first and last, which would be
    // 1.
    EXPECT_FLOAT_EQ(clip.duration(), 1.5f);
    EXPECT_FALSE(clip.samplePosition("Tail", 0.5f).has_value());
    EXPECT_FALSE(clip.sampleRotation("LegL", 0.5f).has_value());
}

TEST(AnimationClip, EulerKeysTurnTheWayTheyAreWrittenQuaternionKeysTakeTheShortArc) {
    AnimationClip spin("Spin");
    spin.addRotationKey("", 0.0f, glm::vec3(0.0f, 0.0f, 0.0f));
    // Euler keys are blended as angles, so this is one full turn. As quaternions both ends would
    // be the same orientation and nothing would move.
    spin.addRotationKey("", 1.0f, glm::vec3(0.0f, 360.0f, 0.0f));
    AnimationClip shortArc("Short");
    shortArc.addRotationKey("", 0.0f, Transform::fromEuler({0.0f, 0.0f, 0.0f}));
    // 350 degrees is the same orientation as -10, so the short arc's midpoint is -5, not 175.
    shortArc.addRotationKey("", 1.0f, Transform::fromEuler({0.0f, 350.0f, 0.0f}));
    AnimationClip mixed("Mixed");  // one quaternion key makes its segment a slerp
    mixed.addRotationKey("", 0.0f, glm::vec3(0.0f, 0.0f, 0.0f));
    mixed.addRotationKey("", 1.0f, Transform::fromEuler({0.0f, 350.0f, 0.0f}));

    struct Case {
        const AnimationClip* clip;
        float t;
        float expectedYaw;
    };
    const Case cases[] = {
        {&spin, 0.5f, 180.0f},
        {&spin, 0.25f, 90.0f},
        {&shortArc, 0.5f, -5.0f},
        {&mixed, 0.5f, -5.0f},
    };
    for (const Case& c : cases) {
        const auto q = c.clip->sampleRotation("", c.t);
        ASSERT_TRUE(q.has_value());
        float yaw = yawOf(*q);
        // 180 and -180 are the same yaw and rounding may give either sign, so a negative result is
        // moved up by a full turn before comparing.
        if (c.expectedYaw == 180.0f && yaw < 0.0f) yaw += 360.0f;
        EXPECT_NEAR(yaw, c.expectedYaw, 1e-3f) << c.clip->name() << " t=" << c.t;
    }
}

TEST(AnimationClip, BadKeysAreLoggedAndIgnored) {
    engine::LogCapture cap;
    AnimationClip clip("Bad", 2.0f);
    clip.addPositionKey("LegL", -1.0f, {1.0f, 0.0f, 0.0f});
    clip.addPositionKey("LegL", 0.5f, {NAN, 0.0f, 0.0f});
    // A quaternion of length zero cannot be normalised, so it stands for no orientation.
    clip.addRotationKey("LegL", 0.5f, glm::quat(0.0f, 0.0f, 0.0f, 0.0f));
    clip.addEvent(-0.5f, [] {});
    // Both outcomes are accepted: no curve was created for the part, or one without position keys.
    EXPECT_TRUE(clip.curve("LegL") == nullptr || clip.curve("LegL")->position.empty());
    EXPECT_TRUE(clip.events().empty());
    EXPECT_TRUE(cap.contains("time -1"));
    EXPECT_TRUE(cap.contains("not finite"));
    EXPECT_TRUE(cap.contains("not a rotation"));
    EXPECT_FLOAT_EQ(clip.duration(), 2.0f);  // an explicit duration wins over the keys
}

}  // namespace
