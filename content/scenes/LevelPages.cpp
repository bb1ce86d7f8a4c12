/*
 * Builds the level's pages and several HUD controls in code and hands them to the controllers that
 * use them. Each page builder lays out a dimmed page under the canvas, connects its buttons to
 * PlayArea, GamePlayScript or the page's own component, sets the keyboard focus, hides the page
 * and stores it in a field of PlayArea or GamePlayScript, where those classes find it. The small
 * painter at the top draws the mission pictures pixel by pixel, so the brief needs no image files.
 * buildLevelPages runs all the builders; buildLevelEndPages makes just the fail banner and the two
 * end pages.
 */
#include "content/scenes/LevelPages.h"

#include "content/Layers.h"
#include "content/UiBuild.h"
#include "content/scenes/HudControls.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Store.h"
#include "engine/ui/FocusScope.h"
#include "game/dino/DinoController.h"
#include "game/dino/SwipeHandler.h"
#include "game/level/GamePlayScript.h"
#include "game/level/HudActions.h"
#include "game/level/LevelFailPage.h"
#include "game/level/LevelMissionpage.h"
#include "game/level/Levelcompletepage.h"
#include "game/level/PlayArea.h"
#include "game/state/MyGameprefs.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <tuple>

namespace content {
namespace {

using engine::GameObject;
using engine::HorizontalAlign;
using engine::VerticalAlign;

// Colours are RGBA from 0 to 1, and alpha sets how much of the background stays visible: kDim
// darkens the game behind a page by 60 percent, while kRowTint lightens the panel under a row by 8
// percent.
const glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.6f};
const glm::vec4 kPageBlue{0.09f, 0.16f, 0.27f, 0.96f};
const glm::vec4 kRowTint{1.0f, 1.0f, 1.0f, 0.08f};
const glm::vec4 kGold{1.0f, 0.78f, 0.18f, 1.0f};

// ---- Pictures of the mission kinds, painted in code (96 x 96, transparent background) ----

class Painter {
public:
    // The picture functions below use absolute coordinates for this size, so changing it means
    // redrawing all of them. Parts of a shape beyond the edge are cut off, because shape() visits
    // only the pixels of the image.
    static constexpr int kSize = 96;
    Painter() : m_image(std::make_shared<engine::SpriteImage>()) {
        m_image->width = kSize;
        m_image->height = kSize;
        // Four bytes per pixel, 96 * 96 * 4 = 36864 in all. Zeros make the whole picture fully
        // transparent at the start.
        m_image->rgba.assign(static_cast<std::size_t>(kSize * kSize * 4), 0);
    }
    // Coordinates: x right, y down, in pixels.
    void rect(float x0, float y0, float x1, float y1, const glm::vec4& c) {
        shape(c, [=](float x, float y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; });
    }
    // Compares squared distances, which saves a square root; a sample exactly on the radius counts
    // as inside.
    void circle(float cx, float cy, float r, const glm::vec4& c) {
        shape(c, [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; });
    }
    // The sign of edge() tells on which side of a line a sample lies. Inside the triangle all
    // three signs agree, and accepting either sign lets the corners come in either turning order:
    // the two halves of the wooden box's brace do turn in opposite directions. Samples on an edge
    // count as inside, so triangles that share an edge leave no gap.
    void triangle(glm::vec2 a, glm::vec2 b, glm::vec2 d, const glm::vec4& c) {
        const auto edge = [](glm::vec2 p, glm::vec2 q, float x, float y) {
            return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
        };
        shape(c, [=](float x, float y) {
            const float e0 = edge(a, b, x, y), e1 = edge(b, d, x, y), e2 = edge(d, a, x, y);
            return (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
        });
    }
    engine::Sprite sprite() const { return engine::Sprite::fromImage(m_image); }

private:
    // Shapes go down like paint, so a later one covers an earlier one and the order of calls in a
    // picture matters. Each shape tests the whole image, 9216 pixels with four samples each, which
    // suits pictures painted once while the scene is built but not per-frame drawing.
    template <class Inside>
    void shape(const glm::vec4& c, Inside inside) {
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // Four samples per pixel keep the edges soft.
                int hits = 0;
                // s % 2 picks the column and s / 2 the row, so s = 0 to 3 samples the pixel at
                // (0.25, 0.25), (0.75, 0.25), (0.25, 0.75) and (0.75, 0.75).
                for (int s = 0; s < 4; ++s) {
                    hits += inside(static_cast<float>(x) + 0.25f + 0.5f * static_cast<float>(s % 2),
                                   static_cast<float>(y) + 0.25f + 0.5f * static_cast<float>(s / 2))
                                ? 1
                                : 0;
                }
                if (hits == 0) continue;
                // The share of samples hit scales the opacity: an opaque colour that hits two of
                // the four samples gets a = 0.5.
                const float a = c.w * static_cast<float>(hits) / 4.0f;
                std::uint8_t* p = &m_image->rgba[static_cast<std::size_t>((y * kSize + x) * 4)];
                // Mixes the new colour over the old one by a. Opaque white on half of an empty
                // pixel gives 0.5 * 255 = 127.5, rounded to 128, in the colour bytes and in alpha
                // too, so over an empty background the colour is stored already scaled by its
                // coverage.
                for (int k = 0; k < 3; ++k) {
                    const float old = static_cast<float>(p[k]) / 255.0f;
                    p[k] = static_cast<std::uint8_t>(std::lround((c[k] * a + old * (1.0f - a)) * 255.0f));
                }
                const float oldA = static_cast<float>(p[3]) / 255.0f;
                // Alpha builds up instead of being replaced: a second layer of 0.5 over a first
                // one of 0.5 gives 0.5 + 0.5 * 0.5, about 0.75.
                p[3] = static_cast<std::uint8_t>(std::lround(std::min(1.0f, a + oldA * (1.0f - a)) * 255.0f));
            }
        }
    }
    std::shared_ptr<engine::SpriteImage> m_image;
};

