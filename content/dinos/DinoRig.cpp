/*
 * Builds a dinosaur as data from a set of proportions, then animates it. growAnatomy adds joints
 * and primitive parts to the blueprint, with +X forward, left at negative Z and the soles at y =
 * 0, and returns a Rig that holds copies of the proportions plus the node indices later steps
 * need. bodySurface, backPoint and tailThickAt work from the proportions alone, so growAnatomy can
 * use the first and last of them while the rig is still half filled. makeClips comes last: its
 * keys are the nodes' rest pose plus an offset, so a joint moved afterwards would no longer match
 * its clips.
 */
#include "content/dinos/DinoRig.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace content::dinos {

namespace {

const glm::vec3 kWhite(0.97f, 0.96f, 0.9f);
const glm::vec3 kBlack(0.05f, 0.05f, 0.06f);
const glm::vec3 kMouth(0.55f, 0.12f, 0.14f);
const glm::vec3 kTongue(0.9f, 0.45f, 0.5f);
const glm::vec3 kNail(0.92f, 0.88f, 0.75f);

glm::vec3 shade(const glm::vec3& c, float f) { return glm::clamp(c * f, glm::vec3(0.0f), glm::vec3(1.0f)); }

const char* sideName(float side) { return side < 0.0f ? "L" : "R"; }

// A two-legged walker's leg: thigh forward to the knee, shin back to the ankle, toes with claws.
LegRig bipedLeg(Blueprint& bp, int parent, const std::string& name, const glm::vec3& hip, float len, float thick,
                float footLen, const Palette& p) {
    LegRig leg;
    leg.length = len;
    leg.hip = bp.joint(parent, name, hip);
    // Joint offsets are shares of the leg length, measured from the hip. For len 10 the knee is
    // 4.5 down and 2 forward and the ankle 8.8 down; the remaining 1.2 is the foot, so the sole
    // ends exactly len below the hip.
    const glm::vec3 knee(0.2f * len, -0.45f * len, 0.0f);
    const glm::vec3 ankle(-0.02f * len, -0.88f * len, 0.0f);
    bp.blob(leg.hip, "Thigh", glm::vec3(-0.04f * len, 0.1f * len, 0.0f), knee, thick * 1.55f, thick * 1.15f, p.main,
            1.3f);
    leg.knee = bp.joint(leg.hip, "Knee", knee);
    bp.limb(leg.knee, "Shin", glm::vec3(0.0f), ankle - knee, thick * 0.62f, p.main);
    // The foot is a child of the knee, so the knee offset has to come off the ankle's hip-based
    // position.
    leg.foot = bp.joint(leg.knee, "Foot", ankle - knee);
    const float a = 0.12f * len;  // ankle height above the sole
    const float toe = std::max(a * 0.8f, thick * 0.3f);
    bp.part(leg.foot, "Heel", Shape::Sphere, glm::vec3(0.0f, -a * 0.45f, 0.0f),
            glm::vec3(thick * 0.75f, a * 1.1f, thick * 0.8f), p.main);
    for (int t = -1; t <= 1; ++t) {
        const float z = static_cast<float>(t) * thick * 0.32f;
        const float reach = footLen * (t == 0 ? 0.75f : 0.6f);
        // Half a toe's thickness above the sole, so the toe rests on the ground. Starting at half
        // the sideways offset makes the three toes fan out.
        const glm::vec3 from(0.0f, -a + toe * 0.5f, z * 0.5f);
        const glm::vec3 to(reach, -a + toe * 0.5f, z);
        bp.limb(leg.foot, "Toe", from, to, toe, p.main);
        bp.spike(leg.foot, "Claw", to + glm::vec3(toe * 0.3f, 0.0f, 0.0f), glm::vec3(1.0f, -0.35f, 0.0f), toe * 1.2f,
                 toe * 0.7f, p.dark);
    }
    return leg;
}

// A pillar leg for the four-legged ones: round foot pad with nails.
LegRig columnLeg(Blueprint& bp, int parent, const std::string& name, const glm::vec3& hip, float len, float thick,
                 const Palette& p) {
    LegRig leg;
    leg.length = len;
    leg.hip = bp.joint(parent, name, hip);
    const glm::vec3 knee(0.04f * len, -0.5f * len, 0.0f);
    // The ankle at 0.86 and the foot pad of 0.14 add up to the full length, so this leg also ends
    // len below its hip.
    const glm::vec3 ankle(0.0f, -0.86f * len, 0.0f);
    bp.blob(leg.hip, "Thigh", glm::vec3(-0.02f * len, 0.12f * len, 0.0f), knee, thick * 1.4f, thick * 1.2f, p.main,
            1.25f);
    leg.knee = bp.joint(leg.hip, "Knee", knee);
    bp.limb(leg.knee, "Shin", glm::vec3(0.0f), ankle - knee, thick * 0.9f, p.main);
    leg.foot = bp.joint(leg.knee, "Foot", ankle - knee);
    const float pad = 0.14f * len;
    bp.part(leg.foot, "Pad", Shape::Cylinder, glm::vec3(0.05f * thick, -pad * 0.5f, 0.0f),
            glm::vec3(thick * 1.1f, pad, thick * 1.1f), shade(p.main, 0.85f));
    for (int t = -1; t <= 1; ++t) {
        // Angles of -0.6, 0 and 0.6 radians, about 34 degrees apart, spread the nails around the
        // front of the pad. Their distance of 0.52 is just inside the pad's radius of 0.55, so
        // they stay partly sunk.
        const float ang = static_cast<float>(t) * 0.6f;
        bp.part(
            leg.foot, "Nail", Shape::Sphere,
            glm::vec3(0.05f * thick + std::cos(ang) * thick * 0.52f, -pad + pad * 0.3f, std::sin(ang) * thick * 0.52f),
            glm::vec3(thick * 0.32f, pad * 0.55f, thick * 0.3f), kNail);
    }
    return leg;
}

// A small forearm-and-hand of the two-legged ones.
void arm(Blueprint& bp, Rig& rig, int parent, float side, const glm::vec3& shoulder) {
    const Anatomy& a = rig.a;
    const std::string name = std::string("Arm") + sideName(side);
    const int sh = bp.joint(parent, name, shoulder);
    const glm::vec3 elbow(0.15f * a.armLen, -0.55f * a.armLen, 0.0f);
    bp.limb(sh, "UpperArm", glm::vec3(0.0f), elbow, a.armThick * 1.2f, rig.p.main);
    const int fore = bp.joint(sh, "Fore", elbow);
    const glm::vec3 wrist(0.5f * a.armLen, -0.2f * a.armLen, 0.0f);
    bp.limb(fore, "Forearm", glm::vec3(0.0f), wrist, a.armThick, rig.p.main);
    for (int f = 0; f < a.fingers; ++f) {
        // Spreads the claws evenly from -0.5 to 0.5: three fingers give -0.5, 0 and 0.5. A single
        // finger points straight ahead, which also avoids dividing by zero.
        const float spread = a.fingers > 1 ? (static_cast<float>(f) / static_cast<float>(a.fingers - 1) - 0.5f) : 0.0f;
        const glm::vec3 dir(0.55f, -0.8f, spread * 0.9f);
        bp.spike(fore, "Claw", wrist, dir, a.clawLen, a.armThick * 0.55f, a.clawLen > 2.0f ? kNail : rig.p.dark);
    }
    if (side < 0.0f) {
        rig.armL = sh;
        rig.foreL = fore;
    } else {
        rig.armR = sh;
        rig.foreR = fore;
    }
}

// Builds the eye from three balls. The iris and pupil are smaller than the ball before them but
// shifted further forward and outward, by `side`, so they show through its surface.
void eye(Blueprint& bp, int head, const glm::vec3& at, float size, float side, const Palette& p) {
    bp.part(head, "Eye", Shape::Sphere, at, glm::vec3(size), kWhite);
    bp.part(head, "Iris", Shape::Sphere, at + glm::vec3(size * 0.18f, size * 0.05f, side * size * 0.3f),
            glm::vec3(size * 0.62f), p.eye);
    bp.part(head, "Pupil", Shape::Sphere, at + glm::vec3(size * 0.26f, size * 0.06f, side * size * 0.45f),
            glm::vec3(size * 0.34f, size * 0.42f, size * 0.3f), kBlack);
}

// A row of cones along x in [x0, x1], pointing along dir.
void teethRow(Blueprint& bp, int parent, int count, float x0, float x1, float y, float z0, float z1, float size,
              const glm::vec3& dir) {
    // Places a tooth on both sides per step, so a count of 5 makes 10 cones. The half-width runs
    // from z0 to z1, which lets the row narrow with the snout.
    for (int i = 0; i < count; ++i) {
        const float u = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.5f;
        // Teeth are largest at 60% of the row and shrink towards its ends: the factor is 0.79 at u
        // = 0 and 0.86 at u = 1.
        const float s = size * (1.0f - 0.35f * std::abs(u - 0.6f));
        for (float side : {-1.0f, 1.0f}) {
            bp.spike(parent, "Tooth", glm::vec3(x0 + (x1 - x0) * u, y, side * (z0 + (z1 - z0) * u)), dir, s, s * 0.55f,
                     kWhite);
        }
    }
}

void growHead(Blueprint& bp, Rig& rig) {
    const Anatomy& a = rig.a;
    const Palette& p = rig.p;
    const glm::vec3 H = a.headSize;
    const int head = rig.head;
    const bool croc = a.head == HeadStyle::Croc;
    const bool carn = a.head == HeadStyle::Carnivore || croc;
    // Skull.
    bp.part(head, "Skull", Shape::Sphere, glm::vec3(0.32f * H.x, 0.08f * H.y, 0.0f), glm::vec3(0.72f * H.x, H.y, H.z),
            p.main);
    // Reach of the upper snout in head lengths. The jaw length further down is taken from it, so a
    // longer snout needs its value changed here: the croc's 1.45 gives a jaw of 1.35 head lengths.
    float snoutTip = 1.0f;
    switch (a.head) {
        case HeadStyle::Carnivore:
            bp.part(head, "Snout", Shape::Sphere, glm::vec3(0.7f * H.x, -0.06f * H.y, 0.0f),
                    glm::vec3(0.66f * H.x, 0.68f * H.y, 0.74f * H.z), p.main);
            break;
        case HeadStyle::Croc:
            bp.part(head, "Snout", Shape::Sphere, glm::vec3(0.85f * H.x, -0.16f * H.y, 0.0f),
                    glm::vec3(1.1f * H.x, 0.38f * H.y, 0.42f * H.z), p.main);
            bp.part(head, "SnoutTip", Shape::Sphere, glm::vec3(1.36f * H.x, -0.16f * H.y, 0.0f),
                    glm::vec3(0.22f * H.x, 0.4f * H.y, 0.55f * H.z), p.main);
            snoutTip = 1.45f;
            break;
        case HeadStyle::Beak:
            bp.part(head, "Snout", Shape::Sphere, glm::vec3(0.66f * H.x, -0.12f * H.y, 0.0f),
                    glm::vec3(0.6f * H.x, 0.6f * H.y, 0.66f * H.z), p.main);
            bp.spike(head, "Beak", glm::vec3(0.86f * H.x, -0.2f * H.y, 0.0f), glm::vec3(1.0f, -0.25f, 0.0f),
                     0.32f * H.x, 0.42f * H.y, p.dark);
            break;
        case HeadStyle::DuckBill:
            bp.part(head, "Snout", Shape::Sphere, glm::vec3(0.62f * H.x, -0.05f * H.y, 0.0f),
                    glm::vec3(0.55f * H.x, 0.62f * H.y, 0.7f * H.z), p.main);
            bp.part(head, "Bill", Shape::Sphere, glm::vec3(0.9f * H.x, -0.22f * H.y, 0.0f),
                    glm::vec3(0.5f * H.x, 0.26f * H.y, 0.95f * H.z), p.accent);
            snoutTip = 1.12f;
            break;
    }
    // Eyes, brows, nostrils.
    const float eyeSize = 0.27f * H.y;
    for (float side : {-1.0f, 1.0f}) {
        eye(bp, head, glm::vec3(0.42f * H.x, 0.24f * H.y, side * 0.38f * H.z), eyeSize, side, p);
        bp.part(head, "Brow", Shape::Sphere, glm::vec3(0.42f * H.x, 0.4f * H.y, side * 0.33f * H.z),
                glm::vec3(0.34f * H.x, 0.14f * H.y, 0.2f * H.z), shade(p.main, 0.8f), glm::vec3(0.0f, 0.0f, -8.0f));
        const float nx = (croc ? 1.38f : a.head == HeadStyle::DuckBill ? 0.78f : 0.95f) * H.x;
        const float ny = (croc ? -0.02f : 0.1f) * H.y;
        bp.part(head, "Nostril", Shape::Sphere, glm::vec3(nx, ny, side * 0.12f * H.z), glm::vec3(0.08f * H.y), kBlack);
    }
    // Mouth and upper teeth.
    if (carn) {
        const float mx = croc ? 0.8f : 0.62f;
        bp.part(head, "Mouth", Shape::Sphere, glm::vec3(mx * H.x, -0.3f * H.y, 0.0f),
                glm::vec3((croc ? 1.1f : 0.7f) * H.x, 0.14f * H.y, (croc ? 0.36f : 0.6f) * H.z), kMouth);
        if (croc) {
            teethRow(bp, head, a.teeth, 0.45f * H.x, 1.38f * H.x, -0.3f * H.y, 0.19f * H.z, 0.2f * H.z, a.toothSize,
                     glm::vec3(0.1f, -1.0f, 0.0f));
        } else {
            teethRow(bp, head, a.teeth, 0.42f * H.x, 0.98f * H.x, -0.32f * H.y, 0.3f * H.z, 0.14f * H.z, a.toothSize,
                     glm::vec3(0.1f, -1.0f, 0.0f));
        }
    }
    // Lower jaw on its hinge.
    rig.jaw = bp.joint(head, "Jaw", glm::vec3(0.12f * H.x, -0.28f * H.y, 0.0f));
    const float jawLen = (snoutTip - 0.1f) * H.x;
    const glm::vec3 jawColor = a.head == HeadStyle::DuckBill ? p.accent : p.belly;
    const float jawWide = croc ? 0.4f : a.head == HeadStyle::DuckBill ? 0.85f : 0.64f;
    bp.part(rig.jaw, "JawBone", Shape::Sphere, glm::vec3(jawLen * 0.47f, -0.06f * H.y, 0.0f),
            glm::vec3(jawLen * 0.95f, 0.32f * H.y, jawWide * H.z), jawColor);
    bp.part(rig.jaw, "Tongue", Shape::Sphere, glm::vec3(jawLen * 0.42f, 0.06f * H.y, 0.0f),
            glm::vec3(jawLen * 0.55f, 0.08f * H.y, jawWide * 0.6f * H.z), kTongue);
    if (carn) {
        // One tooth fewer than in the upper row, but at least two, so the two rows do not line up
        // one to one.
        const int lower = std::max(2, a.teeth - 1);
        if (croc) {
            teethRow(bp, rig.jaw, lower, 0.4f * H.x, 1.22f * H.x, 0.04f * H.y, 0.17f * H.z, 0.16f * H.z,
                     a.toothSize * 0.8f, glm::vec3(0.1f, 1.0f, 0.0f));
        } else {
            // Positions here are relative to the hinge, which lies 0.12 head lengths ahead of the
            // head joint. The row from 0.35 to 0.82 therefore covers 0.47 to 0.94 of the head,
            // inside the upper row's 0.42 to 0.98.
            teethRow(bp, rig.jaw, lower, 0.35f * H.x, 0.82f * H.x, 0.04f * H.y, 0.26f * H.z, 0.16f * H.z,
                     a.toothSize * 0.8f, glm::vec3(0.1f, 1.0f, 0.0f));
        }
    } else if (a.head == HeadStyle::Beak) {
        bp.spike(rig.jaw, "LowerBeak", glm::vec3(0.7f * H.x, -0.02f * H.y, 0.0f), glm::vec3(1.0f, 0.2f, 0.0f),
                 0.22f * H.x, 0.25f * H.y, p.dark);
    }
}

}  // namespace

