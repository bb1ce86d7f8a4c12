#pragma once
// The full-screen interstitial of the built-in networks: a promotion of this game's own content (a
// level still locked, a dinosaur not bought yet, an upgrade), its model turning on a stage drawn by
// the page's own camera, and a close button that appears after CloseDelay seconds. The game under
// it stands still and its sound ducks (AdOverlay).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/ads/AdNetwork.h"
#include "game/ads/AdOverlay.h"

#include <functional>
#include <string>

// What an interstitial promotes.
struct Promotion {
    enum class Kind { Level, Dinosaur, Upgrade };
    Kind kind = Kind::Upgrade;
    int index = 0;  // 1-based level, dinosaur index 0..14, or 0 flamer / 1 shield
    std::string title;
    std::string line;
};

class InterstitialPage : public engine::Component {
    ENGINE_COMPONENT(InterstitialPage)
public:
    static inline InterstitialPage* instance = nullptr;
    // Builds the promoted model under `stage` and may refine the texts (the scene set-up provides
    // it; the game knows no models). Returns the model's root.
    static inline std::function<engine::GameObject*(Promotion&, engine::GameObject& stage)> buildPromotionModel;
    // The promotion that comes `turn` places after the first, from the saved progress: the kinds
    // take turns, skipping one with nothing left to promote.
    static Promotion choosePromotion(int turn);

    engine::Ref<engine::Canvas> PageCanvas;
    engine::Ref<engine::GameObject> Page;  // the page's root, shown while an interstitial is up
    engine::Ref<engine::Text> Title;
    engine::Ref<engine::Text> Line;
    engine::Ref<engine::Text> NetworkTag;
    engine::Ref<engine::Text> CloseHint;   // "Close in 3"
    engine::Ref<engine::Button> CloseBtn;  // appears after CloseDelay
    engine::Ref<engine::Camera> ShowCamera;
    engine::Ref<engine::Light> StageLight;  // lights the stage in place of the scene's sun
    engine::Ref<engine::GameObject> Stage;
    float CloseDelay = 3.0f;  // real seconds before the close button appears
    float TurnSpeed = 40.0f;  // degrees per real second of the turntable
    bool IsShowing = false;
    float ShownSeconds = 0.0f;  // real seconds since it opened
    Promotion Current;

    // Shows the next promotion for network `networkCode`; report gets Opened now and Closed when the
    // player closes it. False when one is on screen already.
    bool Present(int networkCode, std::function<void(AdEventType)> report);
    // Bound to the close button; does nothing before the button is there.
    void CloseClick();

    void awake() override;
    void update() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);

private:
    void clearStage();
    std::function<void(AdEventType)> m_report;
    engine::Ref<engine::GameObject> m_model;
    AdOverlay m_overlay;
    // The scene under the advertisement: another scene loaded meanwhile (the console's load) ends it.
    const engine::Scene* m_scene = nullptr;
    int m_turn = 0;
    float m_angle = 0.0f;  // degrees of the turntable
};
