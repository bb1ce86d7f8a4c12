/*
 * Drives the dinosaur: it picks the saved model and level, then turns input into movement,
 * turning, jumps, attacks and animation, and keeps health and its bar in step. awake() chooses the
 * model and level that start() and the health methods rely on. update() reads the axes into
 * VerticalForce and HorizontalForce first, since turn() and anythingHeld() use those fields, and
 * ends by publishing DinoMovement for DinoCollider's pushes. Jumps and attacks set a flag that a
 * delayed call clears, and the flags hold back other animations in the meantime.
 */
#include "game/dino/DinoController.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/Store.h"
#include "engine/ui/FocusNav.h"
#include "game/dino/DinoObjCollider.h"
#include "game/dino/Dino_Obj.h"
#include "game/enemies/AttackDino.h"
#include "game/level/GameTimerHandler.h"
#include "game/level/LevelInfo.h"
#include "game/level/PlayArea.h"
#include "game/state/MyGameprefs.h"

#include <fmt/format.h>

#include <algorithm>

using engine::Input;
using engine::Key;

namespace {

// An impulse changes velocity by its size divided by the mass, whatever the frame time: a body of
// mass 300 gains 10 units per second.
constexpr float kJumpImpulse = 3000.0f;

// Copies position and rotation only; scale and parent stay as they are.
void setPose(engine::GameObject& object, const engine::GameObject& pose) {
    object.transform().setPosition(pose.transform().position());
    object.transform().setRotation(pose.transform().rotation());
}

}  // namespace

// Levels count from 1: with 10 levels, a saved 0 gives 1 and 14 gives 10. The result 0 means there
// are no levels; that case is tested first because std::clamp needs a lower bound no greater than
// the upper one.
int DinoController::ClampLevel(int saved, int levels) { return levels <= 0 ? 0 : std::clamp(saved, 1, levels); }

// A saved index outside the list gives the first model, not the nearest: with 4 models, both -1
// and 4 give 0.
int DinoController::PlayedModel(int saved, int models) { return saved >= 0 && saved < models ? saved : 0; }

int DinoController::LevelNumber() const {
    const int saved = engine::Store::current().getInt(MyGameprefs::Current1Level);
    const int levels = static_cast<int>(LevelsObj.size());
    const int played = ClampLevel(saved, levels);
    if (played != 0 && played != saved) {
        engine::logWarn("dino", "saved level {} is not 1 to {}; playing level {}", saved, levels, played);
    }
    return played;
}

// Sets up the saved model and level and publishes this instance. The choices must be complete
// before start(), which takes the camera place and the animation player from MainDino_player.
void DinoController::awake() {
    myScript = this;
    if (_gEnvironment) _gEnvironment->setActive(true);
    Forward_speed = Input::getAxis("Vertical");

    engine::Store& store = engine::Store::current();
    const int selected = store.getInt(MyGameprefs::SelectedDino);
    const int models = static_cast<int>(MyDino.size());
    DinoCount = selected;
    if (models > 0 && PlayedModel(selected, models) != selected) {
        engine::logWarn("dino", "saved dinosaur {} is not 0 to {}; playing dinosaur 0", selected, models - 1);
        DinoCount = 0;
    }
    for (int i = 0; i < models; ++i) {
        // Activates the chosen model and switches off the others; empty entries in the list are
        // skipped.
        if (MyDino[static_cast<std::size_t>(i)]) MyDino[static_cast<std::size_t>(i)]->setActive(i == DinoCount);
    }
    engine::GameObject* model = models > 0 ? MyDino[static_cast<std::size_t>(DinoCount)].get() : nullptr;
    MainDino_player = model ? model->getComponent<Dino_Obj>() : nullptr;

    // The test level has to be stored before LevelNumber() reads the saved one.
    if (Is_Test) store.setInt(MyGameprefs::Current1Level, LevelNum);
    const int level = LevelNumber();
    if (level == 0) return;
    // The rest of the level (mission, pages) reads the saved level: let it see the one played.
    if (level != store.getInt(MyGameprefs::Current1Level)) store.setInt(MyGameprefs::Current1Level, level);
    // Levels count from 1 and the list from 0, so level 1 uses element 0.
    const engine::Ref<engine::GameObject>& templ = LevelsObj[static_cast<std::size_t>(level - 1)];
    // The scene set-up may have made the copy while the level loaded; else it is made here.
    if (!levelObj && templ) levelObj = engine::GameObject::instantiate(*templ, MyDinoPlaces.get());
    if (levelObj) {
        scr_LevelInfo = levelObj->getComponent<LevelInfo>();
        levelObj->setActive(true);
    } else {
        engine::logWarn("dino", "the scene has no content for level {}; the city stays empty", level);
    }
    if (model && model->parent() && static_cast<std::size_t>(level) <= mt_DinoPos.size() &&
        mt_DinoPos[static_cast<std::size_t>(level - 1)]) {
        // Moves the model's parent, so the model keeps its local offset. A level beyond the end of
        // mt_DinoPos, or with an empty entry, keeps the placement it already has.
        setPose(*model->parent(), *mt_DinoPos[static_cast<std::size_t>(level - 1)]);
    }
}