// Finds where a ray from the body's centre leaves its ellipsoid. Dividing the direction by the
// half sizes turns the ellipsoid into a unit sphere, so t is one over that length: half sizes 10,
// 5, 4 and a direction straight up give t = 5. `dir` is in the body's unpitched axes and must not
// be zero; the result is in torso space.
glm::vec3 Rig::bodySurface(const glm::vec3& dir) const {
    const glm::vec3 half = a.body * 0.5f;
    const glm::vec3 d = glm::normalize(dir);
    const glm::vec3 q = d / half;
    const float t = 1.0f / std::sqrt(glm::dot(q, q));
    return a.bodyOffset + eulerQuat(glm::vec3(0.0f, 0.0f, a.bodyPitch)) * (d * t);
}

// `u` is a share of body length from -0.5 at the rear to 0.5 at the front, and `out` a share of
// body height, negative to sink in. For a body 20 long and 10 high, u = 0.3 gives x = 0.6 and y =
// 0.8, so the point is 6 ahead and 4 up before the pitch.
glm::vec3 Rig::backPoint(float u, float out) const {
    const float x = std::clamp(u, -0.5f, 0.5f) * 2.0f;
    const float y = std::sqrt(std::max(0.0f, 1.0f - x * x));
    const glm::vec3 local(x * a.body.x * 0.5f, y * a.body.y * 0.5f + out * a.body.y, 0.0f);
    return a.bodyOffset + eulerQuat(glm::vec3(0.0f, 0.0f, a.bodyPitch)) * local;
}

