/*
 * Simulates an advertising network. A load starts a countdown in the slot of its kind, tick runs
 * it down, and finishLoad ends it as Loaded or LoadFailed. A show uses up the ready slot, hands
 * over to the matching page and passes the page's events to the listener. Interstitials and videos
 * have separate slots and so load independently; networks that load by themselves start the next
 * load when a show closes.
 */
#include "game/ads/LocalAdNetwork.h"

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "game/ads/InterstitialPage.h"
#include "game/ads/RewardedVideoPage.h"

#include <fmt/format.h>
#include <algorithm>

namespace {

// An absent key gives the fallback as it is. A saved 150 for the range 0..100 is used as 100,
// while the stored value stays untouched.
int readClamped(const std::string& key, int fallback, int lo, int hi) {
    engine::Store& store = engine::Store::current();
    if (!store.hasKey(key)) return fallback;
    const int value = store.getInt(key, fallback);
    if (value < lo || value > hi) {
        const int clamped = std::clamp(value, lo, hi);
        engine::logWarn("ads", "saved {}={} is outside {}..{}; using {}", key, value, lo, hi, clamped);
        return clamped;
    }
    return value;
}

const char* kindName(AdKind kind) { return kind == AdKind::Interstitial ? "interstitial" : "rewarded video"; }

}  // namespace

LocalAdNetwork::Settings LocalAdNetwork::defaultsFor(int code) {
    Settings s;
    switch (code) {
        case 1:
            s.loadMs = 1500, s.fillPercent = 100;
            break;
        case 2:
            s.loadMs = 2500, s.fillPercent = 90;
            break;
        default:
            s.loadMs = 3500, s.fillPercent = 75;
            break;
    }
    return s;
}

LocalAdNetwork::Settings LocalAdNetwork::readSettings(int code) {
    Settings s = defaultsFor(code);
    const std::string prefix = fmt::format("AdNet{}", code);
    s.enabled = readClamped(prefix + "Enabled", s.enabled ? 1 : 0, 0, 1) == 1;
    s.loadMs = readClamped(prefix + "LoadMs", s.loadMs, 0, 60000);
    s.fillPercent = readClamped(prefix + "FillPercent", s.fillPercent, 0, 100);
    s.failLoads = readClamped(prefix + "FailLoads", 0, 0, 1) == 1;
    s.failShows = readClamped(prefix + "FailShows", 0, 0, 1) == 1;
    return s;
}

// The delegated constructor leaves m_fromStore false, meaning fixed settings; setting it here is
// what makes refresh read the store again.
LocalAdNetwork::LocalAdNetwork(int code) : LocalAdNetwork(code, readSettings(code)) { m_fromStore = true; }

void LocalAdNetwork::refresh() const {
    if (m_fromStore) m_settings = readSettings(m_code);
}

// The seed depends on the code, so each network has its own sequence. It must not be zero, since
// xorshift would then yield zero forever; for codes 1 to 3 it is not.
LocalAdNetwork::LocalAdNetwork(int code, const Settings& settings)
    : m_code(code), m_settings(settings), m_random(0x9E3779B9u * static_cast<std::uint32_t>(code + 1)) {}

void LocalAdNetwork::initialise(const std::string& identifier) {
    engine::logInfo("ads", "network {} initialised for \"{}\" (enabled={}, load {} ms, fill {}%)", m_code, identifier,
                    m_settings.enabled, m_settings.loadMs, m_settings.fillPercent);
    m_initialised = true;
    if (loadsByItself()) {
        load(AdKind::RewardedVideo);
        // Network 1 preloads only its video; its first interstitial waits for an explicit load,
        // and later ones follow when a show closes.
        if (m_code == 3) load(AdKind::Interstitial);
    }
}

bool LocalAdNetwork::rollFill() {
    // xorshift32: enough to spread fills, and the same sequence every run.
    m_random ^= m_random << 13;
    m_random ^= m_random >> 17;
    m_random ^= m_random << 5;
    // The remainder is 0..99, so 75 percent accepts 0..74, 0 accepts nothing and 100 accepts
    // everything.
    return static_cast<int>(m_random % 100u) < m_settings.fillPercent;
}

