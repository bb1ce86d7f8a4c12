#include "game/state/MyGameprefs.h"

#include "engine/store/Store.h"

int MyGameprefs::_iShieldCount() {
    return engine::Store::current().getInt(ShieldKey, ShieldDefault);
}

void MyGameprefs::_iShieldCount(int value) { engine::Store::current().setInt(ShieldKey, value); }

int MyGameprefs::_iFlamerOwned() {
    return engine::Store::current().getInt(FlamerKey, FlamerDefault);
}

void MyGameprefs::_iFlamerOwned(int value) { engine::Store::current().setInt(FlamerKey, value); }

std::string MyGameprefs::dinoKey(int index) { return "dino" + std::to_string(index); }
