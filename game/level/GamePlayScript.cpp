/*
 * Runs the level screen: it chooses arcade or mission play from the saved game mode, fills the
 * mission panel and answers the on-screen buttons. In mission play MissonMode has CityTaskScript
 * set up the level, and SetMissionData copies the texts and pictures into the panel rows a second
 * later. ButtonClicks routes a pressed object by its name. FullScreenMap and SmallMap share one
 * map camera and are a pair: the first records the controls it hides in HiddenForMap, the second
 * shows them again and empties the list.
 */
#include "game/level/GamePlayScript.h"

#include "game/camera/CamScript.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/store/Store.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/dino/DinoController.h"
#include "game/dino/Dino_Obj.h"
#include "game/frontend/MenuScript.h"
#include "game/level/CityTaskScript.h"
#include "game/level/GameTimerHandler.h"
#include "game/level/LevelMissionpage.h"
#include "game/level/PlayArea.h"
#include "game/state/MyGameprefs.h"

#include <glm/glm.hpp>

namespace {

// Close buttons hide their direct parent, so such a button has to sit immediately under the panel
// it closes.
void hideParent(engine::GameObject& obj) {
    if (engine::GameObject* parent = obj.parent()) parent->setActive(false);
}

// Accepts null and returns null, which lets callers pass optional objects and test only the
// result.
engine::Camera* cameraOn(engine::GameObject* object) {
    return object ? object->getComponent<engine::Camera>() : nullptr;
}

}  // namespace

void GamePlayScript::start() {
    // Set before MissonMode is called, because AssignTask finds the mission rows through mee and
    // would assign no tick rows without it.
    mee = this;
    IsZoomed = false;
    engine::Store& store = engine::Store::current();
    gameMode = static_cast<float>(store.getInt(MyGameprefs::GameMode));
    if (gameMode == 1.0f) {
        engine::logInfo("play", "--- Arcade");
        ArcadeMode();
        return;
    }
    engine::logInfo("play", "--- Mission");
    // On level 1 the help is shown instead and the mission does not start here; closing the help
    // with HelpcloseBtn calls MissonMode.
    if (store.getInt(MyGameprefs::Current1Level) != 1) {
        MissonMode();
    } else {
        engine::logInfo("play", "---- Show Help");
        if (PlayArea::mYScript && PlayArea::mYScript->mg_HelpObj) PlayArea::mYScript->mg_HelpObj->setActive(true);
    }
}

void GamePlayScript::ArcadeMode() {
    engine::logInfo("play", "Game In Arcade Mode");
    if (GameTimerHandler::myScript) GameTimerHandler::myScript->mf_LevelCompleteTimer = kArcadeSeconds;
    if (PlayArea::mYScript) PlayArea::mYScript->Is_GameStarted = true;
    // Arcade has no missions: the panel's rows would stay blank (a tick and no text), so the whole
    // panel is hidden.
    for (const engine::Ref<engine::GameObject>& row : MissionsObj_ui) {
        engine::GameObject* rowObj = row.get();
        if (!rowObj) continue;
        rowObj->setActive(false);
        // Rows share a parent, so hiding it again for later rows changes nothing, and one valid
        // row is enough to hide the panel.
        if (engine::GameObject* panel = rowObj->parent()) panel->setActive(false);
    }
}

void GamePlayScript::MissonMode() {
    engine::logInfo("play", "Game In Misson Mode");
    // Filled a second later because TaskIn, called below, first has to put the pictures on the
    // brief that SetMissionData reads.
    invoke(&GamePlayScript::SetMissionData, 1.0f);
    // In any other scene the panel is still filled by the delayed call, but the pre-level object
    // and the city mission are left alone.
    if (engine::Engine::get().scenes().activeScene().name() != MenuScript::MainGameScene) return;
    if (NewPrelevelTask) NewPrelevelTask->setActive(true);
    if (CityTaskScript* mission = TaskObj ? TaskObj->getComponent<CityTaskScript>() : nullptr) mission->TaskIn();
}

void GamePlayScript::SetMissionData() {
    LevelMissionpage* brief = LevelMissionpage::mee;
    // Stops at the shorter of the two lists, so extra rows keep their content and extra texts are
    // ignored.
    for (std::size_t row = 0; row < MissionsObj_ui.size() && row < MenuScript::TaskTextt.size(); ++row) {
        engine::GameObject* rowObj = MissionsObj_ui[row].get();
        if (!rowObj) continue;
        const std::string& line = MenuScript::TaskTextt[row];
        // Rows have a fixed layout: child 0 is the icon and child 1 the label. Reordering them in
        // the scene would break the lookup.
        engine::GameObject* label = rowObj->child(1);
        if (auto* text = label ? label->getComponent<engine::Text>() : nullptr) text->setText(line);
        // An empty text means the level has no such mission, so the row is removed rather than
        // left as a tick without words.
        if (line.empty()) {
            engine::GameObject::destroy(rowObj);
            continue;
        }
        // Rows without a matching picture keep their text and their present image.
        if (!brief || row >= brief->MyLevelMissionSprite.size()) continue;
        // The row's picture: on the row itself, or on its icon (child 0) when the row has no image.
        engine::Image* image = rowObj->getComponent<engine::Image>();
        if (!image && rowObj->child(0)) {
            image = rowObj->child(0)->getComponent<engine::Image>();
            // White leaves the sprite's own colours unchanged, where a leftover tint would shade
            // the picture.
            if (image) image->setColor(glm::vec4(1.0f));
        }
        if (image) image->setSprite(brief->MyLevelMissionSprite[row]);
    }
}