void LocalAdNetwork::load(AdKind kind) {
    refresh();
    Slot& s = slot(kind);
    // A repeated request is dropped without an event, so it neither restarts the countdown nor
    // replaces a ready advertisement.
    if (s.loading || s.ready || s.showing) return;
    s.loading = true;
    s.remaining = static_cast<float>(m_settings.loadMs) / 1000.0f;
    // With no delay the load ends inside this call, so the listener can hear the result before
    // load returns.
    if (s.remaining <= 0.0f) finishLoad(kind);
}

void LocalAdNetwork::finishLoad(AdKind kind) {
    Slot& s = slot(kind);
    // Cleared before any event goes out, so a listener may ask for a new load from inside
    // LoadFailed. The fill is rolled only when the two switches allow it, so forced failures do
    // not advance the random sequence.
    s.loading = false;
    if (!m_settings.enabled) {
        emit(kind, AdEventType::LoadFailed, "network switched off");
    } else if (m_settings.failLoads) {
        emit(kind, AdEventType::LoadFailed, "network unreachable");
    } else if (!rollFill()) {
        emit(kind, AdEventType::LoadFailed, "no fill");
    } else {
        s.ready = true;
        emit(kind, AdEventType::Loaded);
    }
}

void LocalAdNetwork::tick(float seconds) {
    for (AdKind kind : {AdKind::Interstitial, AdKind::RewardedVideo}) {
        Slot& s = slot(kind);
        if (!s.loading) continue;
        s.remaining -= seconds;
        if (s.remaining <= 0.0f) finishLoad(kind);
    }
}

bool LocalAdNetwork::isReady(AdKind kind) const {
    // The slot is tested first, so an empty one costs no read of the store. Switching the network
    // off hides a loaded advertisement without dropping it; switching it on again makes it ready
    // as before.
    if (!slot(kind).ready) return false;
    refresh();
    return m_settings.enabled;
}

bool LocalAdNetwork::isLoading(AdKind kind) const { return slot(kind).loading; }

void LocalAdNetwork::show(AdKind kind, const std::string& placement) {
    refresh();
    Slot& s = slot(kind);
    if (!isReady(kind)) {
        emit(kind, AdEventType::ShowFailed, "nothing loaded");
        return;
    }
    if (m_settings.failShows) {
        // A forced failure still uses up the loaded advertisement, so the next show needs a new
        // load.
        s.ready = false;
        emit(kind, AdEventType::ShowFailed, "show failed");
        if (loadsByItself()) load(kind);
        return;
    }
    // The slot is updated before the page is called because Present reports Opened from inside the
    // call. While showing is set, load does nothing for this kind.
    s.ready = false;
    s.showing = true;
    std::weak_ptr<int> alive = m_alive;
    auto report = [this, kind, alive](AdEventType type) {
        // Tested before anything touches `this`, which may be destroyed while the page is still
        // open.
        if (alive.expired()) return;
        if (type == AdEventType::Closed) {
            // Freed before Closed goes out, so the listener can load from its handler; the
            // automatic load after it then finds the slot busy and does nothing.
            slot(kind).showing = false;
            emit(kind, type);
            if (loadsByItself()) load(kind);
            return;
        }
        emit(kind, type);
    };
    bool shown = false;
    if (kind == AdKind::Interstitial && InterstitialPage::instance)
        shown = InterstitialPage::instance->Present(m_code, report);
    else if (kind == AdKind::RewardedVideo && RewardedVideoPage::instance)
        shown = RewardedVideoPage::instance->Present(m_code, report);
    // A page that does not exist and one that is already busy both end here.
    if (!shown) {
        s.showing = false;
        emit(kind, AdEventType::ShowFailed, "no screen to show on");
        return;
    }
    engine::logInfo("ads", "network {} shows its {}{}", m_code, kindName(kind),
                    placement.empty() ? std::string() : " (placement " + placement + ")");
}

void LocalAdNetwork::onApplicationPause(bool paused) {
    engine::logInfo("ads", "network {} application {}", m_code, paused ? "paused" : "resumed");
}

void LocalAdNetwork::validateIntegration() {
    engine::logInfo("ads", "network {} integration: built-in provider, initialised={}, enabled={}", m_code,
                    m_initialised, m_settings.enabled);
}

void LocalAdNetwork::emit(AdKind kind, AdEventType type, std::string message) {
    // With no listener set, events are dropped silently.
    if (m_listener) m_listener(AdEvent{kind, type, std::move(message)});
}
