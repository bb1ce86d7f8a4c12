/*
 * Builds the pop-ups that live outside any single scene: loading cover, more-games strip, menu
 * advertisement, social, rating, sharing, gift and coins pages, the exit dialogs and the toast. A
 * builder typically makes a dimmed root with a panel, adds the page component, stores the panel,
 * texts and buttons in the component's fields, and points the clicks back at its methods. What to
 * show, and when, is left to those components. Most share one canvas, while the exit dialogs and
 * the toast have canvases with their own sort order. The caller gets back a StartupPopUps with the
 * loading cover in it.
 */
#include "content/ads/StartupPopUps.h"

#include "content/UiBuild.h"
#include "engine/ui/FocusScope.h"
#include "game/ads/CoinsAddedPopUp.h"
#include "game/ads/ExitPopUp.h"
#include "game/ads/LCMoreGames.h"
#include "game/ads/MenuAdPage.h"
#include "game/ads/PersistAcrossScenes.h"
#include "game/ads/RatePage.h"
#include "game/ads/SharePage.h"
#include "game/ads/SocialBtnsController.h"
#include "game/ads/ToastWidget.h"
#include "game/ads/WebViewController.h"
#include "game/ads/WelcomeGiftPage.h"

#include <cmath>
#include <memory>

namespace content {
namespace {

using engine::GameObject;
using engine::HorizontalAlign;
using engine::VerticalAlign;

// Lets 38% of the scene behind show through.
const glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.62f};
const glm::vec4 kPopUpBlue{0.09f, 0.16f, 0.27f, 1.0f};
const glm::vec4 kGold{1.0f, 0.78f, 0.18f, 1.0f};
const glm::vec4 kStarEmpty{0.32f, 0.36f, 0.44f, 1.0f};

// A five-pointed star, white on transparent (tint it with the Image colour).
engine::Sprite starSprite() {
    constexpr int kSize = 64;
    auto image = std::make_shared<engine::SpriteImage>();
    image->width = kSize;
    image->height = kSize;
    // Starts fully transparent; the loop below then writes every pixel.
    image->rgba.assign(static_cast<std::size_t>(kSize * kSize * 4), 0);
    glm::vec2 points[10];
    // Ten corners, 36 degrees apart, alternate between an outer radius of 30.72 and an inner one
    // of 12.8 pixels. The first angle is -90 degrees, so corner 0 is the tip pointing towards row
    // 0. A star reaches further to its tip than to its feet, so the centre is put at 53% of the
    // height, and the outline then runs from about 3.2 to 58.8 of the 64 rows.
    for (int i = 0; i < 10; ++i) {
        const float a = -1.5707963f + static_cast<float>(i) * 0.6283185f;
        const float r = (i % 2 == 0 ? 0.48f : 0.2f) * kSize;
        points[i] = {0.5f * kSize + r * std::cos(a), 0.53f * kSize + r * std::sin(a)};
    }
    auto inside = [&](float x, float y) {
        bool in = false;  // even-odd rule over the outline
        // j trails i by one and starts at 9, so the edge that closes the outline from the last
        // corner to the first is counted too.
        for (int i = 0, j = 9; i < 10; j = i++) {
            const glm::vec2 p = points[i], q = points[j];
            // Counts the edges crossed by a ray going right from the point. The first test passes
            // only when the edge's ends lie on different sides of y, so q.y - p.y is never zero in
            // the division after it.
            if ((p.y > y) != (q.y > y) && x < (q.x - p.x) * (y - p.y) / (q.y - p.y) + p.x) in = !in;
        }
        return in;
    };
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            int hits = 0;
            // Samples four points per pixel, at 0.25 and 0.75 in each direction, to smooth the
            // star's edges.
            for (int s = 0; s < 4; ++s)
                hits += inside(static_cast<float>(x) + 0.25f + 0.5f * static_cast<float>(s % 2),
                               static_cast<float>(y) + 0.25f + 0.5f * static_cast<float>(s / 2))
                            ? 1
                            : 0;
            std::uint8_t* px = &image->rgba[static_cast<std::size_t>((y * kSize + x) * 4)];
            // Colour is white even where the pixel is transparent, so filtering does not draw a
            // dark fringe around the star.
            px[0] = px[1] = px[2] = 255;
            // Coverage becomes alpha: 0, 1, 2, 3 or 4 hits give 0, 63, 127, 191 or 255.
            px[3] = static_cast<std::uint8_t>(hits * 255 / 4);
        }
    }
    return engine::Sprite::fromImage(image);
}

