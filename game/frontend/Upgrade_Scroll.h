#pragma once
// The dinosaur page's vertical list (the roster of the fifteen dinosaurs): dragged up and down by
// the primary pointer pressed on its drag area, gliding on after release with its speed falling to
// nine tenths a frame, springing back past either limit; the knob on its track follows the list.
// The mouse wheel over the list moves it too. Drags do not start while a pop-up is open.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiRect.h"

class Upgrade_Scroll : public engine::Component {
    ENGINE_COMPONENT(Upgrade_Scroll)
public:
    static inline Upgrade_Scroll* myScript = nullptr;

    engine::Ref<engine::GameObject> DragableObj;   // the list (a UiRect moved along y, reference px)
    engine::Ref<engine::GameObject> ScrollerObj;   // the knob (a UiRect on its track)
    int SpeedScroll = 400;                         // multiplier of the drag offset
    float Maxlimit = 600.0f;                       // highest y of the list
    float Minlimit = 0.0f;                         // lowest y of the list
    float KnobTop = 0.0f;                          // knob y with the list at Minlimit (reference px)
    float KnobBottom = -300.0f;                    // knob y with the list at Maxlimit
    engine::Ref<engine::UiRect> TouchTexture;      // the drag area
    engine::Ref<engine::Camera> Camera_DR;         // camera of the page (drags only while it shows)
    engine::Ref<engine::GameObject> Camera_Popup;  // while active, drags do not start
    bool Is_OnTexture = false;
    bool MouseClickDown = false;
    bool isMoving = false;
    float Init_X = 0.0f;
    float Diff_Y = 0.0f;
    float Offset = 0.0f;
    bool Is_UpgradePage = true;  // the list works only while this is on

    // One frame of the list (dt in seconds).
    void Step(float dt);

    // Lifecycle: awake publishes myScript; update steps the list while Is_UpgradePage.
    void awake() override { myScript = this; }
    void update() override;
    void onDestroy() override {
        if (myScript == this) myScript = nullptr;
    }
    void reflect(engine::FieldVisitor& v) override;
};