// Turns byte values into an opaque colour; rgb(200, 140, 20) becomes about (0.78, 0.55, 0.08, 1).
glm::vec4 rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// The trunk goes first so that the crown, which reaches down to y = 60 in the middle, hides its
// top end at 56. The small light circle is last and stays on top as a highlight.
engine::Sprite treePicture() {
    Painter p;
    p.rect(42, 56, 54, 88, rgb(120, 78, 40));
    p.circle(48, 34, 26, rgb(46, 140, 60));
    p.circle(32, 48, 18, rgb(58, 160, 70));
    p.circle(64, 48, 18, rgb(40, 128, 54));
    p.circle(42, 26, 8, rgb(110, 200, 110));
    return p.sprite();
}

engine::Sprite containerPicture() {
    Painter p;
    p.rect(8, 26, 88, 74, rgb(214, 90, 40));
    // Seven ribs, 4 pixels wide and 11 apart: the first covers x 14 to 18 and the last 80 to 84,
    // which leaves a plain margin inside the 8 to 88 body.
    for (int i = 0; i < 7; ++i) p.rect(14.0f + 11.0f * i, 30, 18.0f + 11.0f * i, 70, rgb(170, 64, 28));
    p.rect(8, 26, 88, 30, rgb(240, 140, 80));
    return p.sprite();
}

engine::Sprite oilTankerPicture() {
    Painter p;
    // Two circles of radius 18 and the 36-pixel-high box between their centres make one capsule.
    // The cab is painted after it and covers the capsule's right end, which reaches x = 80.
    p.circle(22, 46, 18, rgb(200, 204, 210));
    p.circle(62, 46, 18, rgb(200, 204, 210));
    p.rect(22, 28, 62, 64, rgb(200, 204, 210));
    p.rect(10, 42, 76, 48, rgb(210, 40, 40));
    p.rect(76, 36, 92, 66, rgb(40, 90, 170));
    p.rect(80, 40, 90, 50, rgb(160, 210, 240));
    for (float x : {22.0f, 50.0f, 84.0f}) p.circle(x, 72, 8, rgb(30, 30, 34));
    return p.sprite();
}

engine::Sprite woodenBoxPicture() {
    Painter p;
    p.rect(14, 14, 82, 82, rgb(186, 132, 70));
    p.rect(14, 14, 82, 22, rgb(130, 86, 40));
    p.rect(14, 74, 82, 82, rgb(130, 86, 40));
    p.rect(14, 14, 22, 82, rgb(130, 86, 40));
    p.rect(74, 14, 82, 82, rgb(130, 86, 40));
    // The diagonal brace is a parallelogram cut into two triangles along the line from (22, 26) to
    // (74, 70); both halves need the same colour.
    p.triangle({22, 26}, {30, 22}, {74, 70}, rgb(130, 86, 40));
    p.triangle({22, 26}, {66, 74}, {74, 70}, rgb(130, 86, 40));
    return p.sprite();
}

engine::Sprite housePicture() {
    Painter p;
    p.rect(18, 44, 78, 88, rgb(236, 222, 190));
    // The roof overhangs the walls by 10 pixels on both sides, and its base at y = 46 lies 2
    // pixels below the top of the walls, so no transparent line shows between them.
    p.triangle({8, 46}, {48, 10}, {88, 46}, rgb(196, 58, 48));
    p.rect(40, 62, 56, 88, rgb(120, 78, 40));
    p.rect(24, 54, 36, 66, rgb(120, 190, 240));
    p.rect(60, 54, 72, 66, rgb(120, 190, 240));
    return p.sprite();
}

engine::Sprite robotPicture() {
    Painter p;
    p.rect(46, 6, 50, 18, rgb(120, 124, 130));
    p.circle(48, 6, 4, rgb(230, 60, 50));
    p.rect(28, 18, 68, 46, rgb(170, 176, 186));
    p.circle(38, 32, 6, rgb(60, 220, 255));
    p.circle(58, 32, 6, rgb(60, 220, 255));
    p.rect(22, 50, 74, 80, rgb(120, 126, 138));
    p.rect(10, 52, 20, 76, rgb(150, 156, 166));
    p.rect(76, 52, 86, 76, rgb(150, 156, 166));
    p.rect(30, 80, 42, 92, rgb(90, 94, 104));
    p.rect(54, 80, 66, 92, rgb(90, 94, 104));
    return p.sprite();
}

// Only the skin colour varies, so one drawing serves the red dinosaur of the brief and the grey
// one of the fail page. Parts listed later lie in front: the body covers the root of the tail, and
// the back plates are painted last.
engine::Sprite dinoPicture(const glm::vec4& skin) {
    Painter p;
    // The fourth factor stays 1 so that just the colour darkens and not the opacity: rgb(200, 70,
    // 50) becomes (140, 49, 35).
    const glm::vec4 dark = skin * glm::vec4(0.7f, 0.7f, 0.7f, 1.0f);
    p.triangle({6, 70}, {40, 48}, {40, 66}, dark);
    p.circle(46, 56, 20, skin);
    p.rect(38, 66, 46, 90, dark);
    p.rect(52, 66, 60, 90, dark);
    p.triangle({56, 44}, {66, 22}, {72, 40}, skin);
    p.circle(72, 26, 14, skin);
    p.rect(72, 30, 92, 38, skin);
    p.circle(76, 21, 3, rgb(250, 240, 120));
    for (float x : {78.0f, 84.0f, 90.0f}) p.triangle({x - 2, 38}, {x + 2, 38}, {x, 42}, rgb(250, 250, 250));
    for (float x : {34.0f, 44.0f, 54.0f}) p.triangle({x - 5, 38}, {x + 5, 38}, {x, 28}, dark);
    return p.sprite();
}

engine::Sprite tankPicture() {
    Painter p;
    p.rect(10, 56, 86, 78, rgb(60, 70, 50));
    p.rect(18, 40, 78, 58, rgb(96, 110, 70));
    p.rect(34, 26, 62, 42, rgb(110, 126, 80));
    p.rect(60, 30, 92, 36, rgb(80, 92, 60));
    // The last gap is 12 pixels instead of 16, so the fifth wheel ends at 80 + 6 = 86, exactly
    // where the track ends.
    for (float x : {20.0f, 36.0f, 52.0f, 68.0f, 80.0f}) p.circle(x, 67, 6, rgb(40, 44, 36));
    return p.sprite();
}

