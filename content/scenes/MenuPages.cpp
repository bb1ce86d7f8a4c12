/*
 * Builds the menu's pages and pop-ups as object trees under one canvas and wires them to the
 * components that run them. A builder creates a full-size root, fills it with children and stores
 * pointers to those children in the page's components and in the shared MenuScript; the main page
 * is left active, the others start hidden. Buttons made by menuButton end in one MenuScript
 * handler, while the rest call a component or a small lambda directly. Creation order matters,
 * since later siblings draw over earlier ones. levelPicture stands apart: it paints a level's
 * picture from its number and theme.
 */
#include "content/scenes/MenuPages.h"

#include "content/UiBuild.h"
#include "content/dinos/DinoModels.h"
#include "engine/core/Transform.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/ScrollStrip.h"
#include "game/frontend/ButtonHighLightScript.h"
#include "game/frontend/LevelScroll.h"
#include "game/frontend/LevelSelectionHandler.h"
#include "game/frontend/LevelSelectionPage.h"
#include "game/frontend/MenuAds.h"
#include "game/frontend/MenuScript.h"
#include "game/frontend/Menupage.h"
#include "game/frontend/Sound_RS.h"
#include "game/frontend/UpgardePage.h"
#include "game/frontend/Upgrade_Scroll.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace content::menu {
namespace {

using engine::GameObject;
using engine::HorizontalAlign;
using engine::VerticalAlign;

const glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.62f};
const glm::vec4 kGold{1.0f, 0.80f, 0.20f, 1.0f};
const glm::vec4 kPageBlue{0.09f, 0.16f, 0.27f, 0.92f};
const glm::vec4 kRowTint{1.0f, 1.0f, 1.0f, 0.10f};
const glm::vec4 kLockedTint{0.35f, 0.35f, 0.40f, 1.0f};

// Level strip: card size and spacing (reference px).
constexpr float kCardW = 200.0f;
constexpr float kCardH = 150.0f;
// Cards are 200 wide, so a step of 215 leaves a gap of 15 between neighbours.
constexpr float kCardStep = 215.0f;
// Roster list: card height and spacing, viewport height (reference px).
constexpr float kRosterStep = 64.0f;
// At 64 per row, 520 shows a little over eight dinosaurs at once; the rest are reached by
// dragging.
constexpr float kRosterView = 520.0f;

// A button bound to the menu's one handler.
engine::Button* menuButton(GameObject& parent, const std::string& name, const glm::vec2& anchor,
                           const glm::vec2& position, const glm::vec2& size, const std::string& label,
                           const glm::vec4& color, MenuScript& menu) {
    // The lambda outlives this call, so it keeps a Ref and tests it on each press. It passes on
    // the pressed object, which is all the shared handler receives to tell one button from
    // another.
    engine::Ref<MenuScript> ref(&menu);
    return ui::button(parent, name, anchor, position, size, label, color, [ref](GameObject& o) {
        if (ref) ref->BUttonClick(o);
    });
}

// The coin balance panel at the top right; its text object is named "coinns".
GameObject* coinPanel(GameObject& page, MenuScript& menu, engine::Text** textOut = nullptr) {
    GameObject* panel = ui::rect(page, "CoinPanel", ui::kTopRight, {-30.0f, -24.0f}, {250.0f, 58.0f});
    ui::panel(*panel, ui::kPanel, 24);
    GameObject* icon = ui::rect(*panel, "CoinIcon", ui::kLeft, {10.0f, 0.0f}, {40.0f, 40.0f});
    ui::image(*icon, kGold, engine::Sprite::circle(64));
    GameObject* mark = ui::fill(*icon, "CoinMark", {10.0f, 10.0f, 10.0f, 10.0f});
    ui::image(*mark, glm::vec4(0.85f, 0.60f, 0.10f, 1.0f), engine::Sprite::ring(64, 10));
    // The left inset of 60 clears the icon, which spans 10 to 50; the number is right-aligned
    // against the inset of 16 on the other side.
    GameObject* label = ui::fill(*panel, "coinns", {60.0f, 0.0f, 16.0f, 0.0f});
    engine::Text* t = ui::text(*label, "0", 32.0f, ui::kYellow, HorizontalAlign::Right, VerticalAlign::Middle, true);
    // Each call adds one more text to the menu's list, so the balance on every page built with
    // this panel can be updated together. Building the same page twice would add a second entry.
    menu.Text_TotalCoins.emplace_back(t);
    if (textOut) *textOut = t;
    return panel;
}

// The pages share this one object name, so the name alone does not tell the handler which page is
// being left. The object is returned instead of the button because focusOn and the entry lists
// take objects.
GameObject* backButton(GameObject& page, MenuScript& menu) {
    return &menuButton(page, "Back_btn", ui::kTopLeft, {30.0f, -24.0f}, {150.0f, 62.0f}, "< BACK", ui::kBlue, menu)
                ->gameObject();
}

// Keyboard and gamepad on a page: `first` focused when it opens, Escape / pad B on `back` (the
// page's Back button), or left to whoever else listens when there is none (the main menu).
engine::FocusScope* focusOn(GameObject& page, engine::Button* first, GameObject* back, int priority = 0) {
    // Pages keep priority 0 and the pop-ups in this file pass 1, so an open pop-up ranks above the
    // page beneath it. `back` must carry a Button when it is given, as it is looked up here.
    auto* scope = page.addComponent<engine::FocusScope>();
    scope->setDefaultButton(first);
    if (back) scope->setBackButton(back->getComponent<engine::Button>());
    scope->setPriority(priority);
    return scope;
}