// A full-screen dimmed root holding a centred panel named "PopUp"; returns the root, panel in `panel`.
GameObject* popUpRoot(GameObject& canvas, const std::string& name, const glm::vec2& size, GameObject*& panel,
                      int focusPriority) {
    // The root spans the canvas, so the dimming covers the whole screen and not just the area
    // behind the panel.
    GameObject* root = ui::fill(canvas, name);
    ui::image(*root, kDim);
    // The panel's real name has the root's name in front, for example "RatePagePopUp", which keeps
    // panels on the shared canvas apart when searched by name.
    panel = ui::rect(*root, name + "PopUp", ui::kCenter, {0.0f, 0.0f}, size);
    ui::panel(*panel, kPopUpBlue, 26);
    // Callers fetch this scope again from the root to set the default and back buttons.
    root->addComponent<engine::FocusScope>()->setPriority(focusPriority);
    return root;
}

// Anchored to the panel's top edge with y pointing up, so y is negative: -30 puts the title 30
// below the edge.
engine::Text* title(GameObject& panel, const std::string& name, const std::string& text, float y) {
    GameObject* t = ui::rect(panel, name, ui::kTop, {0.0f, y}, {560.0f, 70.0f});
    engine::Text* label = ui::text(*t, text, 40.0f, ui::kYellow, HorizontalAlign::Center, VerticalAlign::Middle, true);
    label->setEffect(engine::TextEffect::Outline, {0.0f, 0.0f, 0.0f, 0.8f}, {2.0f, -2.0f});
    return label;
}

// Unlike title, y counts from the panel's middle, upwards. The box is 620 wide, which leaves 30 on
// each side of the narrowest panel here (680), and longer text wraps.
engine::Text* line(GameObject& panel, const std::string& name, const std::string& text, float y, float size = 30.0f,
                   const glm::vec4& color = ui::kWhite) {
    GameObject* t = ui::rect(panel, name, ui::kCenter, {0.0f, y}, {620.0f, 90.0f});
    engine::Text* label = ui::text(*t, text, size, color);
    label->setWordWrap(true);
    return label;
}

// A coin: a gold disc with a darker rim.
void coin(GameObject& parent, const std::string& name, const glm::vec2& position, float size) {
    GameObject* rim = ui::rect(parent, name, ui::kCenter, position, {size, size});
    ui::image(*rim, {0.80f, 0.55f, 0.08f, 1.0f}, engine::Sprite::circle());
    // The inset is a tenth of the size: a coin of 130 gets a rim of 13 and a face 104 wide.
    GameObject* face = ui::fill(*rim, name + "Face", glm::vec4(size * 0.1f));
    ui::image(*face, kGold, engine::Sprite::circle());
}

// Binds a click to a method of a page. The Ref is tested on each click, so the handler does
// nothing once the page is gone.
template <class T>
engine::Button::ClickHandler call(T* target, void (T::*fn)()) {
    engine::Ref<T> ref(target);
    return [ref, fn](GameObject&) {
        if (ref) (ref.get()->*fn)();
    };
}

void buildWelcomeGift(GameObject& canvas) {
    GameObject* panel = nullptr;
    GameObject* root = popUpRoot(canvas, "WelcomeGiftPage", {720.0f, 520.0f}, panel, 2);
    auto* page = root->addComponent<WelcomeGiftPage>();
    page->PopUp = panel;
    title(*panel, "GiftTitle", "WELCOME!", -30.0f);
    coin(*panel, "GiftCoin", {0.0f, 70.0f}, 130.0f);
    // The 500 is wording only: no amount is passed to the page here.
    page->Desc = line(*panel, "GiftDesc", "A gift of 500 coins to start your rampage!", -60.0f);
    engine::Button* claim = ui::button(*panel, "ClaimBtn", ui::kBottom, {0.0f, 40.0f}, {300.0f, 90.0f}, "CLAIM",
                                       ui::kGreen, call(page, &WelcomeGiftPage::claimBtnClick));
    page->ClaimBtn = claim;
    // CLAIM is focused at once, and no back button is set for this page.
    root->getComponent<engine::FocusScope>()->setDefaultButton(claim);
}

