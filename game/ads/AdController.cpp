/*
 * Chooses which of three ad networks shows an interstitial or a rewarded video, and reports the
 * outcome of rewarded videos to AdManager. A Show call tries its own network first and falls back
 * to the others; the network then answers through the listener set in initialiseNetworks, which
 * leads to one event handler per network. Boolean members shared by the calls and the handlers
 * record what has been requested, so a handler must clear its flag or later requests stay blocked.
 * awake supplies the networks, start reads the settings and initialises them, and update has to
 * keep ticking them.
 */
#include "game/ads/AdController.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/Store.h"
#include "game/ads/AdManager.h"
#include "game/ads/LocalAdNetwork.h"

namespace {

// The outcome is dropped silently when no AdManager is alive.
void toManager(bool rewarded) {
    if (AdManager::instance) AdManager::instance->VideoWatchedSuccessfully(rewarded);
}

// A stored value wins; otherwise the fallback is returned, and start passes the member's present
// value as that, so a missing setting leaves it unchanged.
std::string setting(const char* key, const std::string& fallback) {
    return engine::Store::current().getString(key, fallback);
}

}  // namespace

// The latest controller to wake becomes the instance. Networks set at this point are merely
// stored, since m_initialised becomes true only in start, after the keys have been read.
void AdController::awake() {
    instance = this;
    // The built-in offline networks, unless something else was handed in before.
    if (!m_clients.network1 && !m_clients.network2 && !m_clients.network3)
        setNetworks(std::make_unique<LocalAdNetwork>(1), std::make_unique<LocalAdNetwork>(2),
                    std::make_unique<LocalAdNetwork>(3));
}

void AdController::onDestroy() {
    // The test keeps an older controller, destroyed late, from clearing the pointer to a newer
    // one.
    if (instance == this) instance = nullptr;
}

// Takes ownership; the networks held before are destroyed by the assignments, so pointers obtained
// from network() are no longer valid. The interstitial flag spoke of the old network 2 and is
// cleared with it.
void AdController::setNetworks(std::unique_ptr<AdNetwork> network1, std::unique_ptr<AdNetwork> network2,
                               std::unique_ptr<AdNetwork> network3) {
    m_clients.network1 = std::move(network1);
    m_clients.network2 = std::move(network2);
    m_clients.network3 = std::move(network3);
    Network2InterstitialExists = false;
    // After start the new networks get their keys and listeners at once; before it, start does
    // this.
    if (m_initialised) initialiseNetworks();
}

// Codes 1 to 3 name a slot. Any other code, or an empty slot, gives null, and the controller keeps
// ownership of what is returned.
AdNetwork* AdController::network(int code) const {
    switch (code) {
        case 1:
            return m_clients.network1.get();
        case 2:
            return m_clients.network2.get();
        case 3:
            return m_clients.network3.get();
        default:
            return nullptr;
    }
}

void AdController::start() {
    Network2VideoRequested = false;
    RewardVideoRequested = false;
    // The settings have to be read before initialiseNetworks, which passes these values on.
    Network1AppKey = setting(kNetwork1AppKeySetting, Network1AppKey);
    Network2InterstitialUnit = setting(kNetwork2InterstitialUnitSetting, Network2InterstitialUnit);
    Network2RewardedUnit = setting(kNetwork2RewardedUnitSetting, Network2RewardedUnit);
    Network3GameId = setting(kNetwork3GameIdSetting, Network3GameId);
    m_initialised = true;
    initialiseNetworks();
}

void AdController::initialiseNetworks() {
    if (m_clients.network2) {
        m_clients.network2->initialise(Network2InterstitialUnit);
        m_clients.network2->setListener([this](const AdEvent& e) { onNetwork2Event(e); });
    }
    if (m_clients.network1) {
        // The listener goes in before initialise, so an event raised during that call already
        // reaches onNetwork1Event.
        m_clients.network1->setListener([this](const AdEvent& e) { onNetwork1Event(e); });
        m_clients.network1->initialise(Network1AppKey);
    }
    // An unsupported network 3 gets neither an id nor a listener.
    if (m_clients.network3 && m_clients.network3->isSupported()) {
        m_clients.network3->initialise(Network3GameId);
        m_clients.network3->setListener([this](const AdEvent& e) { onNetwork3Event(e); });
    }
}