GameObject* title(GameObject& page, const std::string& name, const std::string& text, float size, float y) {
    // The box is 1.3 times the font size, leaving room for the outline. The main title of size 104
    // gets 135.2, so from -40 it ends near -175, just above the tagline at -178.
    GameObject* o = ui::rect(page, name, ui::kTop, {0.0f, y}, {1000.0f, size * 1.3f});
    ui::text(*o, text, size, ui::kYellow, HorizontalAlign::Center, VerticalAlign::Middle, true)
        ->setEffect(engine::TextEffect::Outline, {0.0f, 0.0f, 0.0f, 0.85f}, {3.0f, -3.0f});
    return o;
}

// A simple pixel painter for the level pictures (x right, y down).
class Picture {
public:
    // The buffer holds four bytes per pixel and starts as opaque white, so a pixel that no shape
    // covers stays white.
    Picture(int w, int h) : m_image(std::make_shared<engine::SpriteImage>()) {
        m_image->width = w;
        m_image->height = h;
        m_image->rgba.assign(static_cast<std::size_t>(w * h * 4), 255);
    }
    // The right and lower bounds are exclusive, so rect(0, 0, 2, 3) paints 2 by 3 pixels. Clamping
    // to the image lets callers pass shapes that hang over an edge; a rectangle wholly outside
    // paints nothing.
    void rect(int x0, int y0, int x1, int y1, const glm::vec3& c) {
        for (int y = std::max(0, y0); y < std::min(m_image->height, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(m_image->width, x1); ++x) put(x, y, c);
        }
    }
    // Tests the centre of each pixel, hence the 0.5, against the radius. The loops cover the whole
    // image, so a disc may lie partly outside it, at the cost of 16,000 tests per disc on a 160 by
    // 100 picture.
    void disc(float cx, float cy, float r, const glm::vec3& c) {
        for (int y = 0; y < m_image->height; ++y) {
            for (int x = 0; x < m_image->width; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
                if (dx * dx + dy * dy <= r * r) put(x, y, c);
            }
        }
    }
    // Paints one row at a time, with the first row exactly `top` and the last exactly `bottom`:
    // for 70 rows, t is y / 69. The max keeps a single-row sky from dividing by zero.
    void sky(const glm::vec3& top, const glm::vec3& bottom, int untilY) {
        for (int y = 0; y < untilY; ++y) {
            const float t = static_cast<float>(y) / static_cast<float>(std::max(1, untilY - 1));
            rect(0, y, m_image->width, y + 1, top + (bottom - top) * t);
        }
    }
    // Hands on the shared pointer, so the pixels can outlive the Picture, which is a local
    // variable in levelPicture.
    engine::Sprite sprite() const { return engine::Sprite::fromImage(m_image); }
    int width() const { return m_image->width; }
    int height() const { return m_image->height; }

private:
    // There is no bounds check here: rect and disc must pass only coordinates inside the image.
    // Writing replaces the old colour without blending, so whatever is painted later covers what
    // was there.
    void put(int x, int y, const glm::vec3& c) {
        std::uint8_t* p = &m_image->rgba[static_cast<std::size_t>((y * m_image->width + x) * 4)];
        // Channels are clamped before rounding, so a colour outside 0 to 1 cannot wrap around in
        // the byte; 0.5 becomes 128.
        for (int k = 0; k < 3; ++k)
            p[k] = static_cast<std::uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f));
        p[3] = 255;
    }
    std::shared_ptr<engine::SpriteImage> m_image;
};

// A small repeatable pseudo-random sequence (the same level always gets the same picture).
struct Dice {
    // Unsigned arithmetic wraps on overflow by definition, and the sequence relies on that.
    unsigned state;
    float next() {
        state = state * 1664525u + 1013904223u;
        // Takes the 16 bits above the lowest eight and scales them to 0 to 1, with both ends
        // possible. Code that turns the result into an index must therefore allow for exactly 1.
        return static_cast<float>((state >> 8) & 0xFFFF) / 65535.0f;
    }
};

}  // namespace

