#pragma once
// The horizontal drag strip of a daily reward page: the strip follows horizontal drags that start
// on its touch area, coasts to a stop, and springs back inside its limits. It grants nothing: the
// game keeps no dates and gives no daily reward.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiRect.h"

class DailyReward_Scroll : public engine::Component {
    ENGINE_COMPONENT(DailyReward_Scroll)
public:
    static inline DailyReward_Scroll* myScript = nullptr;

    engine::Ref<engine::GameObject> DragableObj;  // the strip
    engine::Ref<engine::GameObject> ScrollerObj;  // the scroll knob
    int SpeedScroll = 10;
    float Maxlimit = -10.0f;                   // lowest x of the strip (the smaller limit)
    float Minlimit = 0.0f;                     // highest x of the strip
    engine::Ref<engine::UiRect> TouchTexture;  // the drag area
    engine::Ref<engine::Camera> Camera_DR;     // the camera that draws the page
    bool Is_OnTexture = false;
    bool MouseClickDown = false;
    bool isMoving = false;
    float Init_X = 0.0f;
    float Diff_Y = 0.0f;
    float Offset = 0.0f;
    bool Is_DailRewardPage = false;  // the strip works only while this is set (scene set-up)

    void awake() override;
    void update() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;
};