void AdController::update() {
    const float dt = engine::Time::deltaTime();
    // The three pointers are collected before the loop starts, so setNetworks must not be called
    // from inside a tick. Empty slots are skipped.
    for (AdNetwork* n : {m_clients.network1.get(), m_clients.network2.get(), m_clients.network3.get()})
        if (n) n->tick(dt);
}

bool AdController::network1Ready(AdKind kind) const { return m_clients.network1 && m_clients.network1->isReady(kind); }

bool AdController::network2InterstitialLoaded() const {
    // The flag alone means no more than that a load was asked for, as it is set before the load
    // ends. isReady tells whether there is something to show.
    return Network2InterstitialExists && m_clients.network2 && m_clients.network2->isReady(AdKind::Interstitial);
}

bool AdController::network2VideoLoaded() const {
    return m_clients.network2 && m_clients.network2->isReady(AdKind::RewardedVideo);
}

void AdController::showNotReadyToast(const char* text) {
    if (AdManager::instance) AdManager::instance->ShowToast(text);
    engine::logInfo("ads", "no rewarded video ready on any network");
}

// ---- Preloads ----

void AdController::PreloadNetwork1Interstitial() {
    if (!m_clients.network1) return;
    // Network 1 has no request flag of its own for interstitials; its readiness alone decides
    // whether to load.
    const bool ready = m_clients.network1->isReady(AdKind::Interstitial);
    engine::logInfo("ads", "network 1 interstitial ready={}", ready);
    if (!ready) m_clients.network1->load(AdKind::Interstitial);
}

void AdController::PreloadNetwork2Interstitial() {
    engine::logInfo("ads", "network 2 interstitial preload");
    if (Network2InterstitialExists) {
        engine::logInfo("ads", "network 2 interstitial ready already");
        return;
    }
    if (!m_clients.network2) return;
    engine::logInfo("ads", "network 2 interstitial load for unit {}", Network2InterstitialUnit);
    // Set before load, so that a failure reported from within that call can clear it again. The
    // other way round, the flag would stay true and block later preloads.
    Network2InterstitialExists = true;
    m_clients.network2->load(AdKind::Interstitial);
}

void AdController::PreloadNetwork2RewardedVideo() {
    if (Network2VideoRequested) {
        engine::logInfo("ads", "network 2 rewarded video loading already");
        return;
    }
    if (!m_clients.network2) return;
    engine::logInfo("ads", "network 2 rewarded video load for unit {}", Network2RewardedUnit);
    // The same order as for the interstitial: the LoadFailed handler must be able to reset the
    // flag after this line.
    Network2VideoRequested = true;
    m_clients.network2->load(AdKind::RewardedVideo);
}

// ---- Interstitials ----

void AdController::ShowNetwork2Interstitial() {
    engine::logInfo("ads", "show network 2 interstitial");
    // Tries network 2, then 1, then 3. ShowNetwork1Interstitial is entered only when network 1 is
    // ready, so it does not run through its own fallbacks.
    if (network2InterstitialLoaded()) {
        engine::logInfo("ads", "network 2 interstitial loaded: showing");
        m_clients.network2->show(AdKind::Interstitial, "");
    } else if (network1Ready(AdKind::Interstitial)) {
        ShowNetwork1Interstitial();
    } else if (Network3InterstitialsEnabled) {
        ShowNetwork3Interstitial();
    }
}

void AdController::ShowNetwork1Interstitial() {
    engine::logInfo("ads", "show network 1 interstitial: ready={} network 3 on={}", network1Ready(AdKind::Interstitial),
                    Network3InterstitialsEnabled);
    // Here the order is 1, 2, 3. Network 2 is shown directly rather than through its Show method,
    // which keeps the two methods from calling each other in turn.
    if (network1Ready(AdKind::Interstitial))
        m_clients.network1->show(AdKind::Interstitial, "");
    else if (network2InterstitialLoaded())
        m_clients.network2->show(AdKind::Interstitial, "");
    else if (Network3InterstitialsEnabled)
        ShowNetwork3Interstitial();
    else
        engine::logInfo("ads", "------- Interstital ads not ready to display");
}