// Paints from back to front, sky, sun, ground, then trees or buildings, because each shape
// overwrites the ones before it. The result depends only on the two arguments; no image file is
// read.
engine::Sprite levelPicture(int level, bool forest) {
    Picture p(160, 100);
    // The theme shifts the seed, so the same level number gets a different sequence in each theme:
    // level 3 starts from 23757 in the city and 23788 in the forest.
    Dice dice{static_cast<unsigned>(level * 7919 + (forest ? 31 : 0))};
    // Levels 1 to 5 give 0, 0.25, 0.5, 0.75 and 1, and level 6 starts again at 0. Levels count
    // from 1; a level of 0 would give -0.25.
    const float dusk = static_cast<float>((level - 1) % 5) / 4.0f;  // later levels in a set: later in the day
    const glm::vec3 skyTop = glm::mix(glm::vec3(0.30f, 0.55f, 0.90f), glm::vec3(0.45f, 0.25f, 0.50f), dusk);
    const glm::vec3 skyLow = glm::mix(glm::vec3(0.75f, 0.88f, 1.00f), glm::vec3(1.00f, 0.60f, 0.35f), dusk);
    p.sky(skyTop, skyLow, 70);
    // As dusk grows the sun moves left and sinks, from (128, 22) to (108, 42), which still leaves
    // it wholly within the 70 rows of sky.
    p.disc(128.0f - 20.0f * dusk, 22.0f + 20.0f * dusk, 9.0f, glm::vec3(1.0f, 0.93f, 0.55f));
    if (forest) {
        p.rect(0, 70, 160, 100, glm::vec3(0.28f, 0.55f, 0.22f));
        p.rect(0, 84, 160, 90, glm::vec3(0.30f, 0.55f, 0.85f));  // the river
        for (int i = 0; i < 9; ++i) {
            // Trees stand 18 apart with up to 6 of random shift, so they never change order and
            // the last one, at 152 to 158, keeps its trunk in the picture.
            const float x = 8.0f + 18.0f * static_cast<float>(i) + dice.next() * 6.0f;
            const float h = 24.0f + dice.next() * 18.0f;
            p.rect(static_cast<int>(x) - 2, static_cast<int>(74.0f - h * 0.3f), static_cast<int>(x) + 2, 76,
                   glm::vec3(0.40f, 0.26f, 0.14f));
            p.disc(x, 74.0f - h * 0.6f, 7.0f + dice.next() * 4.0f,
                   glm::mix(glm::vec3(0.10f, 0.40f, 0.14f), glm::vec3(0.22f, 0.58f, 0.20f), dice.next()));
        }
    } else {
        p.rect(0, 78, 160, 100, glm::vec3(0.30f, 0.32f, 0.36f));
        p.rect(0, 86, 160, 88, glm::vec3(0.95f, 0.85f, 0.30f));  // the road's line
        int x = 0;
        // Each building is at least 12 wide, so the loop ends after at most 14 of them. The last
        // one may run past the right edge, where rect cuts it off.
        while (x < 160) {
            const int w = 12 + static_cast<int>(dice.next() * 16.0f);
            // The possible height grows with the level: level 1 gives 18 to 46, level 20 up to 84.
            // Anything above 78 passes the top of the picture and is clipped.
            const int h = 18 + static_cast<int>(dice.next() * (26.0f + 2.0f * static_cast<float>(level)));
            const glm::vec3 wall =
                glm::mix(glm::vec3(0.45f, 0.47f, 0.55f), glm::vec3(0.75f, 0.62f, 0.50f), dice.next());
            // The wall stops one pixel short of the building's width, which leaves a thin strip of
            // sky between neighbours. At full dusk the colour drops to 65 percent.
            p.rect(x, 78 - h, x + w - 1, 78, wall * (1.0f - 0.35f * dusk));
            // Window rows start 4 below the roof and repeat every 7. The lowest may start at 73
            // and is 3 high, so it still ends above the ground at 78.
            for (int wy = 78 - h + 4; wy < 74; wy += 7) {
                for (int wx = x + 3; wx < x + w - 4; wx += 5) {
                    // Windows light up only above 0.5, which means the last two levels of each set
                    // of five; the third, at exactly 0.5, still has daylight windows.
                    p.rect(wx, wy, wx + 2, wy + 3,
                           dusk > 0.5f ? glm::vec3(1.0f, 0.9f, 0.5f) : glm::vec3(0.6f, 0.8f, 0.95f));
                }
            }
            x += w;
        }
    }
    return p.sprite();
}

