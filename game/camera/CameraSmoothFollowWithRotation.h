#pragma once
// A chase camera: trails its target from `distance` behind and `height` above with damped heading
// and height, always aiming at the target, and swings round it when the player drags across the
// middle of the screen (the swing dies away by 0.9 a physics step after the finger stops). Holds
// still for 0.3 s after the level starts. Objects on layers 8 to 11 are drawn up to 200 units away.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <glm/glm.hpp>

#include <vector>

class CameraSmoothFollowWithRotation : public engine::Component {
    ENGINE_COMPONENT(CameraSmoothFollowWithRotation)
public:
    static inline CameraSmoothFollowWithRotation* Instance = nullptr;
    static constexpr float kLayerCullDistance = 200.0f;  // units, layers 8 to 11
    static constexpr float kDecay = 0.9f;                // swing kept per physics step

    std::vector<engine::Ref<engine::GameObject>> _arrInitialViewList;
    engine::Ref<engine::GameObject> _tFreeHandView;                    // the follow target (scene)
    engine::Ref<engine::GameObject> target;                            // what is followed
    float distance = 15.0f;                                            // units behind the target
    float height = 5.5f;                                               // units above it, 0..10
    glm::vec3 rotationOffSet{0.0f, 10.0f, 0.0f};                       // degrees (y) taken off the target's heading
    float rotationDamping = 3.0f;                                      // per second
    float heightDamping = 2.0f;                                        // per second
    float XTouchSwipeLowerLimit = 0.0f, XTouchSwipeHighrLimit = 0.0f;  // drag area, pixels (exclusive)
    float YTouchSwipeLowerLimit = 0.0f, YTouchSwipeHigherLimit = 0.0f;
    float mf_TimerForCameraChange = 0.0f;
    float mf_TargetTimerForCameraChange = 1.0f;
    int _icurrentInitialCamera = 0;
    int totalInitalViews = 3;
    bool startView = true;  // start-up hold
    bool ShownFull = false;
    bool isSingleTouch = false;
    glm::vec3 mv_InitialPos{0.0f};  // pointer at the previous step of the drag, pixels
    float xDiff = 0.0f, yDiff = 0.0f;
    float xOffset = 0.0f, yOffset = 0.0f;  // swing rates
    float mf_FreeHandResponse = 0.1f;      // swing per pixel of drag
    engine::Ref<engine::GameObject> playui;

    // Distance 15, height 5.5, offset (0, 10, 0), damping 3 and 2, target = _tFreeHandView.
    void SetTargetForCameraToFollow();
    // 0.1 s after start: the hold ends; shownful follows 0.2 s later.
    void makeCamMove();
    void shownful();
    // Alpha of playui's image (tween callbacks).
    void SpriteFade(float value);
    void OnSpriteFadeComplete();

    // Whether a pointer position (pixels, y down) lies inside the drag area.
    bool inDragArea(const glm::vec2& p) const;
    // Sets the drag area for a screen of w x h pixels.
    void setDragArea(float w, float h);
    // One drag step with the pointer at `pointer` (pixels): down / up this step, then the decay.
    void dragStep(const glm::vec2& pointer, bool down, bool up);
    // One follow step of dt seconds.
    void followStep(float dt);

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    bool m_tracking = false;  // first touch bookkeeping
};
