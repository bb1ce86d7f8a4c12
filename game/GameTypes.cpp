/*
 * Makes static fields of the game's classes reachable by type name, by handing the engine's
 * TypeRegistry one function per name. Such a function is given a FieldVisitor and shows it the
 * fields: either the class's own reflectStatics, or a small lambda that adds the singleton pointer
 * or stands alone where that pointer is all there is to show. Several names can lead to the same
 * function. The includes matter beyond the calls below, since including a component's header is
 * also what registers its type.
 */
#include "game/GameTypes.h"

#include "engine/core/Reflect.h"
#include "game/ads/AdController.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdsCheckSamplePage.h"
#include "game/ads/AdsDisplayCheck.h"
#include "game/ads/Btn_MGScript.h"
#include "game/ads/CallbacksController.h"
#include "game/ads/CoinsAddedPopUp.h"
#include "game/ads/DailyReward_Scroll.h"
#include "game/ads/ExitPopUp.h"
#include "game/ads/InterstitialPage.h"
#include "game/ads/LCMoreGames.h"
#include "game/ads/MenuAdPage.h"
#include "game/ads/RatePage.h"
#include "game/ads/RewardedVideoPage.h"
#include "game/ads/ShareButtons.h"
#include "game/ads/SharePage.h"
#include "game/ads/SocialBtnsController.h"
#include "game/ads/ToastWidget.h"
#include "game/ads/WebViewController.h"
#include "game/ads/WelcomeGiftPage.h"
#include "game/ads/subscribeButton.h"
#include "game/camera/CameraSmoothFollowWithRotation.h"
#include "game/camera/CameraStick.h"
#include "game/camera/FollowDinoCam.h"
#include "game/camera/SmoothMouseLook.h"
#include "game/dino/DinoCollider.h"
#include "game/dino/DinoController.h"
#include "game/dino/Dino_Obj.h"
#include "game/enemies/projectiles/BulletGenrator.h"
#include "game/enemies/projectiles/BulletType.h"
#include "game/forest/DinoCollider_F.h"
#include "game/forest/DinoCtrl_F.h"
#include "game/forest/ForestTaskScript.h"
#include "game/frontend/FrontendStatics.h"
#include "game/frontend/Loading_RS.h"
#include "game/frontend/MenuScript.h"
#include "game/level/CityTaskScript.h"
#include "game/level/GamePlayScript.h"
#include "game/level/GameTimerHandler.h"
#include "game/level/LevelMissionpage.h"
#include "game/level/Levelcompletepage.h"
#include "game/level/PlayArea.h"
#include "game/level/Text_Up.h"
#include "game/services/NotificationController.h"
#include "game/services/PlayServicesController.h"
#include "game/services/PlayServicesPage.h"
#include "game/services/XMLReader.h"

// Components that no scene of the game places are still known to the console by name: their
// headers register the type where they are included, and this file is always linked.
#include "game/camera/CameraBehaviour.h"
#include "game/camera/MyFirstPersonCamera.h"
#include "game/camera/SmooothCamera.h"
#include "game/dino/CommonOnScreenControl.h"
#include "game/dino/JumpButton.h"
#include "game/dino/MouseDragFun.h"
#include "game/dino/SwipeHandler.h"
#include "game/dino/TouchTest.h"
#include "game/dino/TouchTestArj.h"
#include "game/ui/FPSDisplay.h"
#include "game/ui/FullScreenController.h"
#include "game/ui/GUIFixerNew.h"
#include "game/ui/LineDraw_Arj.h"
#include "game/ui/TextSizer.h"
#include "game/world/AnimalBehavior.h"
#include "game/world/CarSpeedControoler.h"
#include "game/world/RoamAnim1.h"
#include "game/world/ScaleObj.h"
#include "game/world/Statue.h"
#include "game/world/generatepeople.h"
#include "game/world/myrefMaps.h"
#include "game/world/pingPongMove.h"
#include "game/world/rotateComponent.h"
#include "game/world/rotator.h"