engine::Sprite soldierPicture() {
    Painter p;
    // The helmet is painted after the head and covers its top, from y = 10 to 18.
    p.circle(48, 22, 12, rgb(230, 190, 150));
    p.rect(34, 10, 62, 18, rgb(70, 90, 50));
    p.rect(34, 36, 62, 66, rgb(90, 110, 60));
    p.rect(36, 66, 46, 90, rgb(70, 80, 50));
    p.rect(50, 66, 60, 90, rgb(70, 80, 50));
    p.rect(56, 44, 88, 50, rgb(40, 40, 44));
    return p.sprite();
}

engine::Sprite dronePicture() {
    Painter p;
    p.rect(30, 42, 66, 58, rgb(60, 64, 74));
    p.rect(12, 46, 84, 50, rgb(90, 94, 104));
    // Both rotors are 24 pixels wide and reach x = 2 and x = 94 on the outside, just inside the
    // picture.
    for (float x : {14.0f, 82.0f}) p.rect(x - 12, 38, x + 12, 42, rgb(170, 176, 186));
    p.circle(48, 62, 6, rgb(230, 60, 50));
    return p.sprite();
}

engine::Sprite launcherPicture() {
    Painter p;
    p.rect(8, 60, 80, 76, rgb(80, 92, 60));
    // The slanted tube is again two triangles of one colour that share an edge, here from (24, 58)
    // to (86, 30).
    p.triangle({24, 58}, {80, 20}, {86, 30}, rgb(110, 126, 80));
    p.triangle({24, 58}, {30, 62}, {86, 30}, rgb(110, 126, 80));
    for (float x : {20.0f, 44.0f, 68.0f}) p.circle(x, 78, 8, rgb(30, 30, 34));
    return p.sprite();
}

void paintPictures(LevelMissionpage& brief) {
    brief.Tree_image = treePicture();
    brief.Container_image = containerPicture();
    brief.OilTanker_image = oilTankerPicture();
    brief.WoodenBox_image = woodenBoxPicture();
    brief.House_image = housePicture();
    brief.Robot_image = robotPicture();
    brief.Animal_image = dinoPicture(rgb(200, 70, 50));
    // Reuses the sprite just painted, so this line must come after Animal_image is set, and both
    // mission kinds show the same red dinosaur.
    brief.AttackDino_image = brief.Animal_image;
    brief.Tanker_image = tankPicture();
    brief.Soldier_image = soldierPicture();
    brief.Drone_image = dronePicture();
    brief.Launcher_image = launcherPicture();
}

// ---- Layout helpers ----

GameObject* dimmedPage(GameObject& canvas, const std::string& name) {
    // The returned page is still active; the builders hide it as their last step, once its
    // contents are complete.
    GameObject* page = ui::fill(canvas, name);
    ui::image(*page, kDim);
    return page;
}

GameObject* title(GameObject& parent, const std::string& name, const std::string& content, float y,
                  const glm::vec4& color = kGold, float size = 54.0f) {
    // Offsets count upward from the anchor, so a title hung from the top edge takes a negative y:
    // -24 places it 24 units below the edge.
    GameObject* o = ui::rect(parent, name, ui::kTop, {0.0f, y}, {760.0f, 70.0f});
    ui::text(*o, content, size, color, HorizontalAlign::Center, VerticalAlign::Middle, true)
        ->setEffect(engine::TextEffect::Outline, glm::vec4(0.0f, 0.0f, 0.0f, 0.8f), glm::vec2(2.0f, -2.0f));
    return o;
}

GameObject* label(GameObject& parent, const std::string& name, const std::string& content, const glm::vec2& anchor,
                  const glm::vec2& position, const glm::vec2& size, float fontSize, const glm::vec4& color,
                  HorizontalAlign h = HorizontalAlign::Center, bool bold = false) {
    // Returns the object and not its text, because callers also move or animate it; those that
    // change the text later fetch the engine::Text component from it.
    GameObject* o = ui::rect(parent, name, anchor, position, size);
    ui::text(*o, content, fontSize, color, h, VerticalAlign::Middle, bold);
    return o;
}

// A coin: a gold disc with a darker ring.
void coinIcon(GameObject& parent, const std::string& name, const glm::vec2& anchor, const glm::vec2& position,
              float d) {
    GameObject* coin = ui::rect(parent, name, anchor, position, {d, d});
    ui::image(*coin, rgb(200, 140, 20), engine::Sprite::circle(64));
    // The gold face is inset by 14 percent of the diameter on each side, and what stays visible of
    // the disc below is the ring. For d = 40 the inset is 5.6 and the face 28.8 wide.
    GameObject* face = ui::fill(*coin, name + "_Face", glm::vec4(d * 0.14f));
    ui::image(*face, kGold, engine::Sprite::circle(64));
}

// Makes a page usable from the keyboard and a gamepad: `first` takes the focus when it opens,
// Escape / gamepad B press `back` (none: Escape does nothing on the page).
engine::FocusScope* focusPage(GameObject& page, engine::Button* first, engine::Button* back) {
    // One button may serve as both `first` and `back`: pages with a single way on, such as the
    // help, the brief and the mission-complete page, pass it twice, so confirm and Escape do the
    // same there.
    auto* scope = page.addComponent<engine::FocusScope>();
    scope->setDefaultButton(first);
    scope->setBackButton(back);
    return scope;
}

// ---- The pages ----

