#pragma once
// A share button of the maker's kit that the scenes carry; it does nothing itself (sharing goes
// through AdManager::FacebookShare and SharePage).
#include "engine/core/Component.h"

class ShareButtons : public engine::Component {
    ENGINE_COMPONENT(ShareButtons)
public:
    void OnClick() {}
};
