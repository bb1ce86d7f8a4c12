#pragma once
// The diagnostic twin of the adapter: its own three built-in networks, each loaded and shown
// directly (no fall-backs, no rotation), so a tester sees what one network does on its own.
#include "engine/core/Component.h"
#include "game/ads/AdNetwork.h"

#include <memory>
#include <string>

class AdsDisplayCheck : public engine::Component {
    ENGINE_COMPONENT(AdsDisplayCheck)
public:
    static inline AdsDisplayCheck* instance = nullptr;

    std::string LastEvent;  // "network 2 rewarded video: loaded", for the page's status line

    void Load(int code, AdKind kind);
    void Show(int code, AdKind kind);
    bool IsReady(int code, AdKind kind) const;
    // Network 1's integration check.
    void ValidateNetwork1();
    AdNetwork* network(int code) const;

    void awake() override;
    void update() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    struct Clients {
        std::unique_ptr<AdNetwork> n[3];
        Clients() = default;
        Clients(const Clients&) {}
        Clients& operator=(const Clients&) = delete;
    };
    Clients m_clients;
};