// Only functions are handed over here; no static is read yet, so this can run before any scene or
// singleton exists. The names are plain strings that the compiler does not check against the
// classes, so renaming a class or a pointer means changing its text here too. A new class with
// statics needs both its include and an entry.
void registerGameStatics() {
    using engine::reflectSingleton;
    using engine::TypeRegistry;
    // The front end has a registration function of its own, run ahead of the entries here.
    // MenuScript and Loading_RS come from the same folder but are entered below.
    registerFrontendStatics();
    TypeRegistry::registerStatics("DinoCollider", &DinoCollider::reflectStatics);
    // A second name for the same statics: a counter read as DinoObjCollider.Count_Trees is the
    // very variable behind DinoCollider.Count_Trees, not a copy.
    TypeRegistry::registerStatics("DinoObjCollider", &DinoCollider::reflectStatics);
    TypeRegistry::registerStatics("DinoController", &DinoController::reflectStatics);
    TypeRegistry::registerStatics("Dino_Obj", &Dino_Obj::reflectStatics);
    TypeRegistry::registerStatics("CityTaskScript", &CityTaskScript::reflectStatics);
    TypeRegistry::registerStatics("ForestTaskScript", &ForestTaskScript::reflectStatics);
    TypeRegistry::registerStatics("DinoCtrl_F", &DinoCtrl_F::reflectStatics);
    TypeRegistry::registerStatics("DinoCollider_F", &DinoCollider_F::reflectStatics);
    // Two sources go under one name here, the class's reflectStatics and its singleton pointer, so
    // a lambda joins them into the single function that the entry takes. The string keeps the
    // member's unusual capitals.
    TypeRegistry::registerStatics("PlayArea", [](engine::FieldVisitor& v) {
        PlayArea::reflectStatics(v);
        reflectSingleton(v, "mYScript", PlayArea::mYScript);
    });
    // Nothing but the singleton is shown for this type. Through it the console can get at the live
    // object, whose own fields are not static.
    TypeRegistry::registerStatics("GameTimerHandler", [](engine::FieldVisitor& v) {
        reflectSingleton(v, "myScript", GameTimerHandler::myScript);
    });
    // The singleton is called `mee` here and in LevelMissionpage and SmoothMouseLook, while others
    // use myScript or instance. The text follows each class's own member, so check the header
    // before adding an entry.
    TypeRegistry::registerStatics("GamePlayScript", [](engine::FieldVisitor& v) {
        GamePlayScript::reflectStatics(v);
        reflectSingleton(v, "mee", GamePlayScript::mee);
    });
    TypeRegistry::registerStatics("LevelMissionpage", [](engine::FieldVisitor& v) {
        LevelMissionpage::reflectStatics(v);
        reflectSingleton(v, "mee", LevelMissionpage::mee);
    });
    TypeRegistry::registerStatics("Text_Up",
                                  [](engine::FieldVisitor& v) { reflectSingleton(v, "myScript", Text_Up::myScript); });
    TypeRegistry::registerStatics("MenuScript", [](engine::FieldVisitor& v) {
        MenuScript::reflectStatics(v);
        reflectSingleton(v, "myScript", MenuScript::myScript);
    });
    TypeRegistry::registerStatics("Loading_RS", &Loading_RS::reflectStatics);
    TypeRegistry::registerStatics("AdManager", &AdManager::reflectStatics);
    // AdController::reflectStatics already shows its `instance`, so the function can be passed
    // directly; adding reflectSingleton for it would offer the same field twice.
    TypeRegistry::registerStatics("AdController", &AdController::reflectStatics);
    TypeRegistry::registerStatics("WelcomeGiftPage", &WelcomeGiftPage::reflectStatics);
    TypeRegistry::registerStatics("RatePage", &RatePage::reflectStatics);
    TypeRegistry::registerStatics("SharePage", &SharePage::reflectStatics);
    TypeRegistry::registerStatics("MenuAdPage", &MenuAdPage::reflectStatics);
    TypeRegistry::registerStatics("CoinsAddedPopUp", &CoinsAddedPopUp::reflectStatics);
    TypeRegistry::registerStatics("LCMoreGames", &LCMoreGames::reflectStatics);
    TypeRegistry::registerStatics("ToastWidget", &ToastWidget::reflectStatics);
    TypeRegistry::registerStatics("ExitPopUp", &ExitPopUp::reflectStatics);
    TypeRegistry::registerStatics("WebViewController", &WebViewController::reflectStatics);
    TypeRegistry::registerStatics("InterstitialPage", &InterstitialPage::reflectStatics);
    TypeRegistry::registerStatics("RewardedVideoPage", &RewardedVideoPage::reflectStatics);
    // The lambda captures nothing and reads the static pointer when it runs. An instance that
    // appears or goes away after registration is therefore seen correctly, which a pointer
    // captured at this point could not offer.
    TypeRegistry::registerStatics("CallbacksController", [](engine::FieldVisitor& v) {
        reflectSingleton(v, "instance", CallbacksController::instance);
    });
    TypeRegistry::registerStatics("SocialBtnsController", [](engine::FieldVisitor& v) {
        reflectSingleton(v, "instance", SocialBtnsController::instance);
    });
    TypeRegistry::registerStatics("DailyReward_Scroll", [](engine::FieldVisitor& v) {
        reflectSingleton(v, "myScript", DailyReward_Scroll::myScript);
    });
    TypeRegistry::registerStatics(
        "AdsDisplayCheck", [](engine::FieldVisitor& v) { reflectSingleton(v, "instance", AdsDisplayCheck::instance); });
    TypeRegistry::registerStatics("Levelcompletepage", &Levelcompletepage::reflectStatics);
    TypeRegistry::registerStatics("BulletType", &BulletType::reflectStatics);
    TypeRegistry::registerStatics("BulletGenrator", &BulletGenrator::reflectStatics);
    // A third name for DinoCollider's statics, next to DinoObjCollider above; a field added to
    // DinoCollider::reflectStatics shows up under all three.
    TypeRegistry::registerStatics("MyBullet", &DinoCollider::reflectStatics);
    TypeRegistry::registerStatics("CameraStick", &CameraStick::reflectStatics);
    // Capital I, unlike the `instance` of the ad and service classes.
    TypeRegistry::registerStatics("CameraSmoothFollowWithRotation", [](engine::FieldVisitor& v) {
        reflectSingleton(v, "Instance", CameraSmoothFollowWithRotation::Instance);
    });
    TypeRegistry::registerStatics("SmoothMouseLook", [](engine::FieldVisitor& v) {
        SmoothMouseLook::reflectStatics(v);
        reflectSingleton(v, "mee", SmoothMouseLook::mee);
    });
    // Besides the singleton this shows one static directly with v.field, so a further static of
    // XMLReader would need its own line here.
    TypeRegistry::registerStatics("XMLReader", [](engine::FieldVisitor& v) {
        reflectSingleton(v, "instance", XMLReader::instance);
        v.field("ConfigUrlOption", XMLReader::ConfigUrlOption);
    });
    TypeRegistry::registerStatics("NotificationController", [](engine::FieldVisitor& v) {
        reflectSingleton(v, "instance", NotificationController::instance);
    });
    TypeRegistry::registerStatics("PlayServicesController", [](engine::FieldVisitor& v) {
        reflectSingleton(v, "instance", PlayServicesController::instance);
    });
    TypeRegistry::registerStatics("PlayServicesPage", [](engine::FieldVisitor& v) {
        reflectSingleton(v, "instance", PlayServicesPage::instance);
    });
}