void buildHelp(GameObject& canvas, PlayArea& flow, GamePlayScript& play) {
    GameObject* help = dimmedPage(canvas, "mg_HelpObj");
    GameObject* box = ui::rect(*help, "HelpPanel", ui::kCenter, {0.0f, 20.0f}, {820.0f, 560.0f});
    ui::panel(*box, kPageBlue, 24);
    title(*box, "HelpTitle", "HOW TO PLAY", -24.0f);
    // Each control with its keys and gamepad buttons (the README's controls table has them all).
    const char* lines[] = {
        "The stick, W A S D or the left stick: walk; push far to run",
        "JUMP: Space, pad A       RUN (hold): M, pad B",
        "BITE: E, pad X     SHIELD: Q, pad Y     PAUSE: Esc, Start",
        "Smash the mission's targets before the clock runs out",
        "Then beat the rival dinosaurs in the arena with the guns",
        "Arena: FIRE F, right trigger     FLAME G, left trigger",
        "AIM: I J K L, right stick   CAM: C, Back   ZOOM: Z, LB   MAP: Tab",
    };
    // Counted from the array, so a new line of help gets its row without another change. The panel
    // does not grow with it, though.
    constexpr int kLines = static_cast<int>(std::size(lines));
    for (int i = 0; i < kLines; ++i) {
        // Rows are 44 high and 50 apart. The seventh sits at -104 - 50 * 6 = -404; an eighth would
        // go to -454, down towards the GOT IT button.
        GameObject* row = ui::rect(*box, "HelpLine" + std::to_string(i), ui::kTop,
                                   {0.0f, -104.0f - 50.0f * static_cast<float>(i)}, {760.0f, 44.0f});
        ui::panel(*row, kRowTint, 12);
        GameObject* dot = ui::rect(*row, "Dot", ui::kLeft, {14.0f, 0.0f}, {18.0f, 18.0f});
        ui::image(*dot, ui::kOrange, engine::Sprite::circle(32));
        label(*row, "Text", lines[i], ui::kLeft, {44.0f, 0.0f}, {706.0f, 44.0f}, 22.0f, ui::kWhite,
              HorizontalAlign::Left);
    }
    // The callback runs long after this function has returned, so it keeps its own copy of a
    // pointer to the controller. The controller therefore has to live as long as the button.
    GamePlayScript* controller = &play;
    engine::Button* gotIt = ui::button(*help, "HelpcloseBtn", ui::kBottom, {0.0f, 150.0f}, {300.0f, 84.0f}, "GOT IT",
                                       ui::kGreen, [controller](GameObject& b) { controller->ButtonClicks(b); });
    focusPage(*help, gotIt, gotIt);
    help->setActive(false);
    flow.mg_HelpObj = help;
}

void buildBrief(GameObject& canvas, GameObject& briefObject, GamePlayScript& play, int level) {
    // The brief's own object becomes the page, so showing the page shows (and animates) the brief.
    briefObject.transform().setParent(&canvas.transform(), false);
    briefObject.addComponent<engine::UiRect>()->stretch();
    ui::image(briefObject, kDim);
    // The object must already carry its LevelMissionpage when it is passed in; the component is
    // used from here on without a check.
    auto* brief = briefObject.getComponent<LevelMissionpage>();
    paintPictures(*brief);

    GameObject* box = ui::rect(briefObject, "BriefPanel", ui::kCenter, {0.0f, 40.0f}, {860.0f, 560.0f});
    ui::panel(*box, kPageBlue, 24);
    GameObject* heading = title(*box, "BriefTitle", "LEVEL " + std::to_string(level), -20.0f);
    GameObject* sub = label(*box, "BriefSubtitle", "YOUR MISSION", ui::kTop, {0.0f, -88.0f}, {760.0f, 40.0f}, 30.0f,
                            ui::kWhite, HorizontalAlign::Center, true);
    GameObject* time =
        label(*box, "MissionTime_txt", "", ui::kTop, {0.0f, -134.0f}, {780.0f, 44.0f}, 27.0f, ui::kWhite);
    brief->MissionTime_txt = time->getComponent<engine::Text>();
    for (int i = 0; i < 4; ++i) {
        // The four rows sit at -196, -278, -360 and -442. With a height of 74 the step of 82
        // leaves 8 units between them.
        const float y = -196.0f - 82.0f * static_cast<float>(i);
        GameObject* back = ui::rect(*box, "BriefRowBack" + std::to_string(i), ui::kTop, {0.0f, y}, {760.0f, 74.0f});
        ui::panel(*back, kRowTint, 14);
        // The row is its picture; child 0 is its line of text.
        GameObject* row = ui::rect(*back, "BriefRow" + std::to_string(i), ui::kLeft, {12.0f, 0.0f}, {66.0f, 66.0f});
        ui::image(*row, ui::kWhite);
        label(*row, "BriefRowText" + std::to_string(i), "", ui::kLeft, {86.0f, 0.0f}, {640.0f, 66.0f}, 30.0f,
              ui::kWhite, HorizontalAlign::Left, true);
        // The two lists hold different objects on purpose: the mission code gets the picture,
        // whose text is its child, while the entry animation gets the whole strip behind it. The
        // strip is the parent, so it would stay visible after its picture was removed if the next
        // line did not tie the two together.
        brief->MissionsObj_ui.emplace_back(row);
        brief->entry.scalefrom_obj.emplace_back(back);
        back->addComponent<HideWhenGone>()->target = row;
    }
    LevelMissionpage* page = brief;
    engine::Button* go = ui::button(briefObject, "MissionContinue", ui::kBottom, {0.0f, 64.0f}, {340.0f, 90.0f},
                                    "START", ui::kOrange, [page](GameObject& b) { page->ButtonClicks(b); });
    brief->entry.movefrom_obj.emplace_back(heading);
    brief->entry.fromLeft_obj.emplace_back(sub);
    brief->entry.fromLeft_obj.emplace_back(time);
    brief->entry.fromDown_obj.emplace_back(&go->gameObject());
    // START is also the back button, so Escape on the brief goes on to the level and does not
    // leave it.
    focusPage(briefObject, go, go);
    briefObject.setActive(false);
    play.NewPrelevelTask = &briefObject;
}