// Builds the only page here that starts active. The lists in view->entry group its parts by the
// direction they enter from, so a new part has to be added to one of them to take part in the
// entrance.
GameObject* buildMainPage(GameObject& canvas, MenuScript& menu) {
    GameObject* page = ui::fill(canvas, "MainMenu");
    auto* view = page->addComponent<Menupage>();
    view->entry.movefrom_obj.emplace_back(title(*page, "MenuTitle", "DINO STOMP", 104.0f, -40.0f));
    GameObject* tagline = ui::rect(*page, "MenuTagline", ui::kTop, {0.0f, -178.0f}, {900.0f, 44.0f});
    ui::text(*tagline, "Smash the city. Beat the rivals.", 30.0f, ui::kWhite);
    view->entry.movefrom_obj.emplace_back(tagline);

    engine::Button* play =
        menuButton(*page, "MenuPlay", ui::kCenter, {0.0f, 20.0f}, {380.0f, 116.0f}, "PLAY", ui::kOrange, menu);
    play->gameObject().addComponent<ButtonHighLightScript>();
    // PLAY slides in (a growing button cannot take the keyboard focus until it has a size).
    view->entry.movefrom_obj.emplace_back(&play->gameObject());

    // Theme and mode: two pairs of choices; the chosen one of each pair shows bright.
    GameObject* choices = ui::rect(*page, "ChoicePanel", ui::kBottom, {0.0f, 120.0f}, {820.0f, 190.0f});
    ui::panel(*choices, ui::kPanel, 24);
    // Makes one labelled pair of buttons and writes them to the two references, which are members
    // of the menu. Both start in the same green; nothing here marks the chosen one.
    const auto row = [&](const char* label, float y, const char* a, const char* aText, const char* b, const char* bText,
                         engine::Ref<engine::Button>& aOut, engine::Ref<engine::Button>& bOut) {
        GameObject* l = ui::rect(*choices, std::string(label) + "_Label", ui::kTopLeft, {30.0f, y}, {170.0f, 70.0f});
        ui::text(*l, label, 30.0f, ui::kWhite, HorizontalAlign::Left, VerticalAlign::Middle, true);
        aOut = menuButton(*choices, a, ui::kTopLeft, {220.0f, y}, {270.0f, 70.0f}, aText, ui::kGreen, menu);
        bOut = menuButton(*choices, b, ui::kTopLeft, {510.0f, y}, {270.0f, 70.0f}, bText, ui::kGreen, menu);
    };
    // The rows are 70 high, so offsets of -18 and -102 leave 14 between them and 18 below the
    // second one in the panel of 190.
    row("THEME", -18.0f, "ThemeCity", "CITY", "ThemeForest", "FOREST", menu.ThemeCity_btn, menu.ThemeForest_btn);
    row("MODE", -102.0f, "ModeMissions", "MISSIONS", "ModeArcade", "ARCADE", menu.ModeMissions_btn,
        menu.ModeArcade_btn);
    view->entry.fromDown_obj.emplace_back(choices);

    GameObject* settings =
        &menuButton(*page, "set_btn", ui::kBottomRight, {-30.0f, 30.0f}, {220.0f, 74.0f}, "SETTINGS", ui::kBlue, menu)
             ->gameObject();
    view->entry.fromRight_obj.emplace_back(settings);
    engine::Text* coins = nullptr;
    view->entry.fromRight_obj.emplace_back(coinPanel(*page, menu, &coins));
    view->CoinsTxt = coins;

    // The services' buttons need the advertisement manager (start-up scene); without it they are
    // left out rather than shown doing nothing.
    if (menuads::available()) {
        engine::Ref<MenuScript> ref(&menu);
        // The click lambda copies `ref` and `op`, since both are gone by the time a button is
        // pressed. Passing a member function pointer lets one helper serve all three operations.
        const auto service = [&](const char* name, float y, const char* label, void (MenuScript::*op)()) {
            engine::Button* b = ui::button(*page, name, ui::kLeft, {30.0f, y}, {290.0f, 60.0f}, label, ui::kBlue,
                                           [ref, op](GameObject&) {
                                               if (ref) (ref.get()->*op)();
                                           });
            view->entry.fromLeft_obj.emplace_back(&b->gameObject());
        };
        service("LB_btn", 70.0f, "LEADERBOARD", &MenuScript::Call_LB);
        service("Ach_btn", 0.0f, "ACHIEVEMENTS", &MenuScript::Call_Ach);
        service("MG_btn", -70.0f, "MORE GAMES", &MenuScript::Call_MG);
        engine::Button* rate = ui::button(*page, "RateBtn", ui::kTopLeft, {30.0f, -24.0f}, {150.0f, 62.0f}, "RATE",
                                          ui::kGreen, [](GameObject&) { menuads::ShowRate(); });
        // Set only inside this branch, so code that uses rateBtn has to cope with it being unset.
        view->rateBtn = &rate->gameObject();
        view->entry.fromLeft_obj.emplace_back(&rate->gameObject());
    }
    // No back action: Escape / pad B on the main menu is left to the exit question.
    focusOn(*page, play, nullptr);
    return page;
}

// The dim layer covers the full page but is 62 percent opaque, so whatever is active behind the
// settings shows through.
GameObject* buildSettingsPage(GameObject& canvas, MenuScript& menu) {
    GameObject* page = ui::fill(canvas, "Settings");
    page->setActive(false);
    ui::image(*page, kDim);
    GameObject* panel = ui::rect(*page, "SettingsPanel", ui::kCenter, {0.0f, 0.0f}, {620.0f, 400.0f});
    ui::panel(*panel, kPageBlue, 28);
    GameObject* head = ui::rect(*panel, "SettingsTitle", ui::kTop, {0.0f, -24.0f}, {560.0f, 80.0f});
    ui::text(*head, "SETTINGS", 56.0f, ui::kYellow, HorizontalAlign::Center, VerticalAlign::Middle, true);
    auto* toggle = panel->addComponent<Sound_RS>();
    engine::Ref<Sound_RS> ref(toggle);
    engine::Button* sound = ui::button(*panel, "SoundBtn", ui::kCenter, {0.0f, -20.0f}, {360.0f, 96.0f}, "Sound on",
                                       ui::kOrange, [ref](GameObject&) {
                                           if (ref) ref->BtnClick();
                                       });
    // Relies on ui::button placing its label as the first child. An icon inserted before the label
    // would leave the toggle without its text.
    toggle->mytxt = sound->gameObject().child(0)->getComponent<engine::Text>();
    GameObject* hint = ui::rect(*panel, "SettingsHint", ui::kBottom, {0.0f, 30.0f}, {560.0f, 40.0f});
    ui::text(*hint, "Sound is on again each time the game starts.", 22.0f, glm::vec4(0.8f, 0.85f, 0.95f, 1.0f));
    // The Back button is created as an argument of this call. It hangs on the page and not on the
    // panel, so it sits in the screen's corner as on the other pages.
    focusOn(*page, sound, backButton(*page, menu));
    return page;
}

