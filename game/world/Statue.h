#pragma once
// Marks an object as a statue for the level set-up; no behaviour of its own.
#include "engine/core/Component.h"

class Statue : public engine::Component {
    ENGINE_COMPONENT(Statue)
};