void buildPause(GameObject& canvas, PlayArea& flow, GamePlayScript& play, HudActions* actions) {
    GamePlayScript* controller = &play;
    PlayArea* screens = &flow;
    // The same named button as Escape / P / gamepad Start (HudActions pauses).
    engine::Button* pause = ui::button(canvas, "PauseBtn", ui::kTop, {-170.0f, -16.0f}, {72.0f, 64.0f}, "II", ui::kBlue,
                                       [](GameObject&) { HudActions::tap("Pause"); });
    // `actions` may be null; the button still exists then, but no HudActions learns of it.
    if (actions) actions->PauseControl = &pause->gameObject();

    GameObject* page = dimmedPage(canvas, "PausePage");
    GameObject* box = ui::rect(*page, "PausePanel", ui::kCenter, {0.0f, 0.0f}, {560.0f, 560.0f});
    ui::panel(*box, kPageBlue, 24);
    title(*box, "PauseTitle", "PAUSED", -26.0f);
    // The four buttons belong to the page, not to the panel, and are placed from the page's centre
    // at 110, 10, -90 and -190. At 84 high they are 16 units apart.
    engine::Button* resume = ui::button(*page, "ResumeBtn", ui::kCenter, {0.0f, 110.0f}, {380.0f, 84.0f}, "RESUME",
                                        ui::kGreen, [screens](GameObject&) { screens->PauseOut(); });
    ui::button(*page, "RestartBtn", ui::kCenter, {0.0f, 10.0f}, {380.0f, 84.0f}, "RESTART", ui::kBlue,
               [screens](GameObject&) { screens->RetryLevel(); });
    // RESUME and RESTART call PlayArea directly, while this button and MENU share
    // GamePlayScript::ButtonClicks. The pressed object is the only argument, so it is all the
    // handler has to tell them apart; keep the object names as they are.
    ui::button(*page, "retryLevel", ui::kCenter, {0.0f, -90.0f}, {380.0f, 84.0f}, "QUIT LEVEL", ui::kOrange,
               [controller](GameObject& b) { controller->ButtonClicks(b); });
    ui::button(*page, "Home_btn", ui::kCenter, {0.0f, -190.0f}, {380.0f, 84.0f}, "MENU", ui::kRed,
               [controller](GameObject& b) { controller->ButtonClicks(b); });
    focusPage(*page, resume, resume);
    page->setActive(false);
    flow.PausePage = page;
}

void buildMissionComplete(GameObject& canvas, PlayArea& flow) {
    PlayArea* screens = &flow;
    GameObject* page = dimmedPage(canvas, "MissionCompletePage");
    GameObject* box = ui::rect(*page, "MissionCompletePanel", ui::kCenter, {0.0f, 0.0f}, {640.0f, 330.0f});
    ui::panel(*box, kPageBlue, 24);
    title(*box, "MissionCompleteTitle", "MISSION COMPLETE!", -30.0f, ui::kGreen);
    label(*box, "MissionCompleteText", "Stage cleared. On to the next one!", ui::kTop, {0.0f, -120.0f}, {580.0f, 50.0f},
          28.0f, ui::kWhite);
    engine::Button* close =
        ui::button(*box, "CloseMissionCompletpage", ui::kBottom, {0.0f, 34.0f}, {300.0f, 84.0f}, "CONTINUE",
                   ui::kOrange, [screens](GameObject&) { screens->CloseMissionCompletpage(); });
    // CONTINUE is the only way on, so it takes both the focus and Escape.
    focusPage(*page, close, close);
    page->setActive(false);
    flow.MissionCompletePage = page;
}

// A line of the reward table: caption on the left, amount and a coin on the right.
GameObject* rewardRow(GameObject& box, const std::string& name, const std::string& caption, float y,
                      engine::Ref<engine::Text>& amount, const glm::vec4& color) {
    // Builds the row and also fills the caller's `amount` with the value text, so that the page's
    // logic can write the number later. The row itself is returned for the entry animation.
    GameObject* row = ui::rect(box, name, ui::kTop, {0.0f, y}, {620.0f, 62.0f});
    ui::panel(*row, kRowTint, 14);
    label(*row, name + "_Caption", caption, ui::kLeft, {24.0f, 0.0f}, {360.0f, 62.0f}, 30.0f, ui::kWhite,
          HorizontalAlign::Left, true);
    // The value ends 70 units from the right edge, which leaves room for the 40-unit coin that
    // starts at 18.
    GameObject* value = label(*row, name + "_Value", "0", ui::kRight, {-70.0f, 0.0f}, {220.0f, 62.0f}, 34.0f, color,
                              HorizontalAlign::Right, true);
    amount = value->getComponent<engine::Text>();
    coinIcon(*row, name + "_Coin", ui::kRight, {-18.0f, 0.0f}, 40.0f);
    return row;
}