void DinoController::onDestroy() {
    if (myScript == this) myScript = nullptr;
}

void DinoController::start() {
    MoveSpeed = 10.0f;
    Is_Jump = false;
    // Multi-touch is always on in this engine.
    if (MyCameraa && MainDino_player && !MainDino_player->CamPos.empty() && MainDino_player->CamPos[0]) {
        setPose(*MyCameraa, *MainDino_player->CamPos[0]);
    }
    if (MainDino_player) m_ANim = MainDino_player->gameObject().getComponentInChildren<engine::ClipPlayer>(true);
    // The body parts stay switched off until Attack() enables them.
    setAttackColliders(false);
}

// Enables or disables the colliders on each object of the model that carries a DinoObjCollider;
// colliders elsewhere on the model are not touched.
void DinoController::setAttackColliders(bool on) {
    if (!MainDino_player) return;
    for (DinoObjCollider* part : MainDino_player->gameObject().getComponentsInChildren<DinoObjCollider>(true)) {
        for (engine::Collider* c : part->gameObject().getComponents<engine::Collider>()) c->setEnabled(on);
    }
}

// Uses the axis values stored by update(), so it must run after they have been read for the frame.
bool DinoController::anythingHeld() const {
    for (int k = 1; k < engine::kKeyCount; ++k) {
        if (Input::getKey(static_cast<Key>(k))) return true;
    }
    for (int b = 0; b < 3; ++b) {
        if (Input::getMouseButton(b)) return true;
    }
    // A stick or an on-screen joystick held off centre counts as held input too: on the desktop it
    // may come from a gamepad or the console rather than from a touch.
    return Input::touchCount() > 0 || VerticalForce != 0.0f || HorizontalForce != 0.0f;
}

void DinoController::crossFadeUnlessJumping(const char* clip) {
    if (!Is_Jump && m_ANim) m_ANim->crossFade(clip);
}

// MoveDir already contains MoveSpeed, so at a MoveSpeed of 10 this walks 9 units per second,
// whatever the stick's deflection.
void DinoController::walkForward() {
    transform().translate(0.9f * MoveDir * engine::Time::deltaTime(), engine::Transform::Space::World);
    crossFadeUnlessJumping("WalkNew");
}

// Puts the clip back to normal speed, which the fast run in update() may have raised to 1.5.
// Unlike walking, the pace follows the stick: at full stick and a MoveSpeed of 10 it is 15 units
// per second.
void DinoController::runForward() {
    if (m_ANim) m_ANim->setSpeed("RunNew", 1.0f);
    transform().translate(Forward_speed * 1.5f * MoveDir * engine::Time::deltaTime(), engine::Transform::Space::World);
    if (DinoCount != 3) crossFadeUnlessJumping("RunNew");
}

void DinoController::walkBackward() {
    transform().translate(-0.5f * MoveDir * engine::Time::deltaTime(), engine::Transform::Space::World);
    if (m_ANim) m_ANim->crossFade("WalkNew");
}

