#pragma once
// Internal to the dinosaur models: the shared anatomy (body, legs, arms, neck, head, tail) every
// model is grown from, and the four clips made for that anatomy.
#include "content/dinos/DinoBlueprint.h"

#include "engine/anim/AnimationClip.h"

#include <memory>
#include <vector>

namespace content::dinos {

struct Palette {
    glm::vec3 main{0.4f, 0.55f, 0.3f};    // hide
    glm::vec3 belly{0.85f, 0.8f, 0.6f};   // underside, jaw, throat
    glm::vec3 accent{0.8f, 0.35f, 0.2f};  // plates, crests, frills, stripes
    glm::vec3 dark{0.2f, 0.15f, 0.12f};   // claws, beaks, nostrils
    glm::vec3 eye{1.0f, 0.85f, 0.2f};     // iris
};

enum class HeadStyle { Carnivore, Beak, DuckBill, Croc };

// The body plan of one model, in design units (the model is scaled to its target height after).
struct Anatomy {
    bool quadruped = false;
    float hipY = 8.0f;                       // hip joint height; legs reach the ground from it
    glm::vec3 body{12.0f, 6.0f, 5.0f};       // torso ellipsoid extents
    glm::vec3 bodyOffset{1.0f, 1.0f, 0.0f};  // torso centre from the hips
    float bodyPitch = 8.0f;                  // degrees, + raises the chest
    float legThick = 2.0f;
    float footLen = 3.0f;
    float hipWidth = 0.62f;  // leg spread, fraction of the body width
    // Quadrupeds: front legs hang from the shoulders at this fraction of the body length.
    float shoulderX = 0.33f;
    float shoulderY = -0.05f;  // fraction of body height from its centre
    float frontThick = 1.6f;
    // Bipeds: arms.
    float armLen = 2.0f;
    float armThick = 0.6f;
    float clawLen = 0.5f;
    int fingers = 2;
    // Neck and head.
    int neckSegs = 1;
    float neckLen = 3.0f;
    float neckThick = 3.0f;
    float neckPitch = 25.0f;  // degrees up from forward
    float neckCurve = 0.0f;   // degrees each further segment bends back down
    float headPitch = -6.0f;
    HeadStyle head = HeadStyle::Carnivore;
    glm::vec3 headSize{5.0f, 3.0f, 2.8f};
    float toothSize = 0.45f;
    int teeth = 6;  // upper teeth per side
    // Tail.
    int tailSegs = 5;
    float tailLen = 14.0f;
    float tailThick = 4.0f;
    float tailDroop = 3.0f;  // degrees each segment bends down (negative: up)
    // Finished size and gait.
    float targetHeight = 18.0f;
    float gait = 1.0f;  // stride amplitude factor
};

// Indices of the joints and key parts a model was grown with (-1 when absent).
struct LegRig {
    int hip = -1, knee = -1, foot = -1;
    float length = 0.0f;
};
struct Rig {
    int hips = -1, torso = -1, body = -1;
    std::vector<int> neck;
    int head = -1, jaw = -1;
    std::vector<int> tail;
    LegRig hindL, hindR, frontL, frontR;
    int armL = -1, armR = -1, foreL = -1, foreR = -1;
    Anatomy a;
    Palette p;

    // A point on top of the torso at fraction u (-0.5 tail end .. 0.5 chest) in torso space,
    // `out` = 0 on the skin, > 0 lifted off it by that fraction of the body height.
    glm::vec3 backPoint(float u, float out = 0.0f) const;
    // Skin point of the torso in direction `dir` from its centre (ellipsoid surface), torso space.
    glm::vec3 bodySurface(const glm::vec3& dir) const;
    // Length of tail segment i and its thickness at its root.
    float tailSegLen() const { return a.tailLen / static_cast<float>(a.tailSegs); }
    float tailThickAt(int i) const;
};

// Grows the shared anatomy into `bp`.
Rig growAnatomy(Blueprint& bp, const Anatomy& a, const Palette& p);

// Two-tone stripes: rings over the back at fractions `us` of the body and over each tail segment.
void addStripes(Blueprint& bp, const Rig& rig, const std::vector<float>& us, const glm::vec3& color, bool tail);

// The clips "IdleNew", "WalkNew", "RunNew" and "Attack" for a grown rig; `prefix` is the path of
// the rig below the animated object ("Rig/").
std::vector<std::shared_ptr<engine::AnimationClip>> makeClips(const Blueprint& bp, const Rig& rig,
                                                              const std::string& prefix);

}  // namespace content::dinos