void buildLevelComplete(GameObject& canvas, PlayArea& flow) {
    GameObject* page = dimmedPage(canvas, "LevelCompletePage");
    // The logic sits on the page object itself, and the buttons, texts and animation lists below
    // are all connected to this one component.
    auto* logic = page->addComponent<Levelcompletepage>();
    GameObject* box = ui::rect(*page, "LevelCompletePanel", ui::kCenter, {0.0f, 30.0f}, {740.0f, 560.0f});
    ui::panel(*box, kPageBlue, 24);
    GameObject* heading = title(*box, "LevelCompleteTitle", "LEVEL COMPLETE!", -22.0f, kGold, 58.0f);
    GameObject* stars = ui::rect(*box, "Stars", ui::kTop, {0.0f, -96.0f}, {300.0f, 60.0f});
    for (int i = 0; i < 3; ++i) {
        // The stars stand at x = -90, 0 and 90; the middle one is raised by 6 and drawn larger.
        GameObject* star = ui::rect(*stars, "Star" + std::to_string(i), ui::kCenter,
                                    {-90.0f + 90.0f * static_cast<float>(i), i == 1 ? 6.0f : 0.0f}, {56.0f, 56.0f});
        ui::text(*star, "\xE2\x98\x85", i == 1 ? 64.0f : 52.0f, kGold, HorizontalAlign::Center, VerticalAlign::Middle,
                 true);
    }
    // The three rows are 72 units apart and 62 high. Each call also connects one text field of the
    // logic, so the order of the arguments decides which number appears under which caption.
    GameObject* r1 = rewardRow(*box, "LevelScore", "Level Bonus", -176.0f, logic->LevelScore, ui::kWhite);
    GameObject* r2 = rewardRow(*box, "Coinsearned", "Damage Coins", -248.0f, logic->Coinsearned, ui::kWhite);
    GameObject* r3 = rewardRow(*box, "RewardCoins", "Total Reward", -320.0f, logic->RewardCoins, kGold);
    GameObject* balance = ui::rect(*box, "Balance", ui::kTop, {0.0f, -400.0f}, {620.0f, 50.0f});
    label(*balance, "BalanceCaption", "Your coins", ui::kLeft, {24.0f, 0.0f}, {300.0f, 50.0f}, 26.0f,
          glm::vec4(1.0f, 1.0f, 1.0f, 0.8f), HorizontalAlign::Left);
    GameObject* coins = label(*balance, "CoinsTxt", "0", ui::kRight, {-70.0f, 0.0f}, {240.0f, 50.0f}, 30.0f, kGold,
                              HorizontalAlign::Right, true);
    coinIcon(*balance, "BalanceCoin", ui::kRight, {-18.0f, 0.0f}, 36.0f);
    logic->CoinsTxt = coins->getComponent<engine::Text>();

    Levelcompletepage* handler = logic;
    engine::Button* next = ui::button(*page, "Nextlevel", ui::kBottom, {180.0f, 40.0f}, {320.0f, 88.0f}, "NEXT LEVEL",
                                      ui::kGreen, [handler](GameObject& b) { handler->ButtonClicks(b); });
    engine::Button* dinos = ui::button(*page, "charaselect", ui::kBottom, {-180.0f, 40.0f}, {320.0f, 88.0f},
                                       "DINOSAURS", ui::kBlue, [handler](GameObject& b) { handler->ButtonClicks(b); });
    logic->entry.movefrom_obj.emplace_back(heading);
    // Assigning replaces the whole list, whereas emplace_back on the neighbouring lists adds to
    // what is there. An object created on this page is animated only if it is in one of these
    // lists.
    logic->entry.scalefrom_obj = {stars, r1, r2, r3};
    logic->entry.fromLeft_obj.emplace_back(balance);
    logic->entry.fromDown_obj = {&dinos->gameObject(), &next->gameObject()};
    focusPage(*page, next, nullptr);  // no way back from a finished level: choose a way on
    page->setActive(false);
    flow.LevelCompletePage = page;
}

void buildLevelFail(GameObject& canvas, PlayArea& flow, const std::string& failNote) {
    GameObject* page = dimmedPage(canvas, "LevelFailPage");
    auto* logic = page->addComponent<LevelFailPage>();
    GameObject* box = ui::rect(*page, "LevelFailPanel", ui::kCenter, {0.0f, 30.0f}, {700.0f, 480.0f});
    ui::panel(*box, kPageBlue, 24);
    GameObject* heading = title(*box, "LevelFailTitle", "LEVEL FAILED", -24.0f, ui::kRed, 58.0f);
    GameObject* face = ui::rect(*box, "FailPicture", ui::kTop, {0.0f, -104.0f}, {130.0f, 130.0f});
    // The white tint leaves the painted colours unchanged, so the dinosaur appears in the grey
    // given here.
    ui::image(*face, ui::kWhite, dinoPicture(rgb(120, 130, 140)));
    GameObject* note = label(*box, "FailNote", failNote, ui::kTop, {0.0f, -250.0f}, {640.0f, 50.0f}, 28.0f, ui::kWhite);
    GameObject* balance = ui::rect(*box, "FailBalance", ui::kTop, {0.0f, -320.0f}, {520.0f, 60.0f});
    ui::panel(*balance, kRowTint, 14);
    label(*balance, "FailBalanceCaption", "Your coins", ui::kLeft, {24.0f, 0.0f}, {260.0f, 60.0f}, 28.0f, ui::kWhite,
          HorizontalAlign::Left, true);
    GameObject* coins = label(*balance, "CoinsTxt", "0", ui::kRight, {-70.0f, 0.0f}, {200.0f, 60.0f}, 32.0f, kGold,
                              HorizontalAlign::Right, true);
    coinIcon(*balance, "FailCoin", ui::kRight, {-18.0f, 0.0f}, 38.0f);
    logic->CoinsTxt = coins->getComponent<engine::Text>();

    LevelFailPage* handler = logic;
    engine::Button* retry = ui::button(*page, "Retrylevel", ui::kBottom, {-180.0f, 60.0f}, {320.0f, 88.0f}, "RETRY",
                                       ui::kOrange, [handler](GameObject& b) { handler->ButtonClicks(b); });
    engine::Button* home = ui::button(*page, "Home", ui::kBottom, {180.0f, 60.0f}, {320.0f, 88.0f}, "MENU", ui::kBlue,
                                      [handler](GameObject& b) { handler->ButtonClicks(b); });
    logic->entry.movefrom_obj.emplace_back(heading);
    logic->entry.scalefrom_obj = {face};
    logic->entry.fromLeft_obj = {note, balance};
    logic->entry.fromDown_obj = {&retry->gameObject(), &home->gameObject()};
    // Unlike on the other pages, the two roles differ here: RETRY has the focus, while Escape
    // presses MENU and leaves the level.
    focusPage(*page, retry, home);
    page->setActive(false);
    flow.LevelFailPage = page;
}

// The fail pop-up's second element: a banner above the offer box.
void buildFailBanner(PlayArea& flow) {
    // The banner needs the fail pop-up in flow.PopUpLevelFail and hangs beside it under the same
    // parent, so the pop-up must be built first. Without the pop-up or a parent the function
    // returns and leaves PopUpLevel2Fail as it was.
    GameObject* box = flow.PopUpLevelFail.get();
    GameObject* root = box ? box->parent() : nullptr;
    if (!root) return;
    GameObject* banner = ui::rect(*root, "PopUpLevel2Fail", ui::kCenter, {0.0f, 210.0f}, {600.0f, 90.0f});
    ui::panel(*banner, ui::kRed, 20);
    label(*banner, "FailBannerText", "OH NO!", ui::kCenter, {0.0f, 0.0f}, {560.0f, 80.0f}, 52.0f, ui::kWhite,
          HorizontalAlign::Center, true);
    // The banner is not hidden here as the pages are; it begins active under its parent.
    flow.PopUpLevel2Fail = banner;
}