// Runs the frame in a fixed order: movement direction, input, walking and running, turning, jumps,
// idle, fast run. Several moves can add up in one frame because the tests are separate and not
// exclusive.
void DinoController::update() {
    // The city's people, animals and troops far from the dinosaur are posed less often.
    engine::Engine::get().service<engine::AnimationSystem>().setDetailCentre(transform().position());
    // Crowd agents far from it steer without sampling obstacle avoidance.
    if (auto* nav = engine::Engine::get().findService<engine::NavMesh>()) nav->setDetailCentre(transform().position());
    // After a failed level the dinosaur takes no input, while the two detail centres above still
    // follow it.
    if (GameTimerHandler::myScript && GameTimerHandler::myScript->Is_LevelFail) return;
    const float dt = engine::Time::deltaTime();
    // The local right axis serves as forward. It is read before this frame's turn, so a turn
    // changes the walking direction from the next frame on.
    MoveDir = transform().right() * MoveSpeed;
    // While a page or pop-up is open (help, brief, pause, ...) the arrows, W A S D, the gamepad's
    // stick, Space and A work the page: they do not walk or jump the dinosaur behind it, just as the
    // page's backdrop keeps touches off the on-screen stick. Otherwise a keyboard player could walk
    // to the targets before START sets the clock running.
    const bool pageOpen = engine::Engine::get().service<engine::FocusNav>().activeScope() != nullptr;
    VerticalForce = pageOpen ? Input::getVirtualAxis("Vertical") : Input::getAxis("Vertical");
    HorizontalForce = pageOpen ? Input::getVirtualAxis("Horizontal") : Input::getAxis("Horizontal");
    const float V = VerticalForce;
    const float H = HorizontalForce;
    const bool up = !pageOpen && Input::getKey(Key::UpArrow);
    const bool down = !pageOpen && Input::getKey(Key::DownArrow);
    const bool left = !pageOpen && Input::getKey(Key::LeftArrow);
    const bool right = !pageOpen && Input::getKey(Key::RightArrow);

    // The up arrow passes this test and the running test below, so it adds both moves in the same
    // frame.
    if (up || (V > 0.1f && V < 0.7f)) {
        Forward_speed = V;
        walkForward();
        IsForward = true;
        auto* steps = Sound_FootStep ? Sound_FootStep->getComponent<engine::AudioSource>() : nullptr;
        // A new step is requested only while the step sound is silent, so a playing one is not
        // restarted.
        if (steps && !steps->isPlaying()) invoke(&DinoController::FootStep, 0.1f);
    }
    if (up || V > 0.7f) {
        Forward_speed = V;
        runForward();
    }
    if (down || V < -0.1f) {
        IsForward = false;
        walkBackward();
    }
    // While turning in forward mode, a deflection beyond 0.35 also adds a run at the Forward_speed
    // stored by the last forward move.
    if (IsForward) {
        if (left || H < -0.3f) {
            if (H < -0.35f) runForward();
            MoveLeft(0);
        }
        if (right || H > 0.3f) {
            if (H > 0.35f) runForward();
            MoveRight(0);
        }
    } else {
        // Both sides call the same method because the direction comes from the sign of
        // HorizontalForce.
        if (left || H < -0.1f) MoveRightN(0);
        if (right || H > 0.1f) MoveRightN(0);
    }
    if (!pageOpen && Input::getKeyDown(Key::Space)) {
        // JumpUp() must come first, since it refuses to jump once Is_Jump is set.
        JumpUp();
        Is_Jump = true;
    }
    // Without the Is_Attack test the idle blend would replace the attack clip as soon as the
    // player let go of everything.
    if (!anythingHeld() && !Is_Attack && m_ANim) m_ANim->crossFade("IdleNew", 0.5f);
    // The named "Jump" button (gamepad A, or anything else bound to it) jumps as the JUMP button does.
    // Only setting Is_Jump here would leave it set with no JumpFalse to come, refusing every later
    // jump of the level after one press of the pad's A.
    if (!pageOpen && Input::getButtonDown("Jump")) JumpFromButton();
    if (_canRunFast || Input::getKey(Key::M)) {
        if (m_ANim) m_ANim->setSpeed("RunNew", 1.5f);
        // Adds to the moves made above: at full stick and a MoveSpeed of 10, the run's 15 and this
        // 35 make 50 units per second.
        transform().translate(Forward_speed * 3.5f * MoveDir * dt, engine::Transform::Space::World);
        if (DinoCount != 3) crossFadeUnlessJumping("RunNew");
    }
    // DinoCollider::ForceObj() uses this as the push direction. Its length is MoveSpeed even when
    // the dinosaur stands still, so objects are pushed then too.
    DinoMovement = MoveDir;
}

// Turns about y at up to 60 degrees per second: a HorizontalForce of 0.5 gives 30, or 0.6 degrees
// in 0.02 s. update() passes 1 in forward mode and -1 otherwise, and the second case is negated
// again here, so the turn has the sign of HorizontalForce in both.
void DinoController::turn(float signWhenForward) {
    RotateSpeed = HorizontalForce * 60.0f;
    const float a = (IsForward ? signWhenForward : -signWhenForward) * RotateSpeed * engine::Time::deltaTime();
    transform().rotate(glm::vec3(0.0f, a, 0.0f));
    if (MyHelpText && MyHelpText->isActiveAndEnabled())
        MyHelpText->setText(fmt::format("{}  :: {} ::: {}", VerticalForce, HorizontalForce, RotateSpeed));
}