// Accepts i up to tailSegs, one past the last segment, because callers ask for the next thickness
// too. A tail 4 thick with 5 segments goes from 4 at i = 0 to 0.88 at i = 5.
float Rig::tailThickAt(int i) const {
    return a.tailThick * (1.0f - 0.78f * static_cast<float>(i) / static_cast<float>(std::max(1, a.tailSegs)));
}

Rig growAnatomy(Blueprint& bp, const Anatomy& a, const Palette& p) {
    Rig rig;
    rig.a = a;
    rig.p = p;
    rig.hips = bp.joint(-1, "Hips", glm::vec3(0.0f, a.hipY, 0.0f));
    // A second joint at the same place as the hips. The hind legs hang from the hips, so the torso
    // can lean and rock without dragging them along.
    rig.torso = bp.joint(rig.hips, "Torso", glm::vec3(0.0f));
    const glm::vec3 pitch(0.0f, 0.0f, a.bodyPitch);
    rig.body = bp.part(rig.torso, "Body", Shape::Sphere, a.bodyOffset, a.body, p.main, pitch);
    // Smaller than the body but shifted down, so it shows mainly underneath: for a body 10 high
    // its lowest point is 1 + 4.2 = 5.2 below the centre, against 5 for the body.
    bp.part(rig.torso, "Belly", Shape::Sphere,
            a.bodyOffset + eulerQuat(pitch) * glm::vec3(0.04f * a.body.x, -0.1f * a.body.y, 0.0f),
            glm::vec3(0.84f * a.body.x, 0.84f * a.body.y, 0.9f * a.body.z), p.belly, pitch);

    // Hind legs hang from the hips.
    const float spread = a.body.z * 0.5f * a.hipWidth;
    for (float side : {-1.0f, 1.0f}) {
        const std::string name = std::string(a.quadruped ? "HindLeg" : "Leg") + sideName(side);
        const glm::vec3 at(0.0f, 0.0f, side * spread);
        LegRig leg = a.quadruped ? columnLeg(bp, rig.hips, name, at, a.hipY, a.legThick, p)
                                 : bipedLeg(bp, rig.hips, name, at, a.hipY, a.legThick, a.footLen, p);
        (side < 0.0f ? rig.hindL : rig.hindR) = leg;
    }
    // Front legs or arms hang from the chest.
    for (float side : {-1.0f, 1.0f}) {
        if (a.quadruped) {
            const glm::vec3 sh = a.bodyOffset +
                                 eulerQuat(pitch) * glm::vec3(a.shoulderX * a.body.x, a.shoulderY * a.body.y, 0.0f) +
                                 glm::vec3(0.0f, 0.0f, side * a.body.z * 0.5f * a.hipWidth);
            // The torso joint is hipY above the ground, so this is the shoulder's own height. With
            // hipY 8 and a shoulder 1.5 higher, the front leg is 9.5 long and its pad meets the
            // same ground.
            const float len = a.hipY + sh.y;
            LegRig leg = columnLeg(bp, rig.torso, std::string("FrontLeg") + sideName(side), sh, len, a.frontThick, p);
            (side < 0.0f ? rig.frontL : rig.frontR) = leg;
        } else {
            const glm::vec3 surf = rig.bodySurface(glm::vec3(0.8f, -0.25f, side * 0.55f));
            arm(bp, rig, rig.torso, side, surf - glm::vec3(0.0f, 0.0f, side * a.armThick * 0.4f));
        }
    }

    // Neck and head.
    const glm::vec3 neckBase =
        rig.bodySurface(glm::vec3(1.0f, 0.45f, 0.0f)) - eulerQuat(pitch) * glm::vec3(a.neckThick * 0.35f, 0.0f, 0.0f);
    int parent = rig.torso;
    float pitchSum = 0.0f;
    // Needs at least one neck segment, both for this division and for the head position that uses
    // the result.
    const float seg = a.neckLen / static_cast<float>(a.neckSegs);
    for (int i = 0; i < a.neckSegs; ++i) {
        // The first segment raises the neck and later ones bend it back down. Joints are nested,
        // so the angles add up: a pitch of 50 and a curve of 15 over three segments leave 50 - 15
        // - 15 = 20.
        const float bend = i == 0 ? a.neckPitch : -a.neckCurve;
        pitchSum += bend;
        const glm::vec3 at = i == 0 ? neckBase : glm::vec3(seg, 0.0f, 0.0f);
        const int n =
            bp.joint(parent, i == 0 ? "Neck" : "Neck" + std::to_string(i + 1), at, glm::vec3(0.0f, 0.0f, bend));
        const float t0 = a.neckThick * (1.0f - 0.18f * static_cast<float>(i) / static_cast<float>(a.neckSegs));
        bp.blob(n, "NeckSkin", glm::vec3(-0.35f * seg, 0.0f, 0.0f), glm::vec3(seg * 1.05f, 0.0f, 0.0f), t0, t0 * 0.9f,
                p.main);
        bp.blob(n, "Throat", glm::vec3(-0.2f * seg, -0.18f * t0, 0.0f), glm::vec3(seg, -0.2f * t0, 0.0f), t0 * 0.7f,
                t0 * 0.78f, p.belly);
        rig.neck.push_back(n);
        parent = n;
    }
    // Undoing the summed neck angles leaves the head at headPitch relative to the torso, however
    // the neck is bent.
    rig.head = bp.joint(parent, "Head", glm::vec3(seg, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, -pitchSum + a.headPitch));
    growHead(bp, rig);

    // Tail.
    const glm::vec3 tailBase =
        rig.bodySurface(glm::vec3(-1.0f, 0.1f, 0.0f)) + eulerQuat(pitch) * glm::vec3(a.tailThick * 0.3f, 0.0f, 0.0f);
    parent = rig.torso;
    const float tl = rig.tailSegLen();
    for (int i = 0; i < a.tailSegs; ++i) {
        const glm::vec3 at = i == 0 ? tailBase : glm::vec3(-tl, 0.0f, 0.0f);
        // The droop builds up along the chain, since each segment turns with the one before: 4
        // degrees over 5 segments makes 20 at the end, less the half body pitch removed at the
        // base.
        const glm::vec3 rest(0.0f, 0.0f, i == 0 ? a.tailDroop - a.bodyPitch * 0.5f : a.tailDroop);
        const int t = bp.joint(parent, "Tail" + std::to_string(i + 1), at, rest);
        const float th = rig.tailThickAt(i);
        const float next = rig.tailThickAt(i + 1);
        // The skin runs a little past the joint at both ends, so that neighbouring segments
        // overlap and no gap opens when the tail bends.
        bp.blob(t, "TailSkin", glm::vec3(th * 0.2f, 0.0f, 0.0f), glm::vec3(-tl - next * 0.2f, 0.0f, 0.0f),
                (th + next) * 0.5f, (th + next) * 0.45f, p.main, 1.3f);
        bp.blob(t, "TailBelly", glm::vec3(0.0f, -th * 0.12f, 0.0f), glm::vec3(-tl, -next * 0.12f, 0.0f),
                (th + next) * 0.38f, (th + next) * 0.38f, p.belly, 1.1f);
        rig.tail.push_back(t);
        parent = t;
    }
    bp.spike(parent, "TailTip", glm::vec3(-tl, 0.0f, 0.0f), glm::vec3(-1.0f, 0.0f, 0.0f), tl * 0.7f,
             rig.tailThickAt(a.tailSegs) * 0.9f, p.main);
    return rig;
}