void buildRatePage(GameObject& canvas) {
    GameObject* panel = nullptr;
    GameObject* root = popUpRoot(canvas, "RatePage", {760.0f, 520.0f}, panel, 2);
    auto* page = root->addComponent<RatePage>();
    page->PopUp = panel;
    title(*panel, "RateTitle", "ENJOYING DINO STOMP?", -30.0f);
    page->Desc = line(*panel, "RateDesc", "Tap the stars to tell us how much.", 100.0f);
    // Drawn once and shared by the ten star images below.
    const engine::Sprite star = starSprite();
    engine::Ref<RatePage> ref(page);
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        // The button's own face is fully transparent and the empty label creates no text, so the
        // player sees just the star images while the whole 100 by 100 square takes the tap.
        // Centres run from -220 to 220 in steps of 110, leaving gaps of 10.
        engine::Button* b =
            ui::button(*panel, "Star" + n, ui::kCenter, {-220.0f + 110.0f * static_cast<float>(i), -10.0f},
                       {100.0f, 100.0f}, "", {0.0f, 0.0f, 0.0f, 0.0f}, [ref, i](GameObject&) {
                           // Stars are counted from 1, so the last one, i = 4, reports 5.
                           if (ref) ref->StarClick(i + 1);
                       });
        ui::image(*ui::fill(b->gameObject(), "StarEmpty" + n), kStarEmpty, star);
        // Created after the empty star and over the same area. FillStars is filled in loop order,
        // so entry i belongs to star i + 1.
        GameObject* fillStar = ui::fill(b->gameObject(), "FillStar" + n);
        ui::image(*fillStar, kGold, star);
        page->FillStars.emplace_back(fillStar);
        // Keyboard and gamepad focus starts on the fifth star.
        if (i == 4) root->getComponent<engine::FocusScope>()->setDefaultButton(b);
    }
    // RATE NOW and THANK YOU have the same place and size. The page receives their objects, not
    // the Button components, and can switch them as a whole.
    page->RateBtn = &ui::button(*panel, "RateBtn", ui::kBottom, {0.0f, 40.0f}, {340.0f, 90.0f}, "RATE NOW", ui::kGreen,
                                call(page, &RatePage::RateClick))
                         ->gameObject();
    page->ThankYouBtn = &ui::button(*panel, "ThankYouBtn", ui::kBottom, {0.0f, 40.0f}, {340.0f, 90.0f}, "THANK YOU",
                                    ui::kBlue, call(page, &RatePage::ThankYouClick))
                             ->gameObject();
    engine::Button* close = ui::button(*panel, "RateCloseBtn", ui::kTopRight, {-16.0f, -16.0f}, {70.0f, 70.0f}, "X",
                                       ui::kRed, call(page, &RatePage::Close));
    root->getComponent<engine::FocusScope>()->setBackButton(close);
}

void buildSharePage(GameObject& canvas) {
    GameObject* panel = nullptr;
    GameObject* root = popUpRoot(canvas, "SharePage", {720.0f, 460.0f}, panel, 2);
    auto* page = root->addComponent<SharePage>();
    page->PopUp = panel;
    title(*panel, "ShareTitle", "SHARE THE FUN", -30.0f);
    page->Desc = line(*panel, "ShareDesc", "Tell your friends about the rampage!", 30.0f);
    engine::Button* share = ui::button(*panel, "ShareBtn", ui::kBottom, {0.0f, 40.0f}, {300.0f, 90.0f}, "SHARE",
                                       ui::kBlue, call(page, &SharePage::ShareClick));
    engine::Button* close = ui::button(*panel, "ShareCloseBtn", ui::kTopRight, {-16.0f, -16.0f}, {70.0f, 70.0f}, "X",
                                       ui::kRed, call(page, &SharePage::Close));
    page->CloseBtn = &close->gameObject();
    // Confirm shares and back closes, so a player without a pointer can reach both.
    auto* scope = root->getComponent<engine::FocusScope>();
    scope->setDefaultButton(share);
    scope->setBackButton(close);
}

