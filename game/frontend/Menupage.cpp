/*
 * Fills the page's coin text once, takes the rate button away when the saved answer says so, and
 * then plays the entry animation from a shared schedule.
 */
#include "game/frontend/Menupage.h"

#include "engine/store/Store.h"
#include "game/state/MyGameprefs.h"

const PageEntrySchedule& Menupage::EntrySchedule() {
    // The lambda runs on the first call only; later calls return a reference to the same schedule.
    static const PageEntrySchedule schedule = [] {
        PageEntrySchedule s;
        s.order = {PageEntryKind::Above, PageEntryKind::Grow, PageEntryKind::Left, PageEntryKind::Below,
                   PageEntryKind::Right};
        s.above = {0.1f, 0.1f};
        // A missing element of this group does not hold the next one back.
        s.grow = {0.0f, 0.1f, true, false, false};
        s.left = {0.8f, 0.1f};
        s.below = {1.0f, 0.1f};
        s.right = {1.0f, 0.2f};
        s.rightOffset = 1000.0f;
        return s;
    }();
    return schedule;
}

void Menupage::start() {
    if (CoinsTxt) CoinsTxt->setText(std::to_string(MyGameprefs::coinBalance()));
    // Only the exact text "true" hides the button; other values leave it as it was.
    if (rateBtn && engine::Store::current().getString("rated") == "true") rateBtn->setActive(false);
    entry.play(EntrySchedule(), "Menupage");
}

void Menupage::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    entry.reflect(v);
    v.field("CoinsTxt", CoinsTxt);
    v.field("rateBtn", rateBtn);
}