void DinoController::MoveLeft(int) { turn(1.0f); }
void DinoController::MoveRight(int) { turn(1.0f); }
void DinoController::MoveRightN(int) { turn(-1.0f); }

void DinoController::MakeIdle() {
    if (!m_ANim) return;
    m_ANim->setSpeed("IdleNew", AnimSpeed);
    m_ANim->crossFade("IdleNew", 0.5f);
}

// Sets the flag after JumpUp() for the same reason as the Space key. Pressed in mid-jump it
// changes nothing, and the JumpFalse() already scheduled still ends the jump.
void DinoController::JumpFromButton() {
    JumpUp();
    Is_Jump = true;
}

void DinoController::RunForwardFast(bool Is_Fast) { _canRunFast = Is_Fast; }

void DinoController::JumpUp() {
    if (Is_Jump) return;
    if (auto* body = getComponent<engine::Rigidbody>()) {
        body->addForce(glm::vec3(0.0f, kJumpImpulse, 0.0f), engine::ForceMode::Impulse);
    } else {
        engine::logWarn("dino", "\"{}\" has no rigid body to jump with", name());
    }
    // The flag is cleared by time and not by landing: one second after the jump, with or without a
    // rigid body.
    invoke(&DinoController::JumpFalse, 1.0f);
}

void DinoController::JumpFalse() { Is_Jump = false; }

// Opens a 1.4 second window in which the body parts can hit. Is_Attack keeps update() from
// blending to idle until MakeAttackFalse() closes it.
void DinoController::Attack() {
    engine::logInfo("dino", "---- Attack");
    Is_Attack = true;
    setAttackColliders(true);
    if (m_ANim) m_ANim->crossFade("Attack", 0.1f);
    invoke(&DinoController::MakeAttackFalse, 1.4f);
}

void DinoController::MakeAttackFalse() {
    Is_Attack = false;
    setAttackColliders(false);
}

// Gives health as a share of the maximum, so 70 of 100 fills 0.7 of the bar. Without a model, or
// with a maximum of 0, the result is 0, which also keeps the division from running on zero.
float DinoController::RefreshHealthBar() {
    float fill = 0.0f;
    if (MainDino_player && MainDino_player->DinoMainHealth != 0.0f) {
        fill = MainDino_player->DinoHealth / MainDino_player->DinoMainHealth;
    }
    if (HealthObj_ui) HealthObj_ui->setFillAmount(fill);
    return fill;
}

// The shield blocks damage completely. Health is lowered only while the bar still shows some; the
// bar is then refreshed, and a result of 0 or less fails the level.
void DinoController::ApplyDamagetoDino(float val) {
    if (Is_InShieldPower || !MainDino_player) return;
    // The bar itself is the measure when there is one; the health ratio stands in when there is
    // none.
    const float fill =
        HealthObj_ui ? HealthObj_ui->fillAmount() : MainDino_player->DinoHealth / MainDino_player->DinoMainHealth;
    if (fill > 0.0f) {
        MainDino_player->DinoHealth -= val;
        if (PlayArea::mYScript) PlayArea::mYScript->Call_BloodEffect();
    }
    if (RefreshHealthBar() <= 0.0f && PlayArea::mYScript) PlayArea::mYScript->makeFailForce();
}

// Lets a failed level go on: clearing Is_LevelFail makes update() take input again. The 50 points
// are added to whatever is left, so a health of -10 becomes 40, and the sum stops at the model's
// maximum.
void DinoController::Call_VideoSuccessEvent() {
    if (GameTimerHandler::myScript) GameTimerHandler::myScript->Is_LevelFail = false;
    if (MainDino_player) {
        MainDino_player->DinoHealth = std::min(MainDino_player->DinoHealth + 50.0f, MainDino_player->DinoMainHealth);
    }
    RefreshHealthBar();
    // The pop-up's parent is hidden, not just the pop-up.
    if (PlayArea::mYScript && PlayArea::mYScript->PopUpLevelFail && PlayArea::mYScript->PopUpLevelFail->parent()) {
        PlayArea::mYScript->PopUpLevelFail->parent()->setActive(false);
    }
}