void buildMenuAdPage(GameObject& canvas) {
    GameObject* root = ui::fill(canvas, "MenuAdPage");
    ui::image(*root, kDim);
    auto* page = root->addComponent<MenuAdPage>();
    // The picture is itself a button and takes the place of the usual panel, so this page does not
    // use popUpRoot and adds its own dimming and focus scope. White leaves the picture's colours
    // untinted.
    engine::Button* picture = ui::button(*root, "MenuAdImg", ui::kCenter, {0.0f, 0.0f}, {860.0f, 540.0f}, "",
                                         ui::kWhite, call(page, &MenuAdPage::MenuAdClick));
    // This is the face that ui::button created, so a sprite set on MenuAdImg appears on the
    // clickable area itself.
    page->MenuAdImg = picture->gameObject().getComponent<engine::Image>();
    // The picture's corner is at (430, 270) from the centre. A 70 wide button centred at (400,
    // 240) reaches 435 and 275, so it overhangs the corner by 5.
    engine::Button* close = ui::button(*root, "MenuAdCloseBtn", ui::kCenter, {400.0f, 240.0f}, {70.0f, 70.0f}, "X",
                                       ui::kRed, call(page, &MenuAdPage::Close));
    page->CloseBtn = &close->gameObject();
    auto* scope = root->addComponent<engine::FocusScope>();
    scope->setPriority(2);
    scope->setBackButton(close);
}

void buildCoinsAdded(GameObject& canvas) {
    GameObject* panel = nullptr;
    // Focus priority 3 sets this page apart from the others on the shared canvas, which use 2.
    GameObject* root = popUpRoot(canvas, "CoinsAddedPopUp", {720.0f, 520.0f}, panel, 3);
    auto* page = root->addComponent<CoinsAddedPopUp>();
    page->PopUp = panel;
    title(*panel, "CoinsTitle", "COINS ADDED", -30.0f);
    // Desc and RewardTxt start empty, since their wording depends on the reward.
    page->Desc = line(*panel, "CoinsDesc", "", 90.0f);
    coin(*panel, "CoinsCoin", {0.0f, 0.0f}, 90.0f);
    page->RewardTxt = line(*panel, "RewardTxt", "", -80.0f, 34.0f, kGold);
    engine::Button* again = ui::button(*panel, "WatchAgainBtn", ui::kBottom, {0.0f, 36.0f}, {380.0f, 86.0f},
                                       "WATCH AGAIN", ui::kGreen, call(page, &CoinsAddedPopUp::WatchAgainClick));
    page->WatchAgainBtn = &again->gameObject();
    engine::Button* close = ui::button(*panel, "CoinsCloseBtn", ui::kTopRight, {-16.0f, -16.0f}, {70.0f, 70.0f}, "X",
                                       ui::kRed, call(page, &CoinsAddedPopUp::Close));
    page->CloseBtn = &close->gameObject();
    auto* scope = root->getComponent<engine::FocusScope>();
    scope->setDefaultButton(again);
    scope->setBackButton(close);
}

void buildSocialButtons(GameObject& canvas) {
    GameObject* panel = nullptr;
    GameObject* root = popUpRoot(canvas, "SocialBtnsController", {720.0f, 420.0f}, panel, 2);
    auto* page = root->addComponent<SocialBtnsController>();
    title(*panel, "SocialTitle", "FOLLOW US", -30.0f);
    static const char* kNames[] = {"Facebook", "YouTube", "Twitter", "Instagram"};
    static const glm::vec4 kColors[] = {{0.23f, 0.35f, 0.60f, 1.0f},
                                        {0.80f, 0.12f, 0.12f, 1.0f},
                                        {0.11f, 0.63f, 0.95f, 1.0f},
                                        {0.76f, 0.21f, 0.55f, 1.0f}};
    engine::Ref<SocialBtnsController> ref(page);
    // One index ties everything together: name, colour, coin text, button and the number passed to
    // ButtonClick. Reordering the names without the page's own handling would send a tap to the
    // wrong network. The buttons are created at the panel's centre and handed over through
    // Buttons.
    for (int i = 0; i < 4; ++i) {
        engine::Button* b = ui::button(*panel, std::string("Social") + kNames[i], ui::kCenter, {0.0f, 0.0f},
                                       {420.0f, 100.0f}, std::string(kNames[i]), kColors[i], [ref, i](GameObject&) {
                                           if (ref) ref->ButtonClick(i);
                                       });
        GameObject* amount = ui::rect(b->gameObject(), std::string("SocialCoins") + kNames[i], ui::kRight,
                                      {-20.0f, 0.0f}, {110.0f, 60.0f});
        // The 50 is a starting text that the page can replace through CoinTexts.
        page->CoinTexts[static_cast<std::size_t>(i)] = ui::text(*amount, "50", 30.0f, kGold);
        page->Buttons[static_cast<std::size_t>(i)] = &b->gameObject();
    }
    engine::Button* close = ui::button(*panel, "SocialCloseBtn", ui::kTopRight, {-16.0f, -16.0f}, {70.0f, 70.0f}, "X",
                                       ui::kRed, call(page, &SocialBtnsController::Close));
    root->getComponent<engine::FocusScope>()->setBackButton(close);
}

