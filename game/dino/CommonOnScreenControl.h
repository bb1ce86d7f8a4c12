#pragma once
// Marks an on-screen control object; no fields and no behaviour.
#include "engine/core/Component.h"

class CommonOnScreenControl : public engine::Component {
    ENGINE_COMPONENT(CommonOnScreenControl)
};