// Toggles between the open and closed heights. The state is one flag for the whole class, not one
// per panel, so sliding two different panels in turn would send them opposite ways.
void GamePlayScript::Mission_btn(engine::GameObject& refObj) {
    MissionsOped = !MissionsOped;
    const float y = MissionsOped ? kPanelOpenY : kPanelClosedY;
    if (auto* rect = refObj.getComponent<engine::UiRect>()) {
        // The tween outlives this call by half a second, so its callbacks hold a checked reference
        // instead of the raw pointer, in case the panel is destroyed while it slides.
        engine::Ref<engine::UiRect> target(rect);
        const glm::vec2 from = rect->anchoredPosition();
        engine::Tween::vector(
            &refObj, [target] { return target ? glm::vec3(target->anchoredPosition(), 0.0f) : glm::vec3(0.0f); },
            [target](const glm::vec3& p) {
                if (target) target->setAnchoredPosition(glm::vec2(p));
            },
            glm::vec3(from.x, y, 0.0f), 0.5f);
    } else {
        // Without a UiRect the object is moved by its local position; x and z keep their present
        // values.
        glm::vec3 local = refObj.transform().localPosition();
        local.y = y;
        engine::Tween::moveLocal(refObj, local, 0.5f);
    }
}

void GamePlayScript::ZoomInOut() {
    IsZoomed = !IsZoomed;
    const float fov = IsZoomed ? kZoomedFov : kNormalFov;
    // Both cameras get the same field of view so that their pictures stay matched. Either may be
    // absent.
    if (engine::Camera* own = cameraOn(&gameObject())) own->setFieldOfView(fov);
    if (pointerCam) pointerCam->setFieldOfView(fov);
}

void GamePlayScript::Btn_Attack() {
    if (DinoController::myScript) DinoController::myScript->Attack();
}

// Matches the object's exact name, so renaming a button in the scene disconnects it without an
// error. The tests are independent, and a name not listed does nothing.
void GamePlayScript::ButtonClicks(engine::GameObject& obj) {
    const std::string& name = obj.name();
    if (name == "closeBtn") hideParent(obj);
    if (name == "HelpcloseBtn") {
        hideParent(obj);
        MissonMode();
    }
    if (name == "PauseBtn" && PlayArea::mYScript) PlayArea::mYScript->PauseClick();
    if (name == "closeBtnPause") {
        // Undoes the zero time scale set by FullScreenMap; SmallMap restores the map and the
        // controls but does not touch time.
        engine::Time::setTimeScale(1.0f);
        hideParent(obj);
        SmallMap();
    }
    if (name == "retryLevel") {
        engine::Time::setTimeScale(1.0f);
        // The failure flag is raised before LevelFailPopUp is called, so it is already set when
        // the pop-up runs.
        if (GameTimerHandler::myScript) GameTimerHandler::myScript->Is_LevelFail = true;
        hideParent(obj);
        if (PlayArea::mYScript) PlayArea::mYScript->LevelFailPopUp();
    }
    if (name == "Home_btn") {
        hideParent(obj);
        if (PlayArea::mYScript) PlayArea::mYScript->HomePage();
    }
    if (name == "cameraBtn") {
        CamScript* cams = CamScriptObj ? CamScriptObj->getComponent<CamScript>() : nullptr;
        if (cams) {
            cams->BtnClick();
        } else {
            engine::logWarn("play", "cameraBtn: no CamScript on '{}'", CamScriptObj ? CamScriptObj->name() : "-");
        }
    }
    if (name == "miniMap_btn") FullScreenMap();
    if (name == "legendMap_btn") dragBegin = true;
}

void GamePlayScript::setMapSize(float size) {
    if (!MinmapCam) return;
    if (engine::Camera* cam = cameraOn(MinmapCam.get())) cam->setOrthographicSize(size);
    // The map camera's first child may carry a second camera, which is kept at the same size so
    // that both layers line up.
    if (engine::Camera* second = cameraOn(MinmapCam->child(0))) second->setOrthographicSize(size);
}