// A strip along the bottom edge, with no dimming and no focus scope, so the screen behind it stays
// in use.
void buildMoreGames(GameObject& canvas) {
    GameObject* root = ui::rect(canvas, "LCMoreGames", ui::kBottom, {0.0f, 20.0f}, {1000.0f, 190.0f});
    ui::panel(*root, ui::kPanel, 20);
    auto* strip = root->addComponent<LCMoreGames>();
    GameObject* label = ui::rect(*root, "MoreGamesLabel", ui::kTop, {0.0f, -6.0f}, {400.0f, 40.0f});
    ui::text(*label, "MORE GAMES", 26.0f, ui::kYellow, HorizontalAlign::Center, VerticalAlign::Middle, true);
    // An empty container for the tiles. It covers 14 to 144 of the strip's 190 height and the
    // label starts right at 144, so taller tiles would run into the label.
    strip->Strip = ui::rect(*root, "MoreGamesTiles", ui::kBottom, {0.0f, 14.0f}, {980.0f, 130.0f});
}

GameObject* buildLoading(GameObject& canvas) {
    GameObject* root = ui::fill(canvas, "StartupLoading");
    ui::image(*root, ui::kWhite,
              engine::Sprite::verticalGradient({0.16f, 0.30f, 0.22f, 1.0f}, {0.05f, 0.08f, 0.12f, 1.0f}));
    GameObject* t = ui::rect(*root, "StartupTitle", ui::kCenter, {0.0f, 90.0f}, {900.0f, 110.0f});
    ui::text(*t, "DINO STOMP", 90.0f, ui::kYellow, HorizontalAlign::Center, VerticalAlign::Middle, true)
        ->setEffect(engine::TextEffect::Outline, {0.0f, 0.0f, 0.0f, 0.8f}, {3.0f, -3.0f});
    GameObject* l = ui::rect(*root, "StartupLoadingText", ui::kBottom, {0.0f, 120.0f}, {700.0f, 44.0f});
    ui::text(*l, "Loading...", 30.0f, ui::kWhite);
    // Built hidden; the returned object is how the caller shows it.
    root->setActive(false);
    return root;
}