// Builds the shop page: the stand with its arrows, price, select and buy buttons, the scrolling
// roster, and the offer on top. The entry lists are filled near the end, once the objects they
// name exist.
GameObject* buildDinoPage(GameObject& canvas, MenuScript& menu) {
    GameObject* page = ui::fill(canvas, "DinoPage");
    page->setActive(false);
    auto* shop = page->addComponent<UpgardePage>();
    shop->entry.movefrom_obj.emplace_back(title(*page, "DinoTitle", "CHOOSE YOUR DINOSAUR", 46.0f, -30.0f));

    // This rectangle draws nothing; only its UiRect is handed to the page. It is centred on x =
    // 60, to the right of the roster, and the arrows at -290 and 410 lie 350 to either side of
    // that centre.
    GameObject* stand = ui::rect(*page, "StandArea", ui::kCenter, {60.0f, 30.0f}, {600.0f, 480.0f});
    shop->StandArea = stand->getComponent<engine::UiRect>();

    engine::Button* prev =
        menuButton(*page, "PrevDino", ui::kCenter, {-290.0f, 40.0f}, {96.0f, 96.0f}, "<", ui::kBlue, menu);
    engine::Button* next =
        menuButton(*page, "NextDino", ui::kCenter, {410.0f, 40.0f}, {96.0f, 96.0f}, ">", ui::kBlue, menu);

    // The name and the price (the price shows only while the dinosaur is locked).
    GameObject* namePanel = ui::rect(*page, "DinoNamePanel", ui::kBottom, {60.0f, 196.0f}, {460.0f, 66.0f});
    ui::panel(*namePanel, ui::kPanel, 22);
    GameObject* name = ui::fill(*namePanel, "DinoName");
    shop->DinoName_txt = ui::text(*name, "", 40.0f, ui::kWhite, HorizontalAlign::Center, VerticalAlign::Middle, true);

    engine::Button* price =
        ui::button(*page, "DinoPrice", ui::kBottom, {60.0f, 128.0f}, {300.0f, 58.0f}, "", kLockedTint);
    // This button serves as a price tag: it has no click action and cannot be pressed. The white
    // disabled colour replaces the default one so that it does not look greyed out.
    price->setInteractable(false);
    price->disabledColor = glm::vec4(1.0f);
    GameObject* lock = ui::rect(price->gameObject(), "PriceCoin", ui::kLeft, {14.0f, 0.0f}, {38.0f, 38.0f});
    ui::image(*lock, kGold, engine::Sprite::circle(64));
    GameObject* priceText = ui::fill(price->gameObject(), "PriceText", {60.0f, 0.0f, 16.0f, 0.0f});
    shop->DinoPrice_txt =
        ui::text(*priceText, "0", 34.0f, ui::kYellow, HorizontalAlign::Center, VerticalAlign::Middle, true);

    // SELECT and BUY occupy the same rectangle, so only one of them should be active at a time.
    engine::Button* select =
        menuButton(*page, "DinoPlay", ui::kBottom, {60.0f, 36.0f}, {330.0f, 84.0f}, "SELECT", ui::kGreen, menu);
    engine::Button* buy =
        menuButton(*page, "DinoBuy", ui::kBottom, {60.0f, 36.0f}, {330.0f, 84.0f}, "BUY", ui::kOrange, menu);
    // Position is what identifies the entries of this list: price is 2, select 3 and buy 4.
    // Inserting a button in the middle would shift the ones after it.
    shop->ClickButtons = {prev, next, price, select, buy};

    // The roster: every dinosaur by name, dragged up and down; a press shows that dinosaur.
    GameObject* roster = ui::rect(*page, "Roster", ui::kLeft, {24.0f, -10.0f}, {250.0f, kRosterView + 20.0f});
    ui::panel(*roster, ui::kPanel, 20);
    GameObject* view = ui::rect(*roster, "RosterView", ui::kTopLeft, {10.0f, -10.0f}, {210.0f, kRosterView});
    // The height allows for 15 rows, 15 * 64 = 960, and the same 15 appears in Maxlimit below.
    // Both have to follow a change in UpgardePage::kDinos.
    GameObject* list = ui::rect(*view, "RosterList", ui::kTopLeft, {0.0f, 0.0f}, {210.0f, kRosterStep * 15.0f});
    engine::Ref<UpgardePage> shopRef(shop);
    for (int i = 0; i < UpgardePage::kDinos; ++i) {
        // Rows are 56 high in steps of 64. The lambda copies `i`, and this index from 0 is the
        // same one used for the prices and names filled in below.
        ui::button(*list, "Roster_" + std::to_string(i), ui::kTopLeft, {0.0f, -kRosterStep * static_cast<float>(i)},
                   {210.0f, kRosterStep - 8.0f}, content::dinoName(i), glm::vec4(0.20f, 0.32f, 0.50f, 1.0f),
                   [shopRef, i](GameObject&) {
                       if (shopRef) shopRef->ShowDino(i);
                   });
    }
    GameObject* track = ui::rect(*roster, "RosterTrack", ui::kTopRight, {-8.0f, -14.0f}, {10.0f, kRosterView - 8.0f});
    ui::panel(*track, kRowTint, 4);
    GameObject* knob = ui::rect(*track, "RosterKnob", ui::kTop, {0.0f, 0.0f}, {10.0f, 120.0f});
    ui::panel(*knob, ui::kOrange, 4);
    auto* scroll = page->addComponent<Upgrade_Scroll>();
    scroll->DragableObj = list;
    scroll->ScrollerObj = knob;
    scroll->Minlimit = 0.0f;
    // The list can travel by its height less the visible part: 960 - 520 = 440. At that offset the
    // last row rests at the bottom of the view.
    scroll->Maxlimit = kRosterStep * 15.0f - kRosterView;
    scroll->KnobTop = 0.0f;
    // The knob's travel is the track height less its own: 512 - 120 = 392, negative because y
    // points up. The 120 must match the knob's size above.
    scroll->KnobBottom = -(kRosterView - 8.0f - 120.0f);
    // Uses the fixed viewport and not the list, which moves as it is dragged.
    scroll->TouchTexture = view->getComponent<engine::UiRect>();
    // Read while the page is being built, so menu.Cam_Upgrade has to be set before this function
    // is called.
    scroll->Camera_DR = menu.Cam_Upgrade;

    engine::Text* coins = nullptr;
    GameObject* coinBox = coinPanel(*page, menu, &coins);
    shop->CoinsTxt = coins;
    GameObject* back = backButton(*page, menu);

    // The flamer offer (last, so it draws over the whole page).
    GameObject* offer = ui::fill(*page, "FlamerOffer");
    offer->setActive(false);
    ui::image(*offer, kDim);
    GameObject* box = ui::rect(*offer, "FlamerPanel", ui::kCenter, {0.0f, 0.0f}, {640.0f, 380.0f});
    ui::panel(*box, kPageBlue, 28);
    GameObject* head = ui::rect(*box, "FlamerTitle", ui::kTop, {0.0f, -22.0f}, {600.0f, 74.0f});
    ui::text(*head, "FREE FLAMER!", 52.0f, ui::kOrange, HorizontalAlign::Center, VerticalAlign::Middle, true);
    GameObject* body = ui::rect(*box, "FlamerText", ui::kCenter, {0.0f, 20.0f}, {560.0f, 110.0f});
    ui::text(*body, "Watch a video and keep the flamer for good: burn your way through every level.", 28.0f, ui::kWhite)
        ->setWordWrap(true);
    // Unlike NO THANKS, this button does not hide the offer itself; what follows the press is left
    // to GetFlammer.
    engine::Button* watch = ui::button(*box, "WatchFlamer", ui::kBottom, {-130.0f, 30.0f}, {240.0f, 80.0f}, "WATCH",
                                       ui::kGreen, [shopRef](GameObject&) {
                                           if (shopRef) shopRef->GetFlammer();
                                       });
    engine::Ref<GameObject> offerRef(offer);
    engine::Button* closeOffer = ui::button(*box, "CloseFlamer", ui::kBottom, {130.0f, 30.0f}, {240.0f, 80.0f},
                                            "NO THANKS", ui::kRed, [offerRef](GameObject&) {
                                                if (offerRef) offerRef->setActive(false);
                                            });
    shop->mg_FlammerUI = offer;
    // The offer has its own focus scope, with NO THANKS as its back button, so Escape or pad B
    // closes the offer instead of leaving the page.
    focusOn(*offer, watch, &closeOffer->gameObject(), 1);
    // The scroll component gets the same object as the shop page, so both can tell whether the
    // offer is open.
    scroll->Camera_Popup = offer;

    focusOn(*page, select, back);
    shop->entry.fromLeft_obj = {&prev->gameObject(), roster, back};
    shop->entry.fromDown_obj = {namePanel, &price->gameObject(), &select->gameObject(), &buy->gameObject()};
    shop->entry.fromRight_obj = {&next->gameObject(), coinBox};
    // Prices and names are appended in step, so entry i of both lists describes the dinosaur that
    // ShowDino(i) shows. kDinoPrices must have an entry for each index below kDinos.
    for (int i = 0; i < UpgardePage::kDinos; ++i) {
        shop->Dino_prices.push_back(kDinoPrices[i]);
        shop->DinoNames.emplace_back(content::dinoName(i));
    }
    return page;
}

