#pragma once
// The rewarded video of the built-in networks: a ~15 s trailer of a dinosaur stomping through a
// street, drawn by the page's own camera, with a countdown to the reward. Skipping before the end
// forfeits the reward; watching to the end earns it (Rewarded, then Closed when the player closes
// the page). The game under it stands still and its sound ducks (AdOverlay).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdNetwork.h"
#include "game/ads/AdOverlay.h"

#include <functional>
#include <vector>

class RewardedVideoPage : public engine::Component {
    ENGINE_COMPONENT(RewardedVideoPage)
public:
    static inline RewardedVideoPage* instance = nullptr;
    // Saved int setting: the length of the video in seconds (5 to 30; 15 when absent).
    static constexpr char kLengthSetting[] = "AdVideoSeconds";
    static constexpr float kDefaultSeconds = 15.0f;

    engine::Ref<engine::Canvas> PageCanvas;
    engine::Ref<engine::GameObject> Page;
    engine::Ref<engine::Text> Countdown;  // "Reward in 12", then "Reward earned!"
    engine::Ref<engine::Text> Caption;    // the trailer's lines, changing as it plays
    engine::Ref<engine::Text> NetworkTag;
    engine::Ref<engine::Image> Progress;   // horizontal fill 0..1 over the video
    engine::Ref<engine::Button> SkipBtn;   // before the end: closes without the reward
    engine::Ref<engine::Button> CloseBtn;  // after the end
    engine::Ref<engine::Camera> ShowCamera;
    engine::Ref<engine::Light> StageLight;  // lights the stage in place of the scene's sun
    engine::Ref<engine::GameObject> Stage;  // the trailer's set: "TrailerDino" and props named "Prop..."
    engine::Ref<engine::GameObject> TrailerDino;
    std::vector<engine::Ref<engine::GameObject>> Props;  // knocked over as the dinosaur reaches them

    float VideoSeconds = kDefaultSeconds;  // real seconds
    bool IsPlaying = false;                // on screen (playing or finished)
    bool IsFinished = false;               // played to the end: the reward is earned
    float PlayedSeconds = 0.0f;

    // Starts the video for network `networkCode`; report gets Opened and Started now, Rewarded at the
    // end and Closed when the page closes. False when one is on screen already.
    bool Present(int networkCode, std::function<void(AdEventType)> report);
    // Skip before the end (no reward) or close after it.
    void SkipClick();
    void CloseClick();

    void awake() override;
    void update() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);

private:
    void animate(float t);
    void stepWalkClip(float dt);
    void close();
    std::function<void(AdEventType)> m_report;
    AdOverlay m_overlay;
    // The scene under the advertisement: another scene loaded meanwhile (the console's load) ends it.
    const engine::Scene* m_scene = nullptr;
    std::vector<glm::vec3> m_propPoses;  // the props' standing local positions
};
