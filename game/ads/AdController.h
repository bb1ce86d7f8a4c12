#pragma once
// The adapter between the advertisement manager and the three advertising networks. A request for
// one network's advertisement falls back to the others in a fixed order when that network has
// nothing ready, so it may end in another network's advertisement or in nothing. When any rewarded
// video closes it reports once to AdManager::VideoWatchedSuccessfully whether the reward was earned.
#include "engine/core/Component.h"
#include "game/ads/AdNetwork.h"

#include <memory>
#include <string>

class AdController : public engine::Component {
    ENGINE_COMPONENT(AdController)
public:
    static inline AdController* instance = nullptr;

    // Identifiers passed to the networks; the saved settings under the keys below replace them.
    std::string Network2InterstitialUnit = "local-2-interstitial";
    std::string Network2RewardedUnit = "local-2-rewarded";
    std::string Network3GameId = "local-3-game";
    std::string Network1AppKey = "0d15c0de";
    std::string Network3Placement = "rewardedVideo";
    static constexpr char kNetwork1AppKeySetting[] = "AdNet1AppKey";
    static constexpr char kNetwork2InterstitialUnitSetting[] = "AdNet2InterstitialUnit";
    static constexpr char kNetwork2RewardedUnitSetting[] = "AdNet2RewardedUnit";
    static constexpr char kNetwork3GameIdSetting[] = "AdNet3GameId";

    bool Network3VideoRequested = false;         // a network 3 rewarded video is on screen
    bool Network3InterstitialRequested = false;  // a network 3 interstitial is on screen
    bool Network2VideoRequested = false;         // a network 2 rewarded load is under way or done
    bool RewardVideoRequested = false;           // a rewarded video is showing; blocks a second one
    bool VideoRewarded = false;                  // the network of the current video reported the reward
    bool Network3InterstitialsEnabled = false;   // switched on by the manager from the configuration
    bool Network3RewardedEnabled = false;
    int RequestCount = 0;                     // 1 after the one automatic retry of a failed network 2 rewarded load
    bool Network2InterstitialExists = false;  // network 2's current interstitial object (created by the preload)

    // Replaces the three networks (the built-in providers by default); tests hand in fakes.
    void setNetworks(std::unique_ptr<AdNetwork> network1, std::unique_ptr<AdNetwork> network2,
                     std::unique_ptr<AdNetwork> network3);
    AdNetwork* network(int code) const;

    void PreloadNetwork1Interstitial();
    void PreloadNetwork2Interstitial();
    void PreloadNetwork2RewardedVideo();
    void ShowNetwork1Interstitial();
    void ShowNetwork2Interstitial();
    void ShowNetwork3Interstitial();
    void ShowNetwork1RewardedVideo();
    void ShowNetwork2RewardedVideo();
    void ShowNetwork3RewardedVideo();
    void Network1IntegrationCheck();
    // The application went to the background or came back.
    void OnApplicationPause(bool paused);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);

private:
    enum class ShowResult { Finished, Skipped, Failed };
    void onNetwork1Event(const AdEvent& event);
    void onNetwork2Event(const AdEvent& event);
    void onNetwork3Event(const AdEvent& event);
    void onNetwork3InterstitialResult(ShowResult result);
    void onNetwork3VideoResult(ShowResult result);
    bool network1Ready(AdKind kind) const;
    bool network2InterstitialLoaded() const;
    bool network2VideoLoaded() const;
    void showNotReadyToast(const char* text);
    void initialiseNetworks();

    // The clients are runtime handles: a copy of the component (instantiate) starts without them.
    struct Clients {
        std::unique_ptr<AdNetwork> network1, network2, network3;
        Clients() = default;
        Clients(const Clients&) {}
        Clients& operator=(const Clients&) = delete;
    };
    Clients m_clients;
    bool m_network3VideoRewarded = false;  // network 3 reported the reward of the video on screen
    bool m_initialised = false;
};