// Two components share this page: the view gets the title, missions and main buttons, the handler
// gets the shields and the strip of cards. Both point at the same balance text.
GameObject* buildLevelPage(GameObject& canvas, MenuScript& menu) {
    GameObject* page = ui::fill(canvas, "LevelPage");
    page->setActive(false);
    auto* view = page->addComponent<LevelSelectionPage>();
    auto* handler = page->addComponent<LevelSelectionHandler>();
    // The same constant is printed on the BUY button below, so the price shown and the price given
    // to the handler stay equal.
    handler->mi_ShieldCost = kShieldCost;

    GameObject* head = ui::rect(*page, "MissionNum", ui::kTop, {0.0f, -28.0f}, {520.0f, 84.0f});
    view->MissionNum_txt =
        ui::text(*head, "Mission 1", 60.0f, ui::kYellow, HorizontalAlign::Center, VerticalAlign::Middle, true);
    view->MissionNum_txt->setEffect(engine::TextEffect::Outline, {0.0f, 0.0f, 0.0f, 0.85f}, {3.0f, -3.0f});
    engine::Button* prev =
        menuButton(*page, "prevLevel", ui::kTop, {-290.0f, -30.0f}, {90.0f, 84.0f}, "<", ui::kBlue, menu);
    engine::Button* next =
        menuButton(*page, "NextLevel", ui::kTop, {290.0f, -30.0f}, {90.0f, 84.0f}, ">", ui::kBlue, menu);

    // The level's missions, one row each.
    GameObject* missions = ui::rect(*page, "MissionPanel", ui::kTopLeft, {40.0f, -120.0f}, {600.0f, 300.0f});
    ui::panel(*missions, kPageBlue, 24);
    // Four rows of 60 in steps of 70 start at 18 and end at 288, which just fits the panel's 300.
    // A fifth row would need a taller panel.
    for (int i = 0; i < 4; ++i) {
        GameObject* r = ui::rect(*missions, "MissionRow" + std::to_string(i), ui::kTop,
                                 {0.0f, -18.0f - 70.0f * static_cast<float>(i)}, {560.0f, 60.0f});
        ui::panel(*r, kRowTint, 14);
        GameObject* t = ui::fill(*r, "MissionLine" + std::to_string(i), {20.0f, 0.0f, 20.0f, 0.0f});
        view->Missions_level.emplace_back(
            ui::text(*t, "", 30.0f, ui::kWhite, HorizontalAlign::Left, VerticalAlign::Middle, true));
    }
    // Copied after the loop has filled the list; earlier, the menu would receive an empty or
    // partial one.
    menu.Missions_level = view->Missions_level;

    // The picture and the reward.
    GameObject* picture = ui::rect(*page, "LevelPicture", ui::kTopRight, {-40.0f, -120.0f}, {500.0f, 250.0f});
    ui::panel(*picture, ui::kInk, 18);
    GameObject* img = ui::fill(*picture, "LevelImage", {8.0f, 8.0f, 8.0f, 8.0f});
    menu.Level_imge = ui::image(*img, ui::kWhite);
    GameObject* reward = ui::rect(*page, "LevelReward", ui::kTopRight, {-40.0f, -382.0f}, {500.0f, 50.0f});
    ui::panel(*reward, ui::kPanel, 16);
    GameObject* rewardText = ui::fill(*reward, "LevelRewardText");
    menu.Levelreward_txt =
        ui::text(*rewardText, "", 30.0f, ui::kWhite, HorizontalAlign::Center, VerticalAlign::Middle, true);
    menu.Levelreward_txt->setRichText(true);

    engine::Button* play =
        menuButton(*page, "LevelPlay", ui::kTopRight, {-140.0f, -450.0f}, {300.0f, 90.0f}, "PLAY", ui::kOrange, menu);
    // Lies exactly over LevelPlay and is created after it, so it covers PLAY whenever both are
    // active.
    engine::Button* locked = menuButton(*page, "LockedLevel", ui::kTopRight, {-140.0f, -450.0f}, {300.0f, 90.0f},
                                        "LOCKED", kLockedTint, menu);
    // Here the locked button comes before PLAY, at index 2 and 3; the order must be kept, as the
    // list carries no names.
    view->ClickButtons = {prev, next, locked, play};

    // The shields.
    GameObject* shields = ui::rect(*page, "ShieldPanel", ui::kTopLeft, {40.0f, -440.0f}, {600.0f, 80.0f});
    ui::panel(*shields, ui::kPanel, 22);
    GameObject* icon = ui::rect(*shields, "ShieldIcon", ui::kLeft, {14.0f, 0.0f}, {58.0f, 58.0f});
    ui::image(*icon, glm::vec4(0.35f, 0.75f, 1.0f, 1.0f), engine::Sprite::circle(64));
    GameObject* iconRing = ui::fill(*icon, "ShieldRing", {6.0f, 6.0f, 6.0f, 6.0f});
    ui::image(*iconRing, glm::vec4(1.0f, 1.0f, 1.0f, 0.8f), engine::Sprite::ring(64, 8));
    handler->mg_Shield = icon;
    GameObject* shieldLabel = ui::rect(*shields, "ShieldLabel", ui::kLeft, {84.0f, 0.0f}, {150.0f, 58.0f});
    ui::text(*shieldLabel, "SHIELDS", 28.0f, ui::kWhite, HorizontalAlign::Left, VerticalAlign::Middle, true);
    GameObject* count = ui::rect(*shields, "ShieldCount", ui::kLeft, {220.0f, 0.0f}, {110.0f, 58.0f});
    handler->Text_ShieldCount =
        ui::text(*count, " 2", 40.0f, ui::kYellow, HorizontalAlign::Left, VerticalAlign::Middle, true);
    engine::Ref<LevelSelectionHandler> handlerRef(handler);
    ui::button(*shields, "BuyShield", ui::kRight, {-12.0f, 0.0f}, {250.0f, 62.0f},
               "BUY 1 FOR " + std::to_string(kShieldCost), ui::kGreen, [handlerRef](GameObject&) {
                   if (handlerRef) handlerRef->BuyShield();
               });
    // Sits just above the shield panel, with its right edge in line at 640. It overlaps the
    // mission panel's lower edge and, being created later, draws over it.
    GameObject* nocash = ui::rect(*page, "ShieldNoCash", ui::kTopLeft, {340.0f, -370.0f}, {300.0f, 56.0f});
    ui::panel(*nocash, ui::kRed, 18);
    GameObject* nocashText = ui::fill(*nocash, "ShieldNoCashText");
    ui::text(*nocashText, "Not enough coins", 26.0f, ui::kWhite, HorizontalAlign::Center, VerticalAlign::Middle, true);
    // The notice starts both inactive and with zero width, so showing it takes two steps:
    // activating it and bringing its x scale back to 1.
    nocash->transform().setLocalScale(glm::vec3(0.0f, 1.0f, 1.0f));
    nocash->setActive(false);
    handler->mg_Nocash = nocash;

    // The strip of levels at the bottom.
    GameObject* strip = ui::rect(*page, "LevelStrip", ui::kBottom, {0.0f, 14.0f}, {1280.0f, kCardH + 20.0f});
    ui::image(*strip, glm::vec4(0.0f, 0.0f, 0.0f, 0.35f));
    auto* scroller = strip->addComponent<engine::ScrollStrip>();
    // The width is one step per level plus the left margin of 20. The last card ends 15 before the
    // list's right edge.
    GameObject* list =
        ui::rect(*strip, "LevelList", ui::kLeft, {0.0f, 0.0f}, {kCardStep * MenuScript::kCityLevels + 20.0f, kCardH});
    scroller->setContent(list->getComponent<engine::UiRect>());
    handler->mg_LvlObj = list;
    handler->ScrollBar = scroller;
    // Levels count from 1 here, unlike the roster, so the card for level i starts at 20 + 215 * (i
    // - 1): level 3 at 450. The pictures and rewards appended below sit at index i - 1.
    for (int i = 1; i <= MenuScript::kCityLevels; ++i) {
        engine::Button* card = ui::button(*list, "Level_" + std::to_string(i), ui::kLeft,
                                          {20.0f + kCardStep * static_cast<float>(i - 1), 0.0f}, {kCardW, kCardH}, "",
                                          ui::kInk, [handlerRef, i](GameObject&) {
                                              if (handlerRef) handlerRef->Select_Level(i);
                                          });
        GameObject& c = card->gameObject();
        // The larger inset of 36 leaves a band at the bottom of the card for the coin and reward;
        // the picture itself gets 188 by 108.
        GameObject* pic = ui::fill(c, "Picture", {6.0f, 36.0f, 6.0f, 6.0f});
        handler->mlist_Lvlimg.emplace_back(ui::image(*pic, kLockedTint));
        GameObject* shade = ui::rect(c, "Shade", ui::kTop, {0.0f, -6.0f}, {kCardW - 12.0f, 34.0f});
        ui::image(*shade, glm::vec4(0.0f, 0.0f, 0.0f, 0.45f));
        GameObject* coin = ui::rect(c, "RewardCoin", ui::kBottomLeft, {12.0f, 6.0f}, {24.0f, 24.0f});
        ui::image(*coin, kGold, engine::Sprite::circle(64));
        GameObject* rewardLabel = ui::rect(c, "Reward", ui::kBottomLeft, {42.0f, 3.0f}, {150.0f, 30.0f});
        handler->Text_Rewards.emplace_back(
            ui::text(*rewardLabel, "", 24.0f, ui::kYellow, HorizontalAlign::Left, VerticalAlign::Middle, true));
        // Same rectangle as the shade, created after it so that the text lies on the dark band.
        // Unlike the picture and reward, this text is not stored in the handler; its name and
        // place under the card identify it.
        GameObject* label = ui::rect(c, "Label", ui::kTop, {0.0f, -6.0f}, {kCardW - 12.0f, 34.0f});
        ui::text(*label, "", 26.0f, ui::kWhite, HorizontalAlign::Center, VerticalAlign::Middle, true);
    }
    auto* legacy = page->addComponent<LevelScroll>();
    legacy->drag.DragableObj = list;
    legacy->drag.TouchTexture = strip->getComponent<engine::UiRect>();
    legacy->drag.Minlimit = 0.0f;
    // Negative because this list is dragged to the left, whereas the roster moves up by a positive
    // amount. The distance is the list's width less the 1280 of the strip: ten levels would give
    // -(2170 - 1280) = -890.
    legacy->drag.Maxlimit = -(kCardStep * MenuScript::kCityLevels + 20.0f - 1280.0f);

    engine::Text* coins = nullptr;
    GameObject* coinBox = coinPanel(*page, menu, &coins);
    view->CoinsTxt = coins;
    GameObject* back = backButton(*page, menu);
    // The handler's own balance text is the same display.
    handler->Text_TotalCoins = coins;

    focusOn(*page, play, back);
    view->entry.movefrom_obj = {head};
    view->entry.fromLeft_obj = {missions, shields, &prev->gameObject(), back};
    view->entry.fromDown_obj = {strip};
    view->entry.fromRight_obj = {picture, reward, &play->gameObject(), &next->gameObject(), coinBox};
    return page;
}