void AdController::ShowNetwork3Interstitial() {
    const bool ready = m_clients.network3 && m_clients.network3->isReady(AdKind::Interstitial);
    engine::logInfo("ads", "show network 3 interstitial: requested={} ready={}", Network3InterstitialRequested, ready);
    if (Network3InterstitialRequested || !ready) return;
    // Must precede show: onNetwork3Event ignores interstitial events while this flag is false, so
    // an answer given during the call would be lost.
    Network3InterstitialRequested = true;
    m_clients.network3->show(AdKind::Interstitial, "");
}

void AdController::onNetwork3InterstitialResult(ShowResult result) {
    Network3InterstitialRequested = false;
    switch (result) {
        case ShowResult::Finished:
            engine::logInfo("ads", "network 3 interstitial finished");
            break;
        case ShowResult::Skipped:
            engine::logInfo("ads", "network 3 interstitial skipped");
            break;
        case ShowResult::Failed:
            engine::logInfo("ads", "network 3 interstitial failed");
            // Network 3 has just failed, so only the others are tried, 2 before 1. Since network 1
            // is known to be ready, ShowNetwork1Interstitial does not come back to network 3 and
            // repeat the failure.
            if (network2InterstitialLoaded())
                m_clients.network2->show(AdKind::Interstitial, "");
            else if (network1Ready(AdKind::Interstitial))
                ShowNetwork1Interstitial();
            else
                engine::logInfo("ads", "no other interstitial to show");
            break;
    }
}

// ---- Rewarded videos ----

void AdController::ShowNetwork2RewardedVideo() {
    engine::logInfo("ads", "show network 2 rewarded video: loaded={}", network2VideoLoaded());
    // One flag serves the rewarded videos of all three networks, so a request through any of the
    // Show methods blocks a second one until an event handler clears it.
    if (RewardVideoRequested) {
        engine::logInfo("ads", "a rewarded video is showing already");
        return;
    }
    if (network2VideoLoaded()) {
        // Raised before show, so that a network answering at once can lower it again and the next
        // request is not refused.
        RewardVideoRequested = true;
        m_clients.network2->show(AdKind::RewardedVideo, "");
    } else if (network1Ready(AdKind::RewardedVideo)) {
        RewardVideoRequested = true;
        m_clients.network1->show(AdKind::RewardedVideo, "");
    } else if (Network3RewardedEnabled) {
        // RewardVideoRequested is still false on this path, and must be, because
        // ShowNetwork3RewardedVideo returns early when it is set.
        ShowNetwork3RewardedVideo();
    } else {
        showNotReadyToast("--------- Video not ready to display");
    }
}

void AdController::ShowNetwork1RewardedVideo() {
    engine::logInfo("ads", "show network 1 rewarded video: available={} network 3 on={}",
                    network1Ready(AdKind::RewardedVideo), Network3RewardedEnabled);
    if (RewardVideoRequested) {
        engine::logInfo("ads", "a rewarded video is showing already");
        return;
    }
    // Network 1 comes first here and network 2 second; network 3 is asked last, and only if
    // enabled. The toast appears when no branch applies.
    if (network1Ready(AdKind::RewardedVideo)) {
        RewardVideoRequested = true;
        m_clients.network1->show(AdKind::RewardedVideo, "");
    } else if (network2VideoLoaded()) {
        RewardVideoRequested = true;
        m_clients.network2->show(AdKind::RewardedVideo, "");
    } else if (Network3RewardedEnabled) {
        ShowNetwork3RewardedVideo();
    } else {
        showNotReadyToast("Video not ready to display");
    }
}

void AdController::ShowNetwork3RewardedVideo() {
    engine::logInfo("ads", "show network 3 rewarded video");
    if (RewardVideoRequested) {
        engine::logInfo("ads", "a rewarded video is showing already");
        return;
    }
    // Left before any flag is raised; with no network to send an event, nothing would lower them
    // again.
    if (!m_clients.network3) return;
    // Shown without asking for readiness: a network 3 video that is not there reports a failure,
    // which falls back to the other networks.
    Network3VideoRequested = true;
    RewardVideoRequested = true;
    // Forgets the reward of an earlier video, since this value alone later separates Finished from
    // Skipped.
    m_network3VideoRewarded = false;
    m_clients.network3->show(AdKind::RewardedVideo, Network3Placement);
}

