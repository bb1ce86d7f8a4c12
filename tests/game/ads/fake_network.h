/*
 * Replaces a real network with one that does nothing by itself. Loads and shows are only added to
 * lists, and readiness keeps the value the test last gave it, even after a show. The test plays
 * the network's part by calling send, in whatever order of events it wants to try.
 */
#pragma once
// An advertising network driven by the test: readiness set by hand, every load and show recorded,
// events sent when the test says so.
#include "game/ads/AdNetwork.h"

#include <string>
#include <vector>

class FakeNetwork : public AdNetwork {
public:
    explicit FakeNetwork(int code) : m_code(code) {}

    int code() const override { return m_code; }
    bool isSupported() const override { return supported; }
    void initialise(const std::string& identifier) override { initialisedWith = identifier; }
    void setListener(Listener l) override { listener = std::move(l); }
    // Sends no Loaded event and leaves the ready flags alone.
    void load(AdKind kind) override { loads.push_back(kind); }
    bool isReady(AdKind kind) const override { return kind == AdKind::Interstitial ? interstitialReady : videoReady; }
    bool isLoading(AdKind) const override { return false; }
    void show(AdKind kind, const std::string& placement) override {
        shows.push_back(kind);
        lastPlacement = placement;
    }
    // Calls the listener directly, so its effects are visible when send returns. Without a
    // listener the event is dropped.
    void send(AdKind kind, AdEventType type) {
        if (listener) listener(AdEvent{kind, type, {}});
    }
    int showsOf(AdKind kind) const {
        int n = 0;
        for (AdKind k : shows) n += k == kind ? 1 : 0;
        return n;
    }
    int loadsOf(AdKind kind) const {
        int n = 0;
        for (AdKind k : loads) n += k == kind ? 1 : 0;
        return n;
    }

    bool supported = true;
    bool interstitialReady = false;
    bool videoReady = false;
    std::string initialisedWith;
    std::string lastPlacement;
    std::vector<AdKind> loads;
    std::vector<AdKind> shows;
    Listener listener;

private:
    int m_code;
};
