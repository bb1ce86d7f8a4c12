#pragma once
// A built-in offline advertising network. It serves the game's own promotions (another level, a
// dinosaur, an upgrade) as interstitials and a short animated trailer as rewarded videos, drawn by
// the start-up scene's InterstitialPage and RewardedVideoPage. Nothing leaves the machine and
// nothing about the player is recorded.
//
// How it behaves comes from saved settings, read anew before each load, show and readiness check,
// so a tester or a player can change it while the game runs (N is the network's code, 1 to 3;
// values outside their range are clamped with a log line):
//   "AdNetNEnabled"      1 serves (default), 0 never has anything ready and fails every load
//   "AdNetNLoadMs"       milliseconds of game time a load takes (0..60000)
//   "AdNetNFillPercent"  chance in percent that a load finds an advertisement (0..100)
//   "AdNetNFailLoads"    1: every load fails as if the network were unreachable
//   "AdNetNFailShows"    1: every show fails
// Network 1 and network 3 load by themselves (after start and after every show, as agents that
// manage their own inventory do); network 2 loads only when asked.
#include "game/ads/AdNetwork.h"

#include <cstdint>
#include <memory>
#include <string>

class LocalAdNetwork : public AdNetwork {
public:
    struct Settings {
        bool enabled = true;
        int loadMs = 1500;
        int fillPercent = 100;
        bool failLoads = false;
        bool failShows = false;
    };
    // Defaults per network before any saved setting: network 1 fast and always filled, network 2
    // slower, network 3 slowest with the thinnest inventory.
    static Settings defaultsFor(int code);
    // The settings of network `code` from the saved settings (defaults for absent keys).
    static Settings readSettings(int code);

    explicit LocalAdNetwork(int code);
    // Fixed settings, never read from the saved settings (tests).
    LocalAdNetwork(int code, const Settings& settings);

    int code() const override { return m_code; }
    void initialise(const std::string& identifier) override;
    void setListener(Listener listener) override { m_listener = std::move(listener); }
    void load(AdKind kind) override;
    bool isReady(AdKind kind) const override;
    bool isLoading(AdKind kind) const override;
    void show(AdKind kind, const std::string& placement) override;
    void onApplicationPause(bool paused) override;
    void validateIntegration() override;
    void tick(float seconds) override;

    const Settings& settings() const { return m_settings; }

private:
    struct Slot {
        bool ready = false;
        bool loading = false;
        float remaining = 0.0f;  // seconds of game time until the load ends
        bool showing = false;
    };
    Slot& slot(AdKind kind) { return kind == AdKind::Interstitial ? m_interstitial : m_video; }
    const Slot& slot(AdKind kind) const { return kind == AdKind::Interstitial ? m_interstitial : m_video; }
    bool loadsByItself() const { return m_code != 2; }
    void emit(AdKind kind, AdEventType type, std::string message = {});
    void finishLoad(AdKind kind);
    bool rollFill();

    int m_code;
    // Re-read from the saved settings before every load, show and readiness check, so a change
    // made while the game runs applies at once (unless the settings were fixed at construction).
    void refresh() const;
    mutable Settings m_settings;
    bool m_fromStore = false;
    Listener m_listener;
    Slot m_interstitial;
    Slot m_video;
    bool m_initialised = false;
    std::uint32_t m_random;
    // Lets a page that outlives this network (the adapter replaced it) report into nothing.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);  // a small fixed-seed generator, so runs repeat exactly
};