void AdController::onNetwork3VideoResult(ShowResult result) {
    Network3VideoRequested = false;
    RewardVideoRequested = false;
    engine::logInfo("ads", "network 3 rewarded video result {}",
                    result == ShowResult::Finished  ? "finished"
                    : result == ShowResult::Skipped ? "skipped"
                                                    : "failed");
    switch (result) {
        case ShowResult::Finished:
            toManager(true);
            break;
        case ShowResult::Skipped:
            toManager(false);
            break;
        case ShowResult::Failed:
            // The manager hears nothing about the failure itself. If another network takes over,
            // its own Closed event delivers the outcome.
            if (network1Ready(AdKind::RewardedVideo))
                m_clients.network1->show(AdKind::RewardedVideo, "");
            else if (network2VideoLoaded())
                m_clients.network2->show(AdKind::RewardedVideo, "");
            else
                showNotReadyToast("Video not ready to display");
            break;
    }
}

// ---- Network events ----

void AdController::onNetwork1Event(const AdEvent& e) {
    // Interstitial events of network 1 are logged and change no state.
    if (e.kind == AdKind::Interstitial) {
        if (e.type == AdEventType::LoadFailed)
            engine::logInfo("ads", "network 1 interstitial load failed: {}", e.message);
        else
            engine::logInfo("ads", "network 1 interstitial event {}", adEventName(e.type));
        return;
    }
    switch (e.type) {
        case AdEventType::Opened:
            // Each video starts unrewarded. Opened, Rewarded, Closed reports true to the manager,
            // while Opened, Closed reports false.
            VideoRewarded = false;
            break;
        case AdEventType::Rewarded:
            VideoRewarded = true;
            RewardVideoRequested = false;
            break;
        case AdEventType::Closed:
            engine::logInfo("ads", "network 1 rewarded video closed, rewarded={}", VideoRewarded);
            RewardVideoRequested = false;
            // Reported on closing and not on the reward, so the manager is told once per video and
            // also learns of one that was left early.
            toManager(VideoRewarded);
            break;
        default:
            engine::logInfo("ads", "network 1 rewarded video event {} {}", adEventName(e.type), e.message);
            break;
    }
}

void AdController::onNetwork2Event(const AdEvent& e) {
    if (e.kind == AdKind::Interstitial) {
        switch (e.type) {
            case AdEventType::LoadFailed:
                engine::logInfo("ads", "network 2 interstitial failed to load: {}", e.message);
                // Lowering the flag lets PreloadNetwork2Interstitial load again. No new load is
                // started from here, neither after a failure nor after closing.
                Network2InterstitialExists = false;
                break;
            case AdEventType::Closed:
                engine::logInfo("ads", "network 2 interstitial closed");
                Network2InterstitialExists = false;
                break;
            default:
                engine::logInfo("ads", "network 2 interstitial event {}", adEventName(e.type));
                break;
        }
        return;
    }
    switch (e.type) {
        case AdEventType::LoadFailed:
            engine::logInfo("ads", "network 2 rewarded video failed to load: {}", e.message);
            // Must come before the retry, because PreloadNetwork2RewardedVideo returns at once
            // while the flag is set.
            Network2VideoRequested = false;
            // Allows one retry: the first failure finds 0, loads again and leaves 1, so a later
            // failure stops here. A reward or a closed video sets the count back to 0.
            if (RequestCount == 0) {
                PreloadNetwork2RewardedVideo();
                RequestCount = 1;
            }
            break;
        case AdEventType::Opened:
        case AdEventType::Started:
            VideoRewarded = false;
            break;
        case AdEventType::Rewarded:
            engine::logInfo("ads", "network 2 rewarded video rewarded");
            VideoRewarded = true;
            RequestCount = 0;
            PreloadNetwork2RewardedVideo();
            Network2VideoRequested = false;
            RewardVideoRequested = false;
            break;
        case AdEventType::Closed:
            engine::logInfo("ads", "network 2 rewarded video closed");
            toManager(VideoRewarded);
            RequestCount = 0;
            // Cleared ahead of the preload at the end of this case, which would otherwise take the
            // next video for one already loading.
            Network2VideoRequested = false;
            RewardVideoRequested = false;
            PreloadNetwork2RewardedVideo();
            break;
        default:
            engine::logInfo("ads", "network 2 rewarded video event {}", adEventName(e.type));
            break;
    }
}