// One camera serves both map views. A reference camera supplies the layers and the screen area for
// a view; if either camera is missing, the map camera keeps its previous settings.
void GamePlayScript::copyMapMask(const engine::Ref<engine::GameObject>& reference) {
    engine::Camera* cam = cameraOn(MinmapCam.get());
    engine::Camera* ref = cameraOn(reference.get());
    if (!cam || !ref) return;
    cam->setCullingMask(ref->cullingMask());
    // The reference cameras also say where on screen each map view sits.
    cam->setRect(ref->rect());
    cam->setEnabled(true);
}

void GamePlayScript::FullScreenMap() {
    engine::Time::setTimeScale(0.0f);
    if (LegendMapObj) {
        LegendMapObj->setActive(true);
        if (engine::GameObject* hud = LegendMapObj->parent()) {
            for (std::size_t i = 0; i < hud->childCount(); ++i) {
                engine::GameObject* control = hud->child(i);
                // Controls already off are left out, so SmallMap does not switch on something that
                // was hidden before the map opened: with five controls and two off, three are
                // recorded. It also keeps a repeated call from listing a control twice.
                if (!control || control == LegendMapObj.get() || !control->activeSelf()) continue;
                HiddenForMap.emplace_back(control);
            }
            for (const engine::Ref<engine::GameObject>& control : HiddenForMap) control->setActive(false);
        }
    }
    setMapSize(kFullMapSize);
    copyMapMask(RefMiniMap1);
    if (DinoArrow) DinoArrow->transform().setLocalScale(glm::vec3(3.0f));
    if (MinmapCam) {
        // Detached so that the open map does not move or turn with the dinosaur; the 90 degree
        // pitch points the camera straight down.
        MinmapCam->transform().setParent(nullptr, true);
        MinmapCam->transform().setLocalEulerAngles({90.0f, 0.0f, 0.0f});
    }
}

void GamePlayScript::SmallMap() {
    // A recorded control may have been destroyed while the map was open, hence the test.
    for (const engine::Ref<engine::GameObject>& control : HiddenForMap)
        if (control) control->setActive(true);
    HiddenForMap.clear();
    setMapSize(kSmallMapSize);
    copyMapMask(RefMiniMap2);
    if (DinoArrow) DinoArrow->transform().setLocalScale(glm::vec3(1.0f));
    if (!MinmapCam) return;
    engine::Transform& map = MinmapCam->transform();
    map.setLocalPosition({0.0f, kMapHeight, 0.0f});
    // The map follows the player's dinosaur: it hangs under the object the dinosaur model lives in.
    engine::GameObject* follow = nullptr;
    if (DinoController::myScript) {
        if (DinoController::myScript->MainDino_player)
            follow = &DinoController::myScript->MainDino_player->gameObject();
        else
            follow = &DinoController::myScript->gameObject();
    }
    // Goes one level up from the model, or from the controller's object when there is no model. An
    // object without a parent is followed itself.
    if (follow && follow->parent()) follow = follow->parent();
    if (follow) map.setParent(&follow->transform(), true);
    // Needed again after setParent, which is told to keep the world placement: the local position
    // set earlier would no longer hold, and the camera would hang off-centre.
    map.setLocalPosition({0.0f, kMapHeight, 0.0f});
    map.setLocalEulerAngles({90.0f, 0.0f, 0.0f});
}

void GamePlayScript::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("TaskObj", TaskObj);
    v.field("NewPrelevelTask", NewPrelevelTask);
    v.field("MissionsOped", MissionsOped);
    v.field("MissionsObj_ui", MissionsObj_ui);
    v.field("CamScriptObj", CamScriptObj);
    v.field("LegendMapObj", LegendMapObj);
    v.field("MinmapCam", MinmapCam);
    v.field("RefMiniMap1", RefMiniMap1);
    v.field("RefMiniMap2", RefMiniMap2);
    v.field("DinoArrow", DinoArrow);
    v.field("pointerCam", pointerCam);
    v.field("gameMode", gameMode);
    v.operation("ArcadeMode", [this] { ArcadeMode(); });
    v.operation("MissonMode", [this] { MissonMode(); });
    v.operation("SetMissionData", [this] { SetMissionData(); });
    // Operations are called with text, so the panel is looked up by name; an unknown name is
    // logged and the toggle is left unchanged.
    v.operation("Mission_btn", [this](const std::string& name) {
        if (engine::GameObject* panel = engine::GameObject::findAny(name))
            Mission_btn(*panel);
        else
            engine::logWarn("play", "no object named '{}' to slide", name);
    });
    v.operation("ZoomInOut", [this] { ZoomInOut(); });
    v.operation("ButtonClicks", [this](const std::string& name) { clickByName(*this, name); });
    v.operation("Btn_Attack", [this] { Btn_Attack(); });
    v.operation("StopDrag", [this] { StopDrag(); });
}
