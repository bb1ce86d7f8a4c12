#pragma once
// A strip of buttons dragged sideways by the primary pointer pressed on its drag area: it follows
// the drag, glides on after release with its speed falling to three quarters a frame, and springs
// back when pushed past either limit. LevelScroll and LevelScroll2 behave alike, each with its own
// switch and singleton.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiRect.h"

// The drag state and step both strips share.
struct StripDrag {
    engine::Ref<engine::GameObject> DragableObj;  // the strip (a UiRect moved along x, reference px)
    int SpeedScroll = 400;                        // multiplier of the drag offset
    float Maxlimit = -1000.0f;                    // lowest x the strip may rest at
    float Minlimit = 0.0f;                        // highest x the strip may rest at
    engine::Ref<engine::UiRect> TouchTexture;     // the drag area
    bool Is_OnTexture = false;
    bool MouseClickDown = false;
    bool isMoving = false;
    float Init_X = 0.0f;
    float Diff_Y = 0.0f;
    float Offset = 0.0f;

    // One frame: pointer press, hold and release, glide, spring back (dt in seconds).
    void step(float dt);
    void reflect(engine::FieldVisitor& v);
};

class LevelScroll : public engine::Component {
    ENGINE_COMPONENT(LevelScroll)
public:
    static inline LevelScroll* myScript = nullptr;
    // The strip works only while this is on.
    static inline bool Is_LevelSel = false;
    StripDrag drag;

    static void SetActive(bool on) { Is_LevelSel = on; }

    // Lifecycle: start publishes myScript; update steps the strip while Is_LevelSel.
    void start() override { myScript = this; }
    void update() override;
    void onDestroy() override {
        if (myScript == this) myScript = nullptr;
    }
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v) { v.field("Is_LevelSel", Is_LevelSel); }
};

class LevelScroll2 : public engine::Component {
    ENGINE_COMPONENT(LevelScroll2)
public:
    static inline LevelScroll2* myScript = nullptr;
    static inline bool Is_LevelSel2 = false;
    StripDrag drag;

    static void SetActive(bool on) { Is_LevelSel2 = on; }

    void start() override { myScript = this; }
    void update() override;
    void onDestroy() override {
        if (myScript == this) myScript = nullptr;
    }
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v) { v.field("Is_LevelSel2", Is_LevelSel2); }
};