void buildShield(GameObject& canvas, PlayArea& flow, HudActions* actions) {
    engine::Button* shield =
        ui::button(canvas, "Btn_Shield", ui::kBottomRight, {-240.0f, 190.0f}, {160.0f, 80.0f}, "SHIELD",
                   glm::vec4(0.25f, 0.62f, 0.85f, 1.0f), [](GameObject&) { HudActions::tap("Shield"); });
    if (actions) actions->ShieldControl = &shield->gameObject();
    // The bubble is a child of the button, so it moves and hides with it. The positive offset of
    // 14 pushes it out past the button's top right corner.
    GameObject* bubble =
        ui::rect(shield->gameObject(), "ShieldCountBubble", ui::kTopRight, {14.0f, 14.0f}, {40.0f, 40.0f});
    ui::image(*bubble, ui::kRed, engine::Sprite::circle(64));
    GameObject* count = ui::fill(*bubble, "Text_ShieldCount");
    flow.Text_ShieldCount =
        ui::text(*count, "0", 22.0f, ui::kWhite, HorizontalAlign::Center, VerticalAlign::Middle, true);
}

void buildZoom(GameObject& canvas, GamePlayScript& play, DinoController* dino, HudActions* actions) {
    // Both the dinosaur and its camera may be missing; pointerCam then keeps the value it had.
    if (dino && dino->MyCameraa) play.pointerCam = dino->MyCameraa->getComponent<engine::Camera>();
    engine::Button* zoom = ui::button(canvas, "ZoomBtn", ui::kTop, {170.0f, -16.0f}, {72.0f, 64.0f}, "+/-", ui::kBlue,
                                      [](GameObject&) { HudActions::tap("Zoom"); });
    if (actions) actions->ZoomControl = &zoom->gameObject();
}

