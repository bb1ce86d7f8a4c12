/*
 * Draws the in-game pages behind the local game services: a name prompt, a leaderboard and an
 * achievement list, with at most one panel shown at a time. awake() installs this page in the
 * static hooks of LocalGameServices, which is how a request reaches it. The name prompt holds its
 * caller's callback in m_nameDone until a choice, a cancel or a newer prompt ends it. The other
 * two pages build their text from the saved data each time they open.
 */
#include "game/services/PlayServicesPage.h"

#include "game/services/LocalGameServices.h"
#include "game/services/PlayServicesController.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

// Keeps the date part: "2026-12-25T00:25:30Z" becomes "2026-12-25". A shorter or empty string
// comes back whole.
std::string dayOf(const std::string& isoDate) { return isoDate.substr(0, 10); }

// Inserts commas from the right, so positions further left stay valid: 1234567 becomes 1234,567
// and then 1,234,567. Stopping at i > 0 keeps 123 from getting a leading comma.
std::string grouped(long long n) {
    std::string digits = std::to_string(n);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

}  // namespace

void PlayServicesPage::awake() {
    instance = this;
    LocalGameServices::NamePrompt = [this](std::function<void(const std::string&)> done) {
        OpenNamePrompt(std::move(done));
    };
    LocalGameServices::OpenLeaderboardPage = [this] { OpenLeaderboard(); };
    LocalGameServices::OpenAchievementsPage = [this] { OpenAchievements(); };
    showOnly(nullptr);
}

void PlayServicesPage::onDestroy() {
    // A newer page has installed its own hooks, so an older one must leave them alone. The page
    // that still owns them has to clear them, because they capture this.
    if (instance != this) return;
    instance = nullptr;
    LocalGameServices::NamePrompt = nullptr;
    LocalGameServices::OpenLeaderboardPage = nullptr;
    LocalGameServices::OpenAchievementsPage = nullptr;
}

// Passing nullptr hides all the panels, as no existing panel equals it. Panels not set in the
// scene are skipped.
void PlayServicesPage::showOnly(engine::GameObject* panel) {
    for (engine::GameObject* p : {NamePanel.get(), BoardPanel.get(), AchievementsPanel.get()}) {
        if (p) p->setActive(p == panel);
    }
}

void PlayServicesPage::OpenNamePrompt(std::function<void(const std::string&)> done) {
    if (m_nameDone) m_nameDone("");  // a prompt still open is answered first
    m_nameDone = std::move(done);
    if (Names.empty()) Names = {"Player"};
    NameIndex = 0;
    // A step of 0 keeps the index but fills the field or label with the first suggestion.
    StepName(0);
    showOnly(NamePanel.get());
    if (NameField) {
        NameField->setOnSubmit([this](const std::string&) { ChooseName(); });
        NameField->beginEdit();  // the keyboard types straight away; pad A confirms the suggestion
    }
}

void PlayServicesPage::StepName(int step) {
    const int n = static_cast<int>(Names.size());
    if (n == 0) return;
    // In C++ the remainder of a negative number is negative, hence the added n: with 5 names,
    // stepping -1 from 0 gives -1, then 4, the last name.
    NameIndex = ((NameIndex + step) % n + n) % n;
    const std::string& suggestion = Names[static_cast<std::size_t>(NameIndex)];
    if (NameField) {
        // Picking a suggestion replaces what was typed, so the field shows the name that will be kept.
        NameField->setPlaceholder(suggestion);
        NameField->setText("");
    } else if (NameTxt) {
        NameTxt->setText(suggestion);
    }
}

// Typed text wins over the suggestion, but blanks alone count as nothing typed. NameIndex is also
// exposed through reflect, so it is clamped before it is used as an index.
std::string PlayServicesPage::ChosenName() const {
    const std::string typed = NameField ? engine::trimText(NameField->text()) : std::string();
    if (!typed.empty()) return typed;
    if (Names.empty()) return "";
    return Names[static_cast<std::size_t>(std::clamp(NameIndex, 0, static_cast<int>(Names.size()) - 1))];
}

