/*
 * Builds the two full-screen advertisement pages, an interstitial and a rewarded video. Each has a
 * holder object with the page component and a small 3D stage below it, plus a screen of texts and
 * buttons on one shared canvas. The builders hand the stage, camera, light and widgets to the page
 * through its fields, and clicks come back to the page through handlers that hold a Ref. The
 * interstitial's model is not built here at once: buildPromotion is left with the page as a hook
 * and makes it for a given promotion.
 */
#include "content/ads/AdShowcase.h"

#include "content/UiBuild.h"
#include "content/ads/StartupPopUps.h"
#include "content/city/CityParts.h"
#include "content/dinos/DinoModels.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/ui/FocusScope.h"
#include "game/ads/InterstitialPage.h"
#include "game/ads/PersistAcrossScenes.h"
#include "game/ads/RewardedVideoPage.h"

namespace content {
namespace {

using city::group;
using city::part;
using engine::GameObject;
using engine::HorizontalAlign;
using engine::Mesh;
using engine::VerticalAlign;
using glm::vec3;

// Far below every level and menu set, and apart from each other (metres).
const vec3 kInterstitialStage{0.0f, -5000.0f, 0.0f};
// The stages lie 400 m apart while their cameras see no further than 200 m, so neither camera can
// catch the other's set.
const vec3 kVideoStage{400.0f, -5000.0f, 0.0f};

const glm::vec4 kSky{0.36f, 0.62f, 0.90f, 1.0f};
const glm::vec4 kBand{0.05f, 0.07f, 0.12f, 0.86f};

// Turns a page's member function into a click handler. The handler keeps a Ref instead of the bare
// pointer and tests it on the click, so a button that outlives its page does nothing instead of
// calling into a destroyed object.
template <class T>
engine::Button::ClickHandler call(T* target, void (T::*fn)()) {
    engine::Ref<T> ref(target);
    return [ref, fn](GameObject&) {
        if (ref) (ref.get()->*fn)();
    };
}

engine::Camera* stageCamera(GameObject& stage, const std::string& name, const vec3& position, const vec3& euler) {
    GameObject* object = group(stage, name, position, euler);
    auto* camera = object->addComponent<engine::Camera>();
    camera->setBackgroundColor(kSky);
    camera->setDepth(1000.0f);  // over every scene's own cameras
    // The far plane must stay well below the distance between the two stages.
    camera->setClipPlanes(0.3f, 200.0f);
    return camera;
}

// A sun over the stage, from behind the camera's left shoulder.
engine::Light* stageSun(GameObject& stage) {
    // Returned so that the page can hold the light next to its camera, as StageLight.
    auto* light = group(stage, "StageSun", {0.0f, 30.0f, 0.0f}, {50.0f, 30.0f, 0.0f})->addComponent<engine::Light>();
    light->setColor({1.0f, 0.96f, 0.88f});
    light->setIntensity(1.0f);
    return light;
}

// The slab is 0.5 thick and centred at -0.25, which puts its top face at height 0, where houses
// and cars have their base.
void ground(GameObject& stage, float width, float depth) {
    part(stage, "StageGround", Mesh::box(), {0.0f, -0.25f, 0.0f}, {width, 0.5f, depth}, city::colors::kGrass);
}

// A block of flats: body, window rows and a roof, `floors` storeys of 3 m.
GameObject* building(GameObject& parent, const std::string& name, const vec3& at, int floors, const vec3& color) {
    GameObject* root = group(parent, name, at);
    // Three floors give a 9 m body centred at 4.5, so its foot rests at height 0.
    const float h = 3.0f * static_cast<float>(floors);
    part(*root, name + "Body", Mesh::box(), {0.0f, 0.5f * h, 0.0f}, {4.0f, h, 4.0f}, color);
    // One window strip per storey, 1.8 m above that storey's floor: 1.8, 4.8 and 7.8 for three
    // floors. The body's front face is at z = -2, and the strip's centre at -2.01 makes it stand
    // out a little instead of fighting with the wall for the same depth. Both stage cameras look
    // from negative z, so this is the side they see.
    for (int f = 0; f < floors; ++f)
        part(*root, name + "Windows" + std::to_string(f), Mesh::box(),
             {0.0f, 3.0f * static_cast<float>(f) + 1.8f, -2.01f}, {3.2f, 1.0f, 0.05f}, city::colors::kGlassDark);
    // The roof is 0.4 thick and centred 0.2 above the body, so it sits right on top, overhanging
    // by 0.2 on each side.
    part(*root, name + "Roof", Mesh::box(), {0.0f, h + 0.2f, 0.0f}, {4.4f, 0.4f, 4.4f}, city::colors::kRoofRed);
    return root;
}

GameObject* car(GameObject& parent, const std::string& name, const vec3& at, const vec3& color) {
    GameObject* root = group(parent, name, at);
    part(*root, name + "Body", Mesh::box(), {0.0f, 0.6f, 0.0f}, {2.6f, 0.8f, 1.4f}, color);
    part(*root, name + "Cabin", Mesh::box(), {-0.2f, 1.25f, 0.0f}, {1.4f, 0.6f, 1.3f}, city::colors::kGlass);
    // Wheels 0 and 1 go to x = 0.8, 2 and 3 to x = -0.8, and odd numbers take the positive z side.
    // The quarter turn about x lays the cylinder's axis across the car.
    for (int w = 0; w < 4; ++w)
        part(*root, name + "Wheel" + std::to_string(w), Mesh::cylinder(),
             {w < 2 ? 0.8f : -0.8f, 0.3f, w % 2 ? 0.7f : -0.7f}, {0.6f, 0.1f, 0.6f}, city::colors::kTyre,
             {90.0f, 0.0f, 0.0f});
    return root;
}

// The promoted model, turning on a plinth in front of the interstitial's camera.
GameObject* buildPromotion(Promotion& promo, GameObject& stage) {
    GameObject* root = group(stage, "PromoModel", {0.0f, 0.0f, 0.0f});
    // The dinosaurs and the city block below are raised by 0.3 to stand on the plinth, so change
    // its height together with those offsets.
    part(*root, "PromoPlinth", Mesh::cylinder(), {0.0f, 0.15f, 0.0f}, {9.0f, 0.15f, 9.0f}, city::colors::kConcrete);
    switch (promo.kind) {
        case Promotion::Kind::Dinosaur: {
            buildPlainDinoModel(promo.index, *root, 5.0f)->transform().setLocalPosition({0.0f, 0.3f, 0.0f});
            // Written back into the caller's promotion, which is why it is passed by non-const
            // reference. The other kinds leave the title as it came.
            promo.title = std::string("MEET ") + dinoName(promo.index);
            break;
        }
        case Promotion::Kind::Level: {
            // A corner of the city in miniature, the dinosaur towering over it.
            buildPlainDinoModel(0, *root, 4.5f)->transform().setLocalPosition({0.0f, 0.3f, -0.5f});
            GameObject* block = group(*root, "PromoBlock", {0.0f, 0.3f, 0.0f});
            // Scales positions as well as sizes: the tower's 9 m body becomes 4.05 m and its x
            // offset of 5.5 about 2.5.
            block->transform().setLocalScale(glm::vec3(0.45f));
            building(*block, "PromoTower", {5.5f, 0.0f, 4.0f}, 3, {0.85f, 0.80f, 0.70f});
            building(*block, "PromoFlats", {-5.5f, 0.0f, 5.0f}, 2, {0.70f, 0.78f, 0.86f});
            car(*block, "PromoCar", {4.0f, 0.0f, -5.0f}, {0.90f, 0.20f, 0.18f});
            car(*block, "PromoCar2", {-4.5f, 0.0f, -4.0f}, {0.20f, 0.45f, 0.90f});
            break;
        }
        case Promotion::Kind::Upgrade:
            buildPlainDinoModel(0, *root, 4.5f)->transform().setLocalPosition({0.0f, 0.3f, 0.0f});
            // Index 0 is shown as the flamer; any other index gets the shield bubble.
            if (promo.index == 0) {
                // The flamer: a cone of fire out of the snout (+X).
                city::glowPart(*root, "PromoFlame", Mesh::cone(), {4.2f, 3.2f, 0.0f}, {1.6f, 3.0f, 1.6f},
                               {1.0f, 0.55f, 0.10f}, {0.0f, 0.0f, 90.0f});
            } else {
                city::glowPart(*root, "PromoShield", Mesh::sphere(), {0.0f, 2.4f, 0.0f}, {7.5f, 6.0f, 7.5f},
                               {0.35f, 0.75f, 1.0f});
            }
            break;
    }
    return root;
}

void buildInterstitial(GameObject& canvas) {
    // The holder is a root object of its own, separate from the canvas, so it needs its own
    // PersistAcrossScenes for the page and stage to be kept.
    GameObject* holder = engine::GameObject::create("InterstitialPage");
    holder->addComponent<PersistAcrossScenes>();
    auto* page = holder->addComponent<InterstitialPage>();
    // Set on the class, not on this page, so there is one hook for all InterstitialPage objects.
    // It lets the page get models built from content's parts.
    InterstitialPage::buildPromotionModel = buildPromotion;

    GameObject* stage = group(*holder, "InterstitialStage", kInterstitialStage);
    ground(*stage, 60.0f, 60.0f);
    page->Stage = stage;
    page->ShowCamera = stageCamera(*stage, "InterstitialCamera", {0.0f, 5.0f, -15.0f}, {10.0f, 0.0f, 0.0f});
    page->StageLight = stageSun(*stage);

    GameObject* root = ui::fill(canvas, "InterstitialScreen");
    page->PageCanvas = canvas.getComponent<engine::Canvas>();
    page->Page = root;
    GameObject* top = ui::rect(*root, "InterstitialBand", ui::kTop, {0.0f, 0.0f}, {1280.0f, 170.0f});
    ui::image(*top, kBand);
    GameObject* t = ui::rect(*top, "PromoTitle", ui::kTop, {0.0f, -14.0f}, {1000.0f, 80.0f});
    page->Title = ui::text(*t, "", 58.0f, ui::kYellow, HorizontalAlign::Center, VerticalAlign::Middle, true);
    page->Title->setEffect(engine::TextEffect::Outline, {0.0f, 0.0f, 0.0f, 0.8f}, {3.0f, -3.0f});
    GameObject* l = ui::rect(*top, "PromoLine", ui::kBottom, {0.0f, 14.0f}, {1100.0f, 60.0f});
    page->Line = ui::text(*l, "", 30.0f, ui::kWhite);
    GameObject* tag = ui::rect(*root, "AdTag", ui::kBottomLeft, {20.0f, 20.0f}, {360.0f, 40.0f});
    ui::panel(*tag, kBand, 12);
    page->NetworkTag = ui::text(*ui::fill(*tag, "AdTagText"), "", 22.0f, ui::kWhite);
    // The hint and the close button sit in the same corner, 20 below the band, and overlap. The
    // page gets both, as CloseHint and CloseBtn.
    GameObject* hint = ui::rect(*root, "AdCloseHint", ui::kTopRight, {-20.0f, -190.0f}, {200.0f, 50.0f});
    page->CloseHint = ui::text(*hint, "", 26.0f, ui::kWhite, HorizontalAlign::Right);
    engine::Button* close = ui::button(*root, "AdCloseBtn", ui::kTopRight, {-24.0f, -190.0f}, {80.0f, 80.0f}, "X",
                                       ui::kRed, call(page, &InterstitialPage::CloseClick));
    page->CloseBtn = close;
    auto* scope = root->addComponent<engine::FocusScope>();
    scope->setPriority(4);
    // Back runs the same CloseClick as the X button, so whatever that method decides holds for
    // both ways out.
    scope->setBackAction([ref = engine::Ref<InterstitialPage>(page)] {
        if (ref) ref->CloseClick();
    });
}

void buildVideo(GameObject& canvas) {
    GameObject* holder = engine::GameObject::create("RewardedVideoPage");
    holder->addComponent<PersistAcrossScenes>();
    auto* page = holder->addComponent<RewardedVideoPage>();

    // The trailer's street: houses and cars along x, the dinosaur walking along it.
    GameObject* stage = group(*holder, "VideoStage", kVideoStage);
    ground(*stage, 80.0f, 40.0f);
    // The road's top ends at 0.045, just above the grass at 0, so the two surfaces do not flicker
    // through each other.
    part(*stage, "VideoRoad", Mesh::box(), {0.0f, 0.02f, 0.0f}, {80.0f, 0.05f, 6.0f}, city::colors::kAsphalt);
    page->Stage = stage;
    page->ShowCamera = stageCamera(*stage, "VideoCamera", {0.0f, 5.0f, -16.0f}, {12.0f, 0.0f, 0.0f});
    page->StageLight = stageSun(*stage);
    GameObject* dino = buildPlainDinoModel(0, *stage, 5.0f);
    dino->setName("TrailerDino");
    page->TrailerDino = dino;
    const vec3 kHouseColors[] = {{0.85f, 0.80f, 0.70f}, {0.70f, 0.78f, 0.86f}, {0.90f, 0.72f, 0.60f}};
    // Houses stand at x = -10 to 12.5 in steps of 4.5, which leaves 0.5 m between the 4 m bodies.
    // Storeys repeat as 2, 3, 4, and the row at z = 6 lies behind the road as the camera sees it.
    for (int i = 0; i < 6; ++i) {
        const float x = -10.0f + 4.5f * static_cast<float>(i);
        page->Props.emplace_back(
            building(*stage, "PropHouse" + std::to_string(i), {x, 0.0f, 6.0f}, 2 + i % 3, kHouseColors[i % 3]));
    }
    // Cars stand at x = -6, 1 and 8 on the far half of the road. They join the same Props list,
    // after the six houses.
    for (int i = 0; i < 3; ++i) {
        const float x = -6.0f + 7.0f * static_cast<float>(i);
        page->Props.emplace_back(car(*stage, "PropCar" + std::to_string(i), {x, 0.0f, 1.5f},
                                     i % 2 ? vec3(0.2f, 0.4f, 0.9f) : vec3(0.9f, 0.8f, 0.2f)));
    }

    GameObject* root = ui::fill(canvas, "VideoScreen");
    page->PageCanvas = canvas.getComponent<engine::Canvas>();
    page->Page = root;
    GameObject* band = ui::rect(*root, "VideoBand", ui::kBottom, {0.0f, 0.0f}, {1280.0f, 150.0f});
    ui::image(*band, kBand);
    GameObject* caption = ui::rect(*band, "VideoCaption", ui::kTop, {0.0f, -12.0f}, {1100.0f, 60.0f});
    page->Caption = ui::text(*caption, "", 36.0f, ui::kWhite, HorizontalAlign::Center, VerticalAlign::Middle, true);
    GameObject* bar = ui::rect(*band, "VideoProgressFrame", ui::kBottom, {0.0f, 26.0f}, {900.0f, 22.0f});
    ui::panel(*bar, ui::kInk, 10);
    // The inset of 3 leaves a rim of the dark frame visible around the bar.
    engine::Image* fill = ui::image(*ui::fill(*bar, "VideoProgress", glm::vec4(3.0f)), ui::kOrange);
    fill->setType(engine::ImageType::Filled);
    fill->setFillMethod(engine::FillMethod::Horizontal);
    fill->setFillOrigin(engine::FillOrigin::Left);
    // Starts empty; the page moves the bar through Progress.
    fill->setFillAmount(0.0f);
    page->Progress = fill;
    GameObject* countdown = ui::rect(*root, "VideoCountdown", ui::kTopLeft, {24.0f, -24.0f}, {420.0f, 60.0f});
    ui::panel(*countdown, kBand, 14);
    page->Countdown = ui::text(*ui::fill(*countdown, "VideoCountdownText"), "", 32.0f, ui::kYellow);
    GameObject* tag = ui::rect(*root, "VideoAdTag", ui::kTopLeft, {24.0f, -96.0f}, {360.0f, 40.0f});
    ui::panel(*tag, kBand, 12);
    page->NetworkTag = ui::text(*ui::fill(*tag, "VideoAdTagText"), "", 22.0f, ui::kWhite);
    // Skip and close are pinned to the same corner and would cover each other if shown together,
    // so the page is given both.
    engine::Button* skip =
        ui::button(*root, "VideoSkipBtn", ui::kTopRight, {-24.0f, -24.0f}, {400.0f, 70.0f}, "SKIP (NO REWARD)",
                   {0.35f, 0.38f, 0.44f, 1.0f}, call(page, &RewardedVideoPage::SkipClick));
    engine::Button* close = ui::button(*root, "VideoCloseBtn", ui::kTopRight, {-24.0f, -24.0f}, {300.0f, 70.0f},
                                       "CLOSE", ui::kGreen, call(page, &RewardedVideoPage::CloseClick));
    page->SkipBtn = skip;
    page->CloseBtn = close;
    auto* scope = root->addComponent<engine::FocusScope>();
    scope->setPriority(4);
    // Back stands for whichever button fits at the moment of the press: close once IsFinished is
    // set, skip before that.
    scope->setBackAction([ref = engine::Ref<RewardedVideoPage>(page)] {
        if (!ref) return;
        if (ref->IsFinished)
            ref->CloseClick();
        else
            ref->SkipClick();
    });
}

}  // namespace

// Each call builds a new set, with no check for an earlier one, so call it once per run.
void buildAdShowcase() {
    GameObject* canvas = ui::canvas("AdScreensCanvas", kAdCanvasOrder);
    canvas->addComponent<PersistAcrossScenes>();
    buildInterstitial(*canvas);
    buildVideo(*canvas);
}

}  // namespace content