// The map views: an orthographic camera over the dinosaur in a corner of the screen, and the same
// camera over the whole city while the full-screen map is open.
void buildMaps(GameObject& canvas, GamePlayScript& play, DinoController* dino, HudActions* actions) {
    constexpr std::uint32_t kAll = 0xFFFFFFFFu;
    // One bit per layer: the small map draws just the layers listed here, so people are left out
    // of it. A new layer does not show on the small map until its bit is added.
    const std::uint32_t smallMask = (1u << layers::kGround) | (1u << layers::kProps) | (1u << layers::kWalls) |
                                    (1u << layers::kMapIcons) | (1u << layers::kEnemies) | (1u << layers::kDefault);
    // Screen places of the two views (x, y, width, height; bottom-left origin).
    const glm::vec4 smallRect{10.0f / 1280.0f, 360.0f / 800.0f, 200.0f / 1280.0f, 200.0f / 800.0f};
    const glm::vec4 fullRect{0.0f, 0.0f, 1.0f, 1.0f};

    // These cameras stay disabled and draw nothing. They only hold a layer mask and a screen
    // rectangle, one set for the full-screen map and one for the small map.
    const auto referenceCamera = [](const std::string& name, std::uint32_t mask, const glm::vec4& rect) {
        GameObject* o = GameObject::create(name);
        auto* cam = o->addComponent<engine::Camera>();
        cam->setCullingMask(mask);
        cam->setRect(rect);
        cam->setEnabled(false);
        return o;
    };
    play.RefMiniMap1 = referenceCamera("RefMiniMap1", kAll & ~(1u << layers::kPeople), fullRect);
    play.RefMiniMap2 = referenceCamera("RefMiniMap2", smallMask, smallRect);

    GameObject* mapCam = GameObject::create("MinmapCam");
    auto* cam = mapCam->addComponent<engine::Camera>();
    cam->setOrthographic(true);
    cam->setOrthographicSize(GamePlayScript::kSmallMapSize);
    cam->setClipPlanes(10.0f, 1200.0f);
    // The real map camera starts with the same mask, rectangle and size as the small view, so the
    // small map is right before the big one has been opened.
    cam->setCullingMask(smallMask);
    cam->setRect(smallRect);
    cam->setDepth(5.0f);
    cam->setBackgroundColor({0.20f, 0.30f, 0.22f, 1.0f});
    // A child of the map camera, so it follows wherever that one goes.
    GameObject* icons = GameObject::create("MinmapIconCam", mapCam);
    auto* iconCam = icons->addComponent<engine::Camera>();
    iconCam->setOrthographic(true);
    iconCam->setOrthographicSize(GamePlayScript::kSmallMapSize);
    iconCam->setEnabled(false);  // the main map camera already draws the icon layer
    play.MinmapCam = mapCam;
    // Under the dinosaur the camera follows it without any update code. The position and angles
    // are set after the parent because they are relative to it; 90 degrees about x turns the view
    // straight down. Without a dinosaur the camera stays where it was created.
    if (dino) {
        mapCam->transform().setParent(&dino->gameObject().transform(), false);
        mapCam->transform().setLocalPosition({0.0f, GamePlayScript::kMapHeight, 0.0f});
        mapCam->transform().setLocalEulerAngles({90.0f, 0.0f, 0.0f});
    }

    // The dinosaur's marker: a bright arrow high above it that only the map cameras see.
    if (dino) {
        GameObject* arrow = GameObject::create("DinoArrow", &dino->gameObject());
        arrow->setLayer(layers::kMapIcons);
        arrow->transform().setLocalPosition({0.0f, 120.0f, 0.0f});
        // The cone has its own object, so its tilt and scale stay off the DinoArrow object that
        // GamePlayScript holds.
        GameObject* head = GameObject::create("DinoArrowHead", arrow);
        // The layer is set again here, on the object that carries the mesh; it is the mesh that
        // must be on the icon layer to be drawn as a map marker.
        head->setLayer(layers::kMapIcons);
        head->transform().setLocalEulerAngles({0.0f, 0.0f, -90.0f});
        head->transform().setLocalScale({14.0f, 18.0f, 14.0f});
        auto* mesh = head->addComponent<engine::MeshRenderer>();
        mesh->setMesh(engine::Mesh::cone());
        mesh->setColor({1.0f, 0.85f, 0.1f, 1.0f});
        play.DinoArrow = arrow;
    }

    // The small map's frame and the button that opens the full-screen map.
    GamePlayScript* controller = &play;
    GameObject* frame = ui::rect(canvas, "MiniMapFrame", ui::kLeft, {10.0f, 60.0f}, {200.0f, 200.0f});
    const glm::vec4 edge{1.0f, 1.0f, 1.0f, 0.85f};
    // Four thin strips, 5 units wide, and no filled image, so the camera's picture stays visible
    // inside the frame.
    ui::image(*ui::rect(*frame, "FrameTop", ui::kTop, {0.0f, 0.0f}, {200.0f, 5.0f}), edge);
    ui::image(*ui::rect(*frame, "FrameBottom", ui::kBottom, {0.0f, 0.0f}, {200.0f, 5.0f}), edge);
    ui::image(*ui::rect(*frame, "FrameLeft", ui::kLeft, {0.0f, 0.0f}, {5.0f, 200.0f}), edge);
    ui::image(*ui::rect(*frame, "FrameRight", ui::kRight, {0.0f, 0.0f}, {5.0f, 200.0f}), edge);
    engine::Button* open =
        ui::button(*frame, "miniMap_btn", ui::kBottom, {0.0f, -34.0f}, {120.0f, 36.0f}, "MAP",
                   glm::vec4(0.1f, 0.1f, 0.1f, 0.75f), [controller](GameObject& b) { controller->ButtonClicks(b); });
    if (actions) actions->MapControl = &open->gameObject();

    GameObject* legend = ui::fill(canvas, "LegendMapObj");
    // An almost invisible button over the whole page takes presses anywhere on the map. It is
    // created first, so the bar and the other buttons come after it among the children.
    engine::Button* drag =
        ui::button(*legend, "legendMap_btn", ui::kCenter, {0.0f, 0.0f}, {1280.0f, 800.0f}, "",
                   glm::vec4(0.0f, 0.0f, 0.0f, 0.01f), [controller](GameObject& b) { controller->ButtonClicks(b); });
    (void)drag;
    GameObject* bar = ui::rect(*legend, "LegendBar", ui::kTop, {0.0f, 0.0f}, {1280.0f, 80.0f});
    ui::image(*bar, glm::vec4(0.05f, 0.08f, 0.12f, 0.8f));
    label(*bar, "LegendTitle", "CITY MAP", ui::kCenter, {0.0f, 0.0f}, {600.0f, 70.0f}, 40.0f, kGold,
          HorizontalAlign::Center, true);
    engine::Button* close = ui::button(*legend, "closeBtnPause", ui::kTopRight, {-16.0f, -10.0f}, {180.0f, 60.0f},
                                       "CLOSE", ui::kRed, [controller](GameObject& b) { controller->ButtonClicks(b); });
    // Dragging pans the map, the zoom buttons step its size; the drag ends when the finger lifts.
    auto* swipe = legend->addComponent<SwipeHandler>();
    // The swipe handler gets both map cameras, the drawing one and its icon child.
    swipe->bigMapView = mapCam;
    swipe->bigMap2View = icons;
    legend->addComponent<MapDragRelease>();
    // The zoom buttons and CLOSE take the focus; the full-screen drag surface is not a choice.
    engine::FocusScope* mapFocus = focusPage(*legend, close, close);
    // The loop runs from left to right, + at x = -300 and then - at -220, and CLOSE is added after
    // it, so the buttons enter the focus list in the order they stand on the screen.
    for (const auto& [name, text, x] : {std::tuple{"ZoomIn", "+", -300.0f}, std::tuple{"ZoomOut", "-", -220.0f}}) {
        mapFocus->addButton(ui::button(*legend, name, ui::kTopRight, {x, -10.0f}, {64.0f, 60.0f}, text, ui::kBlue,
                                       [swipe = engine::Ref<SwipeHandler>(swipe)](GameObject& b) {
                                           if (swipe) swipe->ButtonClick(b);
                                       }));
    }
    mapFocus->addButton(close);
    legend->setActive(false);
    play.LegendMapObj = legend;
}

}  // namespace

// Call it once per canvas: nothing looks for existing pages, so a second call would build another
// set and point the controllers at the new one.
void buildLevelPages(const LevelPagesContext& context) {
    // These four are required, and without any one of them nothing at all is built. The dinosaur
    // and the HUD actions are optional, and the builders that take them check for null themselves.
    if (!context.canvas || !context.flow || !context.play || !context.briefObject) return;
    GameObject& canvas = *context.canvas;
    // The HUD controls come first and the pages after them, so on the canvas the pages are later
    // children than the buttons they cover. buildFailBanner expects the fail pop-up to exist
    // already.
    buildShield(canvas, *context.flow, context.actions);
    buildZoom(canvas, *context.play, context.dino, context.actions);
    buildMaps(canvas, *context.play, context.dino, context.actions);
    buildPause(canvas, *context.flow, *context.play, context.actions);
    buildFailBanner(*context.flow);
    buildMissionComplete(canvas, *context.flow);
    buildHelp(canvas, *context.flow, *context.play);
    buildBrief(canvas, *context.briefObject, *context.play, context.level);
    buildLevelComplete(canvas, *context.flow);
    buildLevelFail(canvas, *context.flow, "The city survived this time. Try again!");
}

// For a level that needs only its endings: no brief, map, pause or help page is made. The caller
// supplies the line of text shown on the fail page, and the fail pop-up must again be set in
// `flow` beforehand for the banner to appear.
void buildLevelEndPages(engine::GameObject& canvas, PlayArea& flow, const std::string& failNote) {
    buildFailBanner(flow);
    buildLevelComplete(canvas, flow);
    buildLevelFail(canvas, flow, failNote);
}

}  // namespace content
