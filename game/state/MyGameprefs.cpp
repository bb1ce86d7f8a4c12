#include "game/state/MyGameprefs.h"

#include "engine/core/Log.h"
#include "engine/store/Store.h"

#include <algorithm>

namespace {

// A saved count that should never be negative: 0 in its place, logged once per bad value.
int notNegative(const char* key, int value, int& lastLogged) {
    if (value >= 0) return value;
    if (value != lastLogged) {
        engine::logWarn("prefs", "saved {}={} is negative; reading it as 0", key, value);
        lastLogged = value;
    }
    return 0;
}

}  // namespace

int MyGameprefs::addCapped(long long value, long long amount) {
    // Both operands come from 32-bit saved values, so the sum cannot overflow 64 bits.
    return static_cast<int>(std::clamp(value + amount, 0LL, static_cast<long long>(kMaxCounter)));
}

int MyGameprefs::coinBalance() {
    static int lastLogged = 0;
    // A balance saved above the maximum (by an older build) shows as the maximum.
    return std::min(notNegative(Coinns, engine::Store::current().getInt(Coinns), lastLogged), kMaxCounter);
}

int MyGameprefs::addCoins(long long amount) {
    const int balance = addCapped(coinBalance(), amount);
    engine::Store::current().setInt(Coinns, balance);
    return balance;
}

int MyGameprefs::_iShieldCount() {
    static int lastLogged = 0;
    return notNegative(ShieldKey, engine::Store::current().getInt(ShieldKey, ShieldDefault), lastLogged);
}

void MyGameprefs::_iShieldCount(int value) { engine::Store::current().setInt(ShieldKey, value); }

int MyGameprefs::_iFlamerOwned() { return engine::Store::current().getInt(FlamerKey, FlamerDefault); }

void MyGameprefs::_iFlamerOwned(int value) { engine::Store::current().setInt(FlamerKey, value); }

std::string MyGameprefs::dinoKey(int index) { return "dino" + std::to_string(index); }

bool MyGameprefs::developerOverlays() { return engine::Store::current().getInt(DeveloperOverlays) == 1; }
