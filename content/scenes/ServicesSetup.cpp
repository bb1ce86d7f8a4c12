/*
 * Creates the service objects used from startup on and the screens that belong to them. The XML
 * reader, notifications and play services go under the caller's parent, while the screens get a
 * canvas of their own that persists across scenes. One PlayServicesPage on that canvas holds
 * references to its panels and texts, and the buttons call back into it. Both kinds of panel share
 * the same dimmed backdrop and a focus scope that decides which button is the default and which
 * one Back presses.
 */
#include "content/scenes/ServicesSetup.h"

#include "content/UiBuild.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/TextField.h"
#include "game/ads/PersistAcrossScenes.h"
#include "game/services/LocalGameServices.h"
#include "game/services/NotificationController.h"
#include "game/services/PlayServicesController.h"
#include "game/services/PlayServicesPage.h"
#include "game/services/XMLReader.h"

namespace content {
namespace {

// A centred panel with a title, a body text and a Close button that Escape / pad B also press.
// A full-screen dimmed backdrop (it also keeps taps off the page under it) holding a centred box.
engine::GameObject* backdrop(engine::GameObject& canvas, const std::string& name, const glm::vec2& size,
                             engine::GameObject*& box) {
    // Two objects come out of this: the returned root, which shows or hides the whole screen, and
    // the box, handed back through the reference, which is where the contents go.
    engine::GameObject* root = ui::fill(canvas, name);
    ui::image(*root, glm::vec4(0.0f, 0.0f, 0.0f, 0.6f));
    box = ui::rect(*root, name + "Box", ui::kCenter, {0.0f, 0.0f}, size);
    ui::panel(*box, glm::vec4(0.06f, 0.10f, 0.16f, 1.0f), 24);
    return root;
}

// Builds one read-only screen. The body text is passed back through the reference so that the page
// can fill it in later; it starts empty.
engine::GameObject* servicePanel(engine::GameObject& canvas, const std::string& name, const std::string& title,
                                 engine::Ref<engine::Text>& body, PlayServicesPage* page) {
    engine::GameObject* box = nullptr;
    engine::GameObject* root = backdrop(canvas, name, {860.0f, 640.0f}, box);
    engine::GameObject* panel = box;
    engine::GameObject* head = ui::rect(*panel, name + "Title", ui::kTop, {0.0f, -24.0f}, {700.0f, 64.0f});
    ui::text(*head, title, 44.0f, ui::kYellow, engine::HorizontalAlign::Center, engine::VerticalAlign::Middle, true);
    // The insets of 120 and 110 keep the lines clear of the title, which ends 88 units below the
    // top, and of the button, which ends 100 units above the bottom.
    engine::GameObject* lines = ui::fill(*panel, name + "Lines", {50.0f, 120.0f, 50.0f, 110.0f});
    body = ui::text(*lines, "", 28.0f, ui::kWhite, engine::HorizontalAlign::Left, engine::VerticalAlign::Top);
    // The handler keeps a plain pointer to the page. The page is a component of the canvas that
    // also holds this button, so the two belong to the same object tree.
    engine::Button* close = ui::button(*panel, name + "Close", ui::kBottom, {0.0f, 24.0f}, {260.0f, 76.0f}, "CLOSE",
                                       ui::kOrange, [page](engine::GameObject&) { page->Close(); });
    auto* scope = panel->addComponent<engine::FocusScope>();
    // CLOSE is the only button here, so it serves both as the back button and as the one focused
    // by default.
    scope->setBackButton(close);
    scope->setDefaultButton(close);
    scope->setPriority(10);
    return root;
}

// The leaderboard, achievements and name-choice screens, over every scene.
void buildServicePages() {
    // The order of 60 is above the 50 of the menu's shutter canvas, so these screens are drawn
    // over the shutter too.
    engine::GameObject* canvas = ui::canvas("PlayServicesCanvas", 60);
    // Kept once it wakes: objects moved out of a scene still being built would never wake.
    canvas->addComponent<PersistAcrossScenes>();
    auto* page = canvas->addComponent<PlayServicesPage>();
    page->AchievementTitles = {"First Stomp", "Street Sweeper", "Tank Tamer",    "Robot Wrecker", "Arena Regular",
                               "City Terror", "Drone Swatter",  "Siege Breaker", "Unstoppable",   "King of the City"};
    // The page's own text fields are passed in by reference, so each call sets both a panel and
    // the text inside it.
    page->BoardPanel = servicePanel(*canvas, "LeaderboardPanel", "LEADERBOARD", page->BoardTxt, page);
    page->AchievementsPanel = servicePanel(*canvas, "AchievementsPanel", "ACHIEVEMENTS", page->AchievementsTxt, page);

    engine::GameObject* name = nullptr;
    engine::GameObject* nameRoot = backdrop(*canvas, "NamePanel", {760.0f, 420.0f}, name);
    engine::GameObject* head = ui::rect(*name, "NameTitle", ui::kTop, {0.0f, -24.0f}, {680.0f, 60.0f});
    ui::text(*head, "CHOOSE YOUR NAME", 40.0f, ui::kYellow, engine::HorizontalAlign::Center,
             engine::VerticalAlign::Middle, true);
    // The name field: type a name, or leave it empty to take the suggestion the arrows pick.
    engine::GameObject* line = ui::rect(*name, "NameLine", ui::kCenter, {0.0f, 40.0f}, {520.0f, 80.0f});
    engine::Image* face = ui::panel(*line, glm::vec4(1.0f, 1.0f, 1.0f, 0.12f), 14);
    // The line is a button as well as a text field, which lets the focus scope below use it as its
    // default. The tinted panel is the graphic the button acts on.
    engine::Button* fieldButton = line->addComponent<engine::Button>();
    fieldButton->setTargetGraphic(face);
    auto* field = line->addComponent<engine::TextField>();
    engine::GameObject* label = ui::fill(*line, "NameLineText", {24.0f, 0.0f, 24.0f, 0.0f});
    page->NameTxt =
        ui::text(*label, "", 38.0f, ui::kWhite, engine::HorizontalAlign::Left, engine::VerticalAlign::Middle, true);
    engine::GameObject* caret = ui::rect(*label, "NameLineCaret", ui::kLeft, {0.0f, 0.0f}, {4.0f, 50.0f});
    // The label has to exist by now, since the field is given the text created just above. The
    // caret is a child of the same label area, so it shares the text's left edge.
    field->setLabel(page->NameTxt.get());
    field->setCaret(ui::image(*caret, ui::kYellow));
    // The limit comes from LocalGameServices, so the field and the service agree on the longest
    // name.
    field->buffer().setMaxLength(LocalGameServices::kMaxName);
    field->buffer().setFilter(engine::TextEditBuffer::printable);
    page->NameField = field;
    engine::GameObject* hint = ui::rect(*name, "NameHint", ui::kCenter, {0.0f, -40.0f}, {680.0f, 40.0f});
    ui::text(*hint, "Type a name, or pick one with < >", 26.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.7f));
    // The two arrows share StepName and differ only in the sign of the step.
    ui::button(*name, "NamePrev", ui::kCenter, {-320.0f, 40.0f}, {80.0f, 80.0f}, "<", ui::kBlue,
               [page](engine::GameObject&) { page->StepName(-1); });
    ui::button(*name, "NameNext", ui::kCenter, {320.0f, 40.0f}, {80.0f, 80.0f}, ">", ui::kBlue,
               [page](engine::GameObject&) { page->StepName(1); });
    ui::button(*name, "NameOk", ui::kBottom, {-150.0f, 30.0f}, {260.0f, 80.0f}, "SIGN IN", ui::kGreen,
               [page](engine::GameObject&) { page->ChooseName(); });
    engine::Button* later = ui::button(*name, "NameLater", ui::kBottom, {150.0f, 30.0f}, {260.0f, 80.0f}, "LATER",
                                       ui::kOrange, [page](engine::GameObject&) { page->CancelName(); });
    auto* scope = name->addComponent<engine::FocusScope>();
    // Focus starts on the name line, and Back acts as LATER, so leaving the screen that way
    // cancels instead of signing in.
    scope->setDefaultButton(fieldButton);
    scope->setBackButton(later);
    scope->setPriority(10);
    // The page gets the backdrop root, not the box in the variable called name; hiding the box
    // alone would leave the dimmed screen in place, still catching taps.
    page->NamePanel = nameRoot;
}

}  // namespace

