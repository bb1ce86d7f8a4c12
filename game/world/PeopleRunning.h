#pragma once
// A walking civilian. The collision handler switches it off when the dinosaur tramples them; the
// walking itself joins with the city's population.
#include "engine/core/Component.h"

class PeopleRunning : public engine::Component {
    ENGINE_COMPONENT(PeopleRunning)
};
