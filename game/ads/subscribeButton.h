#pragma once
// A subscribe button of the maker's kit that the scenes carry; it does nothing itself (the social
// pages open through AdManager's social actions).
#include "engine/core/Component.h"

class subscribeButton : public engine::Component {
    ENGINE_COMPONENT(subscribeButton)
public:
    void OnClick() {}
};