void addStripes(Blueprint& bp, const Rig& rig, const std::vector<float>& us, const glm::vec3& color, bool tail) {
    const Anatomy& a = rig.a;
    for (float u : us) {
        const float x = u * 2.0f;
        // Shrinks the stripe with the body's cross-section at that point: u = 0.3 gives x = 0.6
        // and f = 0.8. The floor of 0.05 keeps a stripe at or beyond the ends from vanishing.
        const float f = std::sqrt(std::max(0.05f, 1.0f - x * x));
        const glm::vec3 c = a.bodyOffset + eulerQuat(glm::vec3(0.0f, 0.0f, a.bodyPitch)) *
                                               glm::vec3(u * a.body.x, a.body.y * 0.1f, 0.0f);
        // Slightly wider than the body, so the colour shows at the sides, and lower in height but
        // raised, which leaves the belly clear.
        bp.part(rig.torso, "Stripe", Shape::Sphere, c,
                glm::vec3(a.body.x * 0.07f, a.body.y * f * 0.86f, a.body.z * f * 1.02f), color,
                glm::vec3(0.0f, 0.0f, a.bodyPitch));
    }
    if (!tail) return;
    const float tl = rig.tailSegLen();
    for (std::size_t i = 0; i < rig.tail.size(); ++i) {
        const float th = rig.tailThickAt(static_cast<int>(i));
        const float next = rig.tailThickAt(static_cast<int>(i) + 1);
        const float mid = (th + next) * 0.5f;
        bp.part(rig.tail[i], "Stripe", Shape::Sphere, glm::vec3(-tl * 0.5f, mid * 0.12f, 0.0f),
                glm::vec3(tl * 0.2f, mid * 0.9f, mid * 0.92f), color);
    }
}