// Starts the battle stage; DinoCollider::TargetCheck() schedules it once the first set of targets
// is done.
void DinoController::EnterintoBattleArea() {
    if (mg_TakeGunObj) mg_TakeGunObj->setActive(true);
    engine::GameObject* model = MainDino_player ? &MainDino_player->gameObject() : nullptr;
    // Moves the model's parent, as awake() does, and falls back to this object when the model or
    // its parent is missing.
    engine::GameObject* holder = model && model->parent() ? model->parent() : &gameObject();
    if (mt_BattlePos) setPose(*holder, *mt_BattlePos);
    if (scr_LevelInfo) {
        for (const auto& enemy : scr_LevelInfo->mlist_Animals) {
            if (enemy) enemy->Set_EnemyPoit();
        }
    }
}

void DinoController::DieAnimation() {
    if (m_ANim) m_ANim->crossFade("RunNew");
}

// Runs 0.1 s after update() asked for it, so it checks the sound object again.
void DinoController::FootStep() {
    if (!Sound_FootStep) return;
    if (auto* steps = Sound_FootStep->getComponent<engine::AudioSource>()) steps->play();
}

// A wall gets a rigid body at the first contact, which lets physics move it; later contacts find
// that body and add no second one.
void DinoController::onCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.other;
    if (other && other->compareTag("Wall") && !other->getComponent<engine::Rigidbody>()) {
        other->addComponent<engine::Rigidbody>();
    }
}

void DinoController::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("MoveDir", MoveDir);
    v.field("MoveSpeed", MoveSpeed);
    v.field("RotateSpeed", RotateSpeed);
    v.field("MyDino", MyDino);
    v.field("DinoMovement", DinoMovement);
    v.field("Is_Jump", Is_Jump);
    v.field("DinoCount", DinoCount);
    v.field("Sound_FootStep", Sound_FootStep);
    v.field("MyHelpText", MyHelpText);
    v.field("MyCameraa", MyCameraa);
    v.field("MainDino_player", MainDino_player);
    v.field("levelObj", levelObj);
    v.field("HealthObj_ui", HealthObj_ui);
    v.field("LineObjM", LineObjM);
    v.field("MyDinoPlaces", MyDinoPlaces);
    v.field("LevelsObj", LevelsObj);
    v.field("mt_DinoPos", mt_DinoPos);
    v.field("_gEnvironment", _gEnvironment);
    v.field("mg_AllAnimals", mg_AllAnimals);
    v.field("Is_Test", Is_Test);
    v.field("LevelNum", LevelNum);
    v.field("IsForward", IsForward);
    v.field("Forward_speed", Forward_speed);
    v.field("VerticalForce", VerticalForce);
    v.field("HorizontalForce", HorizontalForce);
    v.field("AnimSpeed", AnimSpeed);
    v.field("m_ANim", m_ANim);
    v.field("_canRunFast", _canRunFast);
    v.field("Is_Attack", Is_Attack);
    v.field("mt_BattlePos", mt_BattlePos);
    v.field("mg_TakeGunObj", mg_TakeGunObj);
    v.field("scr_LevelInfo", scr_LevelInfo);
    v.field("Is_InShieldPower", Is_InShieldPower);
    v.operation("MakeIdle", [this] { MakeIdle(); });
    v.operation("JumpFromButton", [this] { JumpFromButton(); });
    // The switch arrives as a number, and any value other than 0 turns the fast run on.
    v.operation("RunForwardFast", [this](double on) { RunForwardFast(on != 0.0); });
    v.operation("Attack", [this] { Attack(); });
    v.operation("ApplyDamagetoDino", [this](double d) { ApplyDamagetoDino(static_cast<float>(d)); });
    v.operation("Call_VideoSuccessEvent", [this] { Call_VideoSuccessEvent(); });
    v.operation("EnterintoBattleArea", [this] { EnterintoBattleArea(); });
    v.operation("DieAnimation", [this] { DieAnimation(); });
    // The number passed to the three turn operations is ignored; the turn uses the current
    // HorizontalForce.
    v.operation("MoveLeft", [this](double) { MoveLeft(0); });
    v.operation("MoveRight", [this](double) { MoveRight(0); });
    v.operation("MoveRightN", [this](double) { MoveRightN(0); });
    v.operation("JumpUp", [this] { JumpUp(); });
    v.operation("JumpFalse", [this] { JumpFalse(); });
    v.operation("MakeAttackFalse", [this] { MakeAttackFalse(); });
    v.operation("FootStep", [this] { FootStep(); });
}

void DinoController::reflectStatics(engine::FieldVisitor& v) {
    // Only this local reference is handed over, so the visitor can read the instance but not
    // replace myScript.
    engine::Ref<DinoController> instance(myScript);
    v.field("myScript", instance);
}
