#pragma once
// The start-up controller of the game scene: game mode, the mission panel and the HUD buttons
// outside the pause and end-of-level flow (zoom, camera switch, attack, the map views).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

#include <vector>

class GamePlayScript : public engine::Component {
    ENGINE_COMPONENT(GamePlayScript)
public:
    static inline GamePlayScript* mee = nullptr;
    static inline bool IsZoomed = false;
    static inline bool dragBegin = false;  // the player is dragging the full-screen map

    static constexpr float kArcadeSeconds = 600.0f;
    static constexpr float kZoomedFov = 40.0f;
    static constexpr float kNormalFov = 60.0f;
    static constexpr float kPanelClosedY = 18.0f;  // mission panel slid in (local y)
    static constexpr float kPanelOpenY = 150.0f;   // mission panel slid out
    static constexpr float kFullMapSize = 300.0f;  // orthographic half-height of the full-screen map
    static constexpr float kSmallMapSize = 80.0f;
    static constexpr float kMapHeight = 800.0f;  // map camera height above its parent

    engine::Ref<engine::GameObject> TaskObj;                      // carries the CityTaskScript
    engine::Ref<engine::GameObject> NewPrelevelTask;              // the mission brief page
    bool MissionsOped = false;                                    // the mission panel is slid open
    std::vector<engine::Ref<engine::GameObject>> MissionsObj_ui;  // mission panel rows; child 1 the text
    engine::Ref<engine::GameObject> CamScriptObj;                 // the camera switcher's object
    engine::Ref<engine::GameObject> LegendMapObj;                 // the full-screen map panel
    engine::Ref<engine::GameObject> MinmapCam;                    // map camera; child 0 a second one
    engine::Ref<engine::GameObject> RefMiniMap1;                  // culling mask of the full-screen map
    engine::Ref<engine::GameObject> RefMiniMap2;                  // culling mask of the small map
    engine::Ref<engine::GameObject> DinoArrow;                    // the dinosaur's map marker
    engine::Ref<engine::Camera> pointerCam;                       // follows the zoom like this camera
    float gameMode = 0.0f;
    // The HUD's other controls, hidden while the full-screen map is open (they would draw over it)
    // and shown again when it closes.
    std::vector<engine::Ref<engine::GameObject>> HiddenForMap;

    void ArcadeMode();
    void MissonMode();
    // Fills the in-game mission panel from MenuScript::TaskTextt; rows of empty lines are destroyed.
    void SetMissionData();
    // Slides the mission panel open or closed.
    void Mission_btn(engine::GameObject& refObj);
    void ZoomInOut();
    // The HUD buttons of this controller, by the pressed object's name.
    void ButtonClicks(engine::GameObject& obj);
    void Btn_Attack();
    void StopDrag() { dragBegin = false; }

    void awake() override { mee = this; }
    void start() override;
    void onDestroy() override {
        if (mee == this) mee = nullptr;
    }
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v) {
        v.field("IsZoomed", IsZoomed);
        v.field("dragBegin", dragBegin);
    }

private:
    void setMapSize(float size);
    void copyMapMask(const engine::Ref<engine::GameObject>& reference);
    void FullScreenMap();
    void SmallMap();
};