// ---- Clips ----

namespace {

using Offset = std::function<glm::vec3(float)>;  // phase 0..1 -> Euler offset (degrees) or position offset

// Writes keys for one clip as offsets from the rest pose. A negative node index is skipped, which
// lets the same clip code run on rigs without arms or front legs. The members are references, so a
// maker must not outlive its arguments.
struct ClipMaker {
    const Blueprint& bp;
    const std::string& prefix;
    engine::AnimationClip& clip;
    int samples = 8;

    void rot(int node, const Offset& fn) const {
        if (node < 0) return;
        const float d = clip.duration();
        // Both ends get a key, so 12 samples make 13 keys, 0.05 s apart in a 0.6 s clip. For a
        // looping clip `fn` must return the same value at 0 and 1, or the pose jumps at the seam.
        for (int k = 0; k <= samples; ++k) {
            const float u = static_cast<float>(k) / static_cast<float>(samples);
            clip.addRotationKey(prefix + bp.path(node), u * d, bp.node(node).euler + fn(u));
        }
    }
    void pos(int node, const Offset& fn) const {
        if (node < 0) return;
        const float d = clip.duration();
        for (int k = 0; k <= samples; ++k) {
            const float u = static_cast<float>(k) / static_cast<float>(samples);
            clip.addPositionKey(prefix + bp.path(node), u * d, bp.node(node).pos + fn(u));
        }
    }
    // Keys at given phases (for the one-shot attack).
    void rotKeys(int node, const std::vector<std::pair<float, glm::vec3>>& keys) const {
        if (node < 0) return;
        // Phases are shares of the clip's duration: 0.45 in a 1.2 s clip lands at 0.54 s.
        for (const auto& [u, v] : keys)
            clip.addRotationKey(prefix + bp.path(node), u * clip.duration(), bp.node(node).euler + v);
    }
    void posKeys(int node, const std::vector<std::pair<float, glm::vec3>>& keys) const {
        if (node < 0) return;
        for (const auto& [u, v] : keys)
            clip.addPositionKey(prefix + bp.path(node), u * clip.duration(), bp.node(node).pos + v);
    }
};

constexpr float kTau = glm::two_pi<float>();

// Turns about Z, where the effect of the sign depends on which way a part points. Positive raises
// the head and neck, swings a hanging leg forward and lowers the tail; negative opens the jaw.
glm::vec3 z(float deg) { return {0.0f, 0.0f, deg}; }
glm::vec3 y(float deg) { return {0.0f, deg, 0.0f}; }

// One stepping leg: swing forward/back by `amp`, knee folding while the foot travels forward in
// the air, the foot kept level with the ground.
void stepLeg(const ClipMaker& m, const LegRig& leg, float phase, float amp, float kneeFold) {
    if (leg.hip < 0) return;
    // With phase 0 the leg is fully forward at u = 0 and fully back at u = 0.5, the half spent on
    // the ground. It then returns through the air, and the knee folds most at u = 0.75, when the
    // leg passes the hip.
    auto legAngle = [=](float u) { return amp * std::cos(kTau * (u + phase)); };
    auto kneeAngle = [=](float u) {
        const float s = std::sin(kTau * (u + phase));  // < 0 while the leg swings forward in the air
        return -kneeFold * std::max(0.0f, -s);
    };
    m.rot(leg.hip, [=](float u) { return z(legAngle(u)); });
    m.rot(leg.knee, [=](float u) { return z(kneeAngle(u)); });
    // Cancels the two angles above the foot. At u = 0.75 with a fold of 35 the leg is at 0, the
    // knee at -35 and the foot at +35.
    m.rot(leg.foot, [=](float u) { return z(-legAngle(u) - kneeAngle(u)); });
}

void gaitClip(const Blueprint& bp, const Rig& rig, const std::string& prefix, engine::AnimationClip& clip, bool run) {
    const Anatomy& a = rig.a;
    ClipMaker m{bp, prefix, clip, 12};
    // Each foot covers half a cycle's travel on the ground: ~4.5 units per half cycle.
    const float L = a.hipY;
    // Swing angle from leg length: a hip 8 high gives 4.5 / 16 = 0.28, about 16.3 degrees before
    // the gait factor. The clamp keeps short legs inside the range of asin and limits the angle to
    // roughly 5.7 to 33.4 degrees.
    const float walkAmp = glm::degrees(std::asin(std::clamp(4.5f / (2.0f * L), 0.1f, 0.55f))) * a.gait;
    const float amp = run ? walkAmp * 1.35f : walkAmp;
    const float fold = run ? 55.0f : 35.0f;
    stepLeg(m, rig.hindL, 0.0f, amp, fold);
    stepLeg(m, rig.hindR, 0.5f, amp, fold);
    if (a.quadruped) {
        // The front legs take the opposite phases to the hind legs on the same side, so diagonal
        // pairs step together.
        stepLeg(m, rig.frontL, 0.5f, amp * 0.9f, fold * 0.8f);
        stepLeg(m, rig.frontR, 0.0f, amp * 0.9f, fold * 0.8f);
    }
    // The hips drop where the legs spread, rise as they pass; running adds a lift.
    const float ampR = glm::radians(amp);
    m.pos(rig.hips, [=](float u) {
        // A straight leg of length L tilted by an angle reaches down only L * cos of it, so the
        // hips sink by the rest. For L = 8 and 16.3 degrees that is about 0.32 at u = 0, and
        // nothing at u = 0.25. The legs mirror each other, so one formula serves both.
        const float spreadDrop = L * (1.0f - std::cos(ampR * std::cos(kTau * u)));
        const float lift = (run ? 0.05f : 0.02f) * L * std::abs(std::sin(kTau * u));
        return glm::vec3(0.0f, -spreadDrop + lift, 0.0f);
    });
    // Bipeds lean into the run; the four-legged stay level (their chest rides on the front legs).
    const float lean = a.quadruped ? 0.0f : run ? -6.0f : -1.5f;
    const float rock = a.quadruped ? 0.5f : 1.5f;
    m.rot(rig.torso, [=](float u) {
        return glm::vec3(run ? 0.0f : 2.0f * std::sin(kTau * u), 0.0f, lean + rock * std::sin(2.0f * kTau * u));
    });
    // Arms pump, tail sways and counters, head bobs.
    const float armAmp = run ? 25.0f : 12.0f;
    // The left arm moves against the left leg, whose swing is +cos, and the right arm against the
    // right.
    m.rot(rig.armL, [=](float u) { return z(-armAmp * std::cos(kTau * u)); });
    m.rot(rig.armR, [=](float u) { return z(armAmp * std::cos(kTau * u)); });
    for (std::size_t i = 0; i < rig.tail.size(); ++i) {
        // Delaying each segment by a tenth of a cycle more than the last makes the sway travel
        // from base to tip as a wave.
        const float lag = 0.1f * static_cast<float>(i);
        const float sway = run ? 4.0f : 7.0f;
        const float lift = run ? -3.0f : 0.0f;
        m.rot(rig.tail[i], [=](float u) {
            return glm::vec3(0.0f, sway * std::sin(kTau * (u - lag)), lift + 2.0f * std::sin(2.0f * kTau * (u - lag)));
        });
    }
    for (int n : rig.neck)
        m.rot(n, [=](float u) { return z((run ? -5.0f : 0.0f) + 2.5f * std::sin(2.0f * kTau * u + 1.0f)); });
    // Same phase as the neck's bob but with the opposite sign, which takes most of one neck
    // segment's movement out of the head.
    m.rot(rig.head, [=](float u) { return z(-2.0f * std::sin(2.0f * kTau * u + 1.0f)); });
    m.rot(rig.jaw, [=](float u) { return z(run ? -8.0f - 4.0f * std::sin(2.0f * kTau * u) : -2.0f); });
}

void idleClip(const Blueprint& bp, const Rig& rig, const std::string& prefix, engine::AnimationClip& clip) {
    ClipMaker m{bp, prefix, clip, 16};
    const float L = rig.a.hipY;
    // Two breaths per loop, with the hips sinking by at most 2.4% of their height. The other idle
    // motions also repeat a whole number of times, so the loop closes without a jump.
    m.pos(rig.hips, [=](float u) { return glm::vec3(0.0f, -0.012f * L * (1.0f - std::cos(2.0f * kTau * u)), 0.0f); });
    m.rot(rig.torso, [=](float u) { return z(1.2f * std::sin(2.0f * kTau * u)); });
    for (const LegRig* leg : {&rig.hindL, &rig.hindR, &rig.frontL, &rig.frontR}) {
        // Knees give with the breathing so the feet stay planted.
        m.rot(leg->knee, [=](float u) { return z(-2.0f * (1.0f - std::cos(2.0f * kTau * u))); });
        m.rot(leg->foot, [=](float u) { return z(2.0f * (1.0f - std::cos(2.0f * kTau * u))); });
    }
    for (std::size_t i = 0; i < rig.tail.size(); ++i) {
        const float lag = 0.08f * static_cast<float>(i);
        m.rot(rig.tail[i], [=](float u) {
            return glm::vec3(0.0f, 6.0f * std::sin(kTau * (u - lag)), 1.5f * std::sin(2.0f * kTau * (u - lag)));
        });
    }
    m.rot(rig.armL, [=](float u) { return z(5.0f * std::sin(2.0f * kTau * u)); });
    m.rot(rig.armR, [=](float u) { return z(5.0f * std::sin(2.0f * kTau * u + 0.5f)); });
    // Look left, ahead, right, ahead; a small snarl in between.
    for (int n : rig.neck)
        m.rot(n, [=](float u) { return glm::vec3(0.0f, 6.0f * std::sin(kTau * u), 2.0f * std::sin(2.0f * kTau * u)); });
    m.rot(rig.head,
          [=](float u) { return glm::vec3(0.0f, 16.0f * std::sin(kTau * u), -3.0f * std::sin(2.0f * kTau * u)); });
    // Taking only the positive part of the sine keeps the jaw shut between snarls. It opens twice
    // per loop, by up to 7 degrees.
    m.rot(rig.jaw, [=](float u) { return z(-7.0f * std::max(0.0f, std::sin(2.0f * kTau * u - 1.0f))); });
}

void attackClip(const Blueprint& bp, const Rig& rig, const std::string& prefix, engine::AnimationClip& clip) {
    ClipMaker m{bp, prefix, clip};
    const float L = rig.a.hipY;
    const glm::vec3 zero(0.0f);
    // Rear back, lunge with the jaws wide, snap shut, recover; the tail swipes across.
    m.posKeys(rig.hips, {{0.0f, zero},
                         {0.25f, glm::vec3(-0.06f * L, 0.0f, 0.0f)},
                         {0.45f, glm::vec3(0.14f * L, -0.04f * L, 0.0f)},
                         {0.6f, glm::vec3(0.12f * L, -0.04f * L, 0.0f)},
                         {1.0f, zero}});
    m.rotKeys(rig.torso, {{0.0f, zero}, {0.25f, z(6.0f)}, {0.45f, z(-8.0f)}, {0.65f, z(-6.0f)}, {1.0f, zero}});
    // Splits the neck's bend over its segments, as nested joints add up: with four segments the 22
    // degree lunge is 5.5 each. The minimum of 1 avoids dividing by zero on an empty neck.
    const float neckShare = 1.0f / static_cast<float>(std::max<std::size_t>(1, rig.neck.size()));
    for (int n : rig.neck) {
        m.rotKeys(n, {{0.0f, zero},
                      {0.25f, z(16.0f * neckShare)},
                      {0.45f, z(-22.0f * neckShare)},
                      {0.6f, z(-18.0f * neckShare)},
                      {1.0f, zero}});
    }
    m.rotKeys(rig.head, {{0.0f, zero}, {0.25f, z(10.0f)}, {0.45f, z(-10.0f)}, {0.6f, z(-6.0f)}, {1.0f, zero}});
    // The jaw is widest at 0.42, just before the body's lunge peaks at 0.45, and shut at 0.52
    // while the body is still forward, so the bite lands at full reach.
    m.rotKeys(rig.jaw, {{0.0f, zero},
                        {0.2f, z(-18.0f)},
                        {0.42f, z(-38.0f)},
                        {0.52f, z(0.0f)},
                        {0.62f, z(-4.0f)},
                        {0.75f, z(0.0f)},
                        {1.0f, zero}});
    m.rotKeys(rig.armL, {{0.0f, zero}, {0.3f, z(-20.0f)}, {0.5f, z(45.0f)}, {1.0f, zero}});
    m.rotKeys(rig.armR, {{0.0f, zero}, {0.3f, z(-20.0f)}, {0.5f, z(45.0f)}, {1.0f, zero}});
    for (std::size_t i = 0; i < rig.tail.size(); ++i) {
        // The swipe grows towards the tip: the fifth segment has k = 2 and turns 24 degrees where
        // the first turns 12, on top of what it inherits from its parents.
        const float k = 1.0f + 0.25f * static_cast<float>(i);
        m.rotKeys(rig.tail[i],
                  {{0.0f, zero}, {0.25f, y(6.0f * k)}, {0.5f, y(-12.0f * k)}, {0.75f, y(8.0f * k)}, {1.0f, zero}});
    }
    // Brace: front foot steps forward as the body lunges.
    const LegRig& brace = rig.a.quadruped ? rig.frontL : rig.hindL;
    m.rotKeys(brace.hip, {{0.0f, zero}, {0.45f, z(15.0f)}, {0.7f, z(12.0f)}, {1.0f, zero}});
    // Opposes the hip keys at the same phases, so the foot keeps its angle while the leg reaches
    // forward.
    m.rotKeys(brace.foot, {{0.0f, zero}, {0.45f, z(-15.0f)}, {0.7f, z(-12.0f)}, {1.0f, zero}});
}

}  // namespace

std::vector<std::shared_ptr<engine::AnimationClip>> makeClips(const Blueprint& bp, const Rig& rig,
                                                              const std::string& prefix) {
    // Clip names are how the rest of the program refers to these: the model builders set "IdleNew"
    // as the default by name. Idle, walk and run loop, while the attack plays once. The prefix
    // must lead from the object holding the player to the top of the blueprint.
    auto idle = std::make_shared<engine::AnimationClip>("IdleNew", 3.0f, engine::WrapMode::Loop);
    idleClip(bp, rig, prefix, *idle);
    auto walk = std::make_shared<engine::AnimationClip>("WalkNew", 1.0f, engine::WrapMode::Loop);
    gaitClip(bp, rig, prefix, *walk, false);
    auto run = std::make_shared<engine::AnimationClip>("RunNew", 0.6f, engine::WrapMode::Loop);
    gaitClip(bp, rig, prefix, *run, true);
    auto attack = std::make_shared<engine::AnimationClip>("Attack", 1.2f, engine::WrapMode::Once);
    attackClip(bp, rig, prefix, *attack);
    return {idle, walk, run, attack};
}

}  // namespace content::dinos
