#pragma once
// One advertising network as the adapter (AdController) sees it. The game ships three built-in
// offline providers (LocalAdNetwork); a real network's client library can sit behind the same
// interface later. Everything runs on the main thread: a provider that loads on another thread
// delivers its events back to the main thread before calling the listener.
#include <functional>
#include <string>

enum class AdKind { Interstitial, RewardedVideo };

// What a network reports about an advertisement of one kind.
enum class AdEventType {
    Loaded,      // a load finished: isReady(kind) is now true
    LoadFailed,  // a load failed (no fill, network error): message says why
    Opened,      // the advertisement is on screen
    Started,     // a rewarded video started playing
    Rewarded,    // the rewarded video has earned its reward (sent before Closed)
    Closed,      // the advertisement left the screen
    ShowFailed,  // a show could not start or broke off: message says why
};

// The event's name in log lines and on the diagnostic page.
constexpr const char* adEventName(AdEventType type) {
    switch (type) {
        case AdEventType::Loaded:
            return "loaded";
        case AdEventType::LoadFailed:
            return "load failed";
        case AdEventType::Opened:
            return "opened";
        case AdEventType::Started:
            return "started";
        case AdEventType::Rewarded:
            return "rewarded";
        case AdEventType::Closed:
            return "closed";
        case AdEventType::ShowFailed:
            return "show failed";
    }
    return "?";
}

struct AdEvent {
    AdKind kind = AdKind::Interstitial;
    AdEventType type = AdEventType::Loaded;
    std::string message;
};

class AdNetwork {
public:
    using Listener = std::function<void(const AdEvent&)>;
    virtual ~AdNetwork() = default;

    // The network's code in the rotation lists (1, 2 or 3).
    virtual int code() const = 0;
    // The network can serve on this machine at all.
    virtual bool isSupported() const { return true; }
    // Initialises the client with the application's identifier for this network.
    virtual void initialise(const std::string& identifier) = 0;
    // Every event of every advertisement of this network goes to `listener` (one listener; a later
    // call replaces it).
    virtual void setListener(Listener listener) = 0;
    // Starts loading one advertisement of the kind; events follow. Loading while one is loading or
    // ready does nothing.
    virtual void load(AdKind kind) = 0;
    // An advertisement of the kind is loaded and can be shown now.
    virtual bool isReady(AdKind kind) const = 0;
    // A load of the kind is under way.
    virtual bool isLoading(AdKind kind) const = 0;
    // Shows the loaded advertisement of the kind under `placement` ("" for the default); Opened,
    // Rewarded and Closed, or ShowFailed, follow. Shows what is ready; with nothing ready it reports
    // ShowFailed.
    virtual void show(AdKind kind, const std::string& placement) = 0;
    // The application went to the background (true) or came back.
    virtual void onApplicationPause(bool paused) { (void)paused; }
    // Checks the integration and logs the result (the diagnostic page).
    virtual void validateIntegration() {}
    // Advances loads and timers by `seconds` of game time (called every frame by the adapter).
    virtual void tick(float seconds) { (void)seconds; }
};