void PlayServicesPage::ChooseName() {
    const std::string name = ChosenName();
    // The callback is taken out and the member emptied before it is called, so it runs once at
    // most, and a new prompt opened from inside it is not overwritten afterwards.
    auto done = std::move(m_nameDone);
    m_nameDone = nullptr;
    showOnly(nullptr);
    if (done && !name.empty()) done(name);
}

// Answers the waiting caller with an empty name, which stands for no choice. The callback is
// detached first, as in ChooseName.
void PlayServicesPage::CancelName() {
    auto done = std::move(m_nameDone);
    m_nameDone = nullptr;
    showOnly(nullptr);
    if (done) done("");
}

// The text is a snapshot taken on opening; a score saved while the panel is showing appears the
// next time it is opened.
void PlayServicesPage::OpenLeaderboard() {
    if (BoardTxt) BoardTxt->setText(LeaderboardText());
    showOnly(BoardPanel.get());
}

void PlayServicesPage::OpenAchievements() {
    if (AchievementsTxt) AchievementsTxt->setText(AchievementsText());
    showOnly(AchievementsPanel.get());
}

void PlayServicesPage::Close() {
    // A waiting name request must get its answer, so closing goes through CancelName instead of
    // just hiding the panel.
    if (m_nameDone) {
        CancelName();
        return;
    }
    showOnly(nullptr);
}

std::string PlayServicesPage::LeaderboardText() {
    const LocalGameServices::Board b = LocalGameServices::board();
    if (b.levels.empty()) return "No scores yet: complete a level to post one.";
    std::string out = fmt::format("Best total   {}   ({})\n\n", grouped(b.best), dayOf(b.bestDate));
    for (const auto& [level, score] : b.levels) {
        const auto date = b.levelDates.find(level);
        // A level without a saved date is still listed, with empty parentheses.
        out += fmt::format("Level {}   {}   ({})\n", level, grouped(score),
                           date != b.levelDates.end() ? dayOf(date->second) : "");
    }
    return out;
}

// Position k ties three lists together: the identifier, the title and the level that unlocks it.
// An empty title at k = 0 becomes "Achievement 1". Without a controller, or past the end of its
// level list, the locked line names no level.
std::string PlayServicesPage::AchievementsText() const {
    const auto unlocked = LocalGameServices::unlocked();
    const PlayServicesController* c = PlayServicesController::instance;
    std::string out;
    for (std::size_t k = 0; k < GPGSIds::achievements.size(); ++k) {
        const std::string title =
            AchievementTitles[k].empty() ? fmt::format("Achievement {}", k + 1) : AchievementTitles[k];
        std::string level;
        if (c && k < c->UnlockAchievementsInLvls.size())
            level = fmt::format("complete level {}", c->UnlockAchievementsInLvls[k]);
        const auto it = unlocked.find(GPGSIds::achievements[k]);
        if (it != unlocked.end())
            out += fmt::format("[x] {}   unlocked {}\n", title, dayOf(it->second));
        else
            out += fmt::format("[ ] {}   locked: {}\n", title, level);
    }
    return out;
}

// The name callback is not exposed here, so running ChooseName with no prompt waiting just hides
// the panels.
void PlayServicesPage::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("NamePanel", NamePanel);
    v.field("BoardPanel", BoardPanel);
    v.field("AchievementsPanel", AchievementsPanel);
    v.field("NameTxt", NameTxt);
    v.field("NameField", NameField);
    v.field("BoardTxt", BoardTxt);
    v.field("AchievementsTxt", AchievementsTxt);
    v.field("NameIndex", NameIndex);
    v.operation("OpenLeaderboard", [this] { OpenLeaderboard(); });
    v.operation("OpenAchievements", [this] { OpenAchievements(); });
    v.operation("Close", [this] { Close(); });
    v.operation("ChooseName", [this] { ChooseName(); });
}
