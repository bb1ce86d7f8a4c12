/*
 * Owns three LocalAdNetwork objects and drives them without the adapter. awake() builds them,
 * update() ticks them so that loads and timers advance, and their listeners write to the log and
 * to LastEvent. That string is shared, so it holds just the newest event of the three networks.
 */
#include "game/ads/AdsDisplayCheck.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/ads/LocalAdNetwork.h"

#include <fmt/format.h>

namespace {

const char* kindName(AdKind kind) { return kind == AdKind::Interstitial ? "interstitial" : "rewarded video"; }

}  // namespace

void AdsDisplayCheck::awake() {
    instance = this;
    for (int code = 1; code <= 3; ++code) {
        auto net = std::make_unique<LocalAdNetwork>(code);
        // Capturing this works because the component owns the networks through m_clients. The
        // listener is set before initialise, so an event sent during that call would reach it.
        net->setListener([this, code](const AdEvent& e) {
            LastEvent = fmt::format("network {} {}: {}{}", code, kindName(e.kind), adEventName(e.type),
                                    e.message.empty() ? std::string() : " (" + e.message + ")");
            engine::logInfo("adscheck", "{}", LastEvent);
        });
        net->initialise(fmt::format("check-{}", code));
        // Codes start at 1 and slots at 0, so code 3 is stored in n[2].
        m_clients.n[code - 1] = std::move(net);
    }
}

void AdsDisplayCheck::onDestroy() {
    if (instance == this) instance = nullptr;
}

// Gives null for a code outside 1 to 3 and for a slot awake() has not filled, so callers test the
// result. The pointer is borrowed; m_clients keeps ownership.
AdNetwork* AdsDisplayCheck::network(int code) const {
    return code >= 1 && code <= 3 ? m_clients.n[code - 1].get() : nullptr;
}

void AdsDisplayCheck::update() {
    for (auto& n : m_clients.n)
        if (n) n->tick(engine::Time::deltaTime());
}

void AdsDisplayCheck::Load(int code, AdKind kind) {
    if (AdNetwork* n = network(code)) n->load(kind);
}

void AdsDisplayCheck::Show(int code, AdKind kind) {
    if (AdNetwork* n = network(code)) n->show(kind, "");
}

bool AdsDisplayCheck::IsReady(int code, AdKind kind) const {
    const AdNetwork* n = network(code);
    return n && n->isReady(kind);
}

void AdsDisplayCheck::ValidateNetwork1() {
    engine::logInfo("adscheck", "network 1 integration check");
    if (AdNetwork* n = network(1)) n->validateIntegration();
}

void AdsDisplayCheck::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("LastEvent", LastEvent);
    v.operation("ValidateNetwork1", [this] { ValidateNetwork1(); });
}