void AdController::onNetwork3Event(const AdEvent& e) {
    // Network 3 answers a show with one result: finished (closed after the reward), skipped (closed
    // without it) or failed.
    if (e.kind == AdKind::Interstitial) {
        // Without a pending show from this controller the event is ignored. The result handler
        // lowers the flag, so one show gives one result.
        if (!Network3InterstitialRequested) return;
        if (e.type == AdEventType::Closed) onNetwork3InterstitialResult(ShowResult::Finished);
        if (e.type == AdEventType::ShowFailed) onNetwork3InterstitialResult(ShowResult::Failed);
        return;
    }
    if (!Network3VideoRequested) return;
    switch (e.type) {
        case AdEventType::Rewarded:
            // Only remembered here; the result is formed on closing. Rewarded then Closed becomes
            // Finished, Closed alone becomes Skipped.
            m_network3VideoRewarded = true;
            break;
        case AdEventType::Closed:
            onNetwork3VideoResult(m_network3VideoRewarded ? ShowResult::Finished : ShowResult::Skipped);
            break;
        case AdEventType::ShowFailed:
            onNetwork3VideoResult(ShowResult::Failed);
            break;
        default:
            break;
    }
}

void AdController::Network1IntegrationCheck() {
    engine::logInfo("ads", "network 1 integration check");
    if (m_clients.network1) m_clients.network1->validateIntegration();
}

void AdController::OnApplicationPause(bool paused) {
    engine::logInfo("ads", "application paused={}", paused);
    // Network 1 alone is told about pausing.
    if (m_clients.network1) m_clients.network1->onApplicationPause(paused);
}

// The operations capture this controller, so they must not be run after it is destroyed.
// ShowNetwork1Interstitial and the others started this way pass through the same guards and
// fallbacks as calls from the game.
void AdController::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("Network3VideoRequested", Network3VideoRequested);
    v.field("Network3InterstitialRequested", Network3InterstitialRequested);
    v.field("Network2VideoRequested", Network2VideoRequested);
    v.field("RewardVideoRequested", RewardVideoRequested);
    v.field("VideoRewarded", VideoRewarded);
    v.field("Network3InterstitialsEnabled", Network3InterstitialsEnabled);
    v.field("Network3RewardedEnabled", Network3RewardedEnabled);
    v.field("RequestCount", RequestCount);
    v.field("Network2InterstitialExists", Network2InterstitialExists);
    v.operation("ShowNetwork1Interstitial", [this] { ShowNetwork1Interstitial(); });
    v.operation("ShowNetwork2Interstitial", [this] { ShowNetwork2Interstitial(); });
    v.operation("ShowNetwork3Interstitial", [this] { ShowNetwork3Interstitial(); });
    v.operation("ShowNetwork1RewardedVideo", [this] { ShowNetwork1RewardedVideo(); });
    v.operation("ShowNetwork2RewardedVideo", [this] { ShowNetwork2RewardedVideo(); });
    v.operation("ShowNetwork3RewardedVideo", [this] { ShowNetwork3RewardedVideo(); });
    v.operation("PreloadNetwork1Interstitial", [this] { PreloadNetwork1Interstitial(); });
    v.operation("PreloadNetwork2Interstitial", [this] { PreloadNetwork2Interstitial(); });
    v.operation("PreloadNetwork2RewardedVideo", [this] { PreloadNetwork2RewardedVideo(); });
    v.operation("Network1IntegrationCheck", [this] { Network1IntegrationCheck(); });
}

void AdController::reflectStatics(engine::FieldVisitor& v) {
    // The pointer is wrapped in a local Ref for the visitor, which must not keep its address after
    // the call.
    engine::Ref<AdController> ref(instance);
    v.field("instance", ref);
}