void buildExit(GameObject& canvas) {
    GameObject* panel = nullptr;
    GameObject* root = popUpRoot(canvas, "ExitInNoNet", {680.0f, 400.0f}, panel, 5);
    // The component sits on the canvas and not on the dialog's root, so hiding the dialog does not
    // switch off the code that has to open it again.
    auto* exit = canvas.addComponent<ExitPopUp>();
    exit->ExitInNoNet = root;
    exit->PopUp = panel;
    title(*panel, "ExitTitle", "LEAVING ALREADY?", -30.0f);
    line(*panel, "ExitDesc", "Do you really want to quit the game?", 20.0f);
    engine::Button* yes = ui::button(*panel, "YesBtn", ui::kBottom, {-150.0f, 40.0f}, {240.0f, 86.0f}, "YES", ui::kRed,
                                     call(exit, &ExitPopUp::YesClick));
    engine::Button* no = ui::button(*panel, "NoBtn", ui::kBottom, {150.0f, 40.0f}, {240.0f, 86.0f}, "NO", ui::kGreen,
                                    call(exit, &ExitPopUp::NoClick));
    exit->YesBtn = &yes->gameObject();
    exit->NoBtn = &no->gameObject();
    auto* scope = root->getComponent<engine::FocusScope>();
    // Both the focused button and back mean NO, so a stray confirm or back press does not quit the
    // game.
    scope->setDefaultButton(no);
    scope->setBackButton(no);

    // The exit view offered instead when the configuration names an exit page.
    GameObject* viewPanel = nullptr;
    // Shares the exit canvas and priority 5 with the dialog above, but belongs to a different
    // component, WebViewController.
    GameObject* view = popUpRoot(canvas, "ExitView", {760.0f, 440.0f}, viewPanel, 5);
    auto* web = canvas.addComponent<WebViewController>();
    web->ExitView = view;
    web->PopUp = viewPanel;
    title(*viewPanel, "ExitViewTitle", "BEFORE YOU GO...", -30.0f);
    line(*viewPanel, "ExitViewDesc", "There is more to stomp on our page:", 70.0f);
    // Empty until the page address is known, and set smaller than the other lines because
    // addresses can be long.
    web->LinkText = line(*viewPanel, "ExitViewLink", "", 10.0f, 24.0f, ui::kYellow);
    ui::button(*viewPanel, "ExitViewOpenBtn", ui::kBottom, {-230.0f, 40.0f}, {210.0f, 86.0f}, "VISIT", ui::kBlue,
               call(web, &WebViewController::OpenExitLinkClick));
    ui::button(*viewPanel, "ExitViewQuitBtn", ui::kBottom, {0.0f, 40.0f}, {210.0f, 86.0f}, "QUIT", ui::kRed,
               call(web, &WebViewController::QuitClick));
    // The three buttons are 210 wide and centred at -230, 0 and 230, which leaves gaps of 20.
    engine::Button* stay = ui::button(*viewPanel, "ExitViewStayBtn", ui::kBottom, {230.0f, 40.0f}, {210.0f, 86.0f},
                                      "STAY", ui::kGreen, call(web, &WebViewController::StayClick));
    auto* viewScope = view->getComponent<engine::FocusScope>();
    // As with NO above, the choice that keeps the game running gets both the focus and back.
    viewScope->setDefaultButton(stay);
    viewScope->setBackButton(stay);
}

void buildToast(GameObject& canvas) {
    // The component lives on the canvas, next to its panel, so it keeps running while the panel is
    // hidden. There is no focus scope: a toast is a notice and must not take the focus from the
    // page below.
    auto* toast = canvas.addComponent<ToastWidget>();
    GameObject* panel = ui::rect(canvas, "ToastPanel", ui::kBottom, {0.0f, 120.0f}, {760.0f, 70.0f});
    ui::panel(*panel, {0.05f, 0.05f, 0.07f, 0.8f}, 30);
    GameObject* text = ui::fill(*panel, "ToastText", {24.0f, 0.0f, 24.0f, 0.0f});
    toast->Message = ui::text(*text, "", 28.0f, ui::kWhite);
    toast->Panel = panel;
}

// Canvases are root objects, so each needs its own PersistAcrossScenes; the pages below a canvas
// are kept along with it.
GameObject* keptCanvas(const std::string& name, int order) {
    GameObject* canvas = ui::canvas(name, order);
    canvas->addComponent<PersistAcrossScenes>();
    return canvas;
}

}  // namespace

// Builds a complete new set on each call, so call it once per run. loading is the one field filled
// in here; the other pages are reached through their components.
StartupPopUps buildStartupPopUps() {
    StartupPopUps out;
    GameObject* popUps = keptCanvas("AdPopUpsCanvas", kPopUpCanvasOrder);
    out.loading = buildLoading(*popUps);
    buildMoreGames(*popUps);
    buildMenuAdPage(*popUps);
    buildSocialButtons(*popUps);
    buildRatePage(*popUps);
    buildSharePage(*popUps);
    buildWelcomeGift(*popUps);
    buildCoinsAdded(*popUps);
    buildExit(*keptCanvas("ExitCanvas", kExitCanvasOrder));
    buildToast(*keptCanvas("ToastCanvas", kToastCanvasOrder));
    return out;
}

}  // namespace content
