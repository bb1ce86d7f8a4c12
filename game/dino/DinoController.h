#pragma once
// The player's dinosaur in the city: picks the selected model, instantiates the level's content,
// places the dinosaur at the level's start pose, and turns the joystick axes and keys into walking,
// running, turning and jumping of its own object every frame. It also owns the health bar.
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <glm/glm.hpp>

#include <vector>

class Dino_Obj;
class LevelInfo;

class DinoController : public engine::Component {
    ENGINE_COMPONENT(DinoController)
public:
    static inline DinoController* myScript = nullptr;

    glm::vec3 MoveDir{0.0f};                              // local +X in world space x MoveSpeed: the models face +X
    float MoveSpeed = 0.0f;                               // set to 10 on the first frame
    float RotateSpeed = 0.0f;                             // degrees per second, HorizontalForce x 60
    std::vector<engine::Ref<engine::GameObject>> MyDino;  // one model per selectable dinosaur
    glm::vec3 DinoMovement{0.0f};  // MoveDir at the end of the frame; smashed objects fly along it
    bool Is_Jump = false;
    int DinoCount = 0;
    engine::Ref<engine::GameObject> Sound_FootStep;
    engine::Ref<engine::Text> MyHelpText;
    engine::Ref<engine::GameObject> MyCameraa;
    engine::Ref<Dino_Obj> MainDino_player;
    engine::Ref<engine::GameObject> levelObj;
    engine::Ref<engine::Image> HealthObj_ui;
    engine::Ref<engine::LineRenderer> LineObjM;
    engine::Ref<engine::GameObject> MyDinoPlaces;
    std::vector<engine::Ref<engine::GameObject>> LevelsObj;   // level content templates, index L - 1
    std::vector<engine::Ref<engine::GameObject>> mt_DinoPos;  // start pose per level, index L - 1
    engine::Ref<engine::GameObject> _gEnvironment;
    std::vector<engine::Ref<engine::GameObject>> mg_AllAnimals;
    bool Is_Test = false;
    int LevelNum = 1;
    bool IsForward = false;
    float Forward_speed = 0.0f;
    float VerticalForce = 0.0f;
    float HorizontalForce = 0.0f;
    float AnimSpeed = 1.0f;
    engine::Ref<engine::ClipPlayer> m_ANim;
    bool _canRunFast = false;
    bool Is_Attack = false;
    engine::Ref<engine::GameObject> mt_BattlePos;
    engine::Ref<engine::GameObject> mg_TakeGunObj;
    engine::Ref<LevelInfo> scr_LevelInfo;
    bool Is_InShieldPower = false;

    void MakeIdle();
    void JumpFromButton();
    void RunForwardFast(bool Is_Fast);
    void Attack();
    void ApplyDamagetoDino(float val);
    void Call_VideoSuccessEvent();
    void EnterintoBattleArea();
    void DieAnimation();
    void MoveLeft(int unused);
    void MoveRight(int unused);
    void MoveRightN(int unused);
    void JumpUp();
    void JumpFalse();
    void MakeAttackFalse();
    void FootStep();
    // The health bar after a change: fill = DinoHealth / DinoMainHealth (0 without a model).
    float RefreshHealthBar();

    // The level number the saved settings ask for, clamped to the levels the scene provides.
    int LevelNumber() const;
    // A saved level clamped to 1..levels (0 when there are none): the one that is played.
    static int ClampLevel(int saved, int levels);
    // The model the saved dinosaur choice plays: `saved` when it is 0..models-1, else 0.
    static int PlayedModel(int saved, int models);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);

private:
    void walkForward();
    void runForward();
    void walkBackward();
    void turn(float signWhenForward);
    void crossFadeUnlessJumping(const char* clip);
    bool anythingHeld() const;
    // The body-part colliders (head, tail, legs) strike only during an attack; walking into
    // things is the main body's contact, whose score is the level's damage score.
    void setAttackColliders(bool on);
};