void addStartupServices(engine::GameObject& parent) {
    engine::GameObject::create("XMLReader", &parent)->addComponent<XMLReader>();

    auto* push = engine::GameObject::create("NotificationController", &parent)->addComponent<NotificationController>();
    // Sent in this order, one every 48 hours; the second one carries 200 coins.
    push->LocalNotifications = {
        "The city is quiet... too quiet. Come back and stomp!",
        "200 free coins are waiting for you. Open Dino Stomp to collect them!",
        "Rival dinosaurs are gathering in the arena. Are you ready?",
    };
    // The three lists are matched by position and need equal lengths. Entry 1 pairs the message
    // about free coins with the Coins reward and 200; the others carry None and 0. Moving or
    // adding a message means changing all three, and the amount in the message text is written
    // separately from the one here.
    push->RewardTypeList = {NotificationReward::None, NotificationReward::Coins, NotificationReward::None};
    push->RewardCoins = {0, 200, 0};
    push->duration = 48;
    push->TotalNotivationsCount = 1;

    auto* play = engine::GameObject::create("PlayServicesController", &parent)->addComponent<PlayServicesController>();
    // Ten level numbers in rising order, as many as there are achievement titles on the page.
    play->UnlockAchievementsInLvls = {1, 2, 3, 5, 6, 8, 9, 11, 13, 15};
    // The screens are not placed under the parent, because their canvas carries its own
    // PersistAcrossScenes.
    buildServicePages();
}

}  // namespace content