// Builds the notice for a purchase the player cannot afford. It hangs on the canvas and not on a
// page, so it does not depend on which page is open.
GameObject* buildNoCashPopup(GameObject& canvas, MenuScript& menu) {
    GameObject* popup = ui::fill(canvas, "NoCash");
    popup->setActive(false);
    ui::image(*popup, kDim);
    GameObject* box = ui::rect(*popup, "NoCashPanel", ui::kCenter, {0.0f, 0.0f}, {560.0f, 300.0f});
    ui::panel(*box, kPageBlue, 28);
    GameObject* head = ui::rect(*box, "NoCashTitle", ui::kTop, {0.0f, -26.0f}, {520.0f, 70.0f});
    ui::text(*head, "NOT ENOUGH COINS", 44.0f, ui::kOrange, HorizontalAlign::Center, VerticalAlign::Middle, true);
    GameObject* body = ui::rect(*box, "NoCashText", ui::kCenter, {0.0f, 10.0f}, {500.0f, 70.0f});
    ui::text(*body, "Complete levels to earn more coins.", 28.0f, ui::kWhite);
    engine::Button* ok =
        menuButton(*box, "CloseNoCash", ui::kBottom, {0.0f, 26.0f}, {220.0f, 76.0f}, "OK", ui::kGreen, menu);
    // OK is both the default and the back button, so confirming and pressing Escape or pad B do
    // the same thing. Closing goes through the menu's handler, not through a lambda as in the
    // flamer offer.
    focusOn(*popup, ok, &ok->gameObject(), 1);
    return popup;
}

}  // namespace content::menu
