#pragma once
// Internal to the dinosaur models: the fifteen designs (body plan, colours, details, toughness).
#include "content/dinos/DinoRig.h"

namespace content::dinos {

struct Design {
    const char* name = "";
    Anatomy anatomy;
    Palette palette;
    float health = 100.0f;                              // DinoMainHealth
    float damage = 10.0f;                               // MakeDamage
    void (*details)(Blueprint&, const Rig&) = nullptr;  // horns, plates, sails, crests...
};

// The design of model `index` (0 .. kDinoCount - 1; callers check the range).
const Design& design(int index);

}  // namespace content::dinos
