/*
 * Plays a page's entry by working out a delay for each element, putting the element at its
 * starting pose and tweening it back home. The groups run in the schedule's order and share one
 * running delay, which lets a group carry on where the one before it ended. Home poses are
 * remembered in m_homes across plays and must be read before an element is first moved.
 */
#include "game/level/PageEntryAnimation.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiRect.h"

std::vector<float> PageEntryAnimation::delaysOf(const std::vector<engine::Ref<engine::GameObject>>& elements,
                                                const PageEntryGroup& group, float& running) {
    // A continuing group ignores its own start. If it comes first in the order, it begins at the 0
    // that play sets.
    if (!group.continues) running = group.start;
    std::vector<float> delays;
    delays.reserve(elements.size());
    for (const auto& element : elements) {
        delays.push_back(running);
        // With start 0.8, step 0.1 and the middle of three elements missing, the delays are 0.8,
        // 0.9 and 1.0 if missing elements count, else 0.8, 0.9 and 0.9. The next continuing group
        // then starts at 1.1 or 1.0.
        if (element || group.nullKeepsDelay) running += group.step;
    }
    return delays;
}

// The returned reference lasts only until the next new home is added, since the vector may then
// move its storage. The caller fetches one for each element and does not keep it.
const PageEntryAnimation::Home& PageEntryAnimation::homeOf(engine::GameObject& object) {
    for (const Home& h : m_homes) {
        if (h.object.get() == &object) return h;
    }
    Home home;
    home.object = &object;
    if (auto* rect = object.getComponent<engine::UiRect>()) home.position = rect->anchoredPosition();
    home.scale = object.transform().localScale();
    m_homes.push_back(home);
    return m_homes.back();
}

void PageEntryAnimation::play(const PageEntrySchedule& schedule, const std::string& owner) {
    float running = 0.0f;
    for (PageEntryKind kind : schedule.order) {
        const std::vector<engine::Ref<engine::GameObject>>* elements = nullptr;
        const PageEntryGroup* group = nullptr;
        glm::vec2 offset(0.0f);
        switch (kind) {
            case PageEntryKind::Above:
                // Positive y is up: with val at 500, an element whose home is at y 200 starts at y
                // 700.
                elements = &movefrom_obj, group = &schedule.above, offset = {0.0f, val};
                break;
            case PageEntryKind::Grow:
                elements = &scalefrom_obj, group = &schedule.grow;
                break;
            case PageEntryKind::Left:
                elements = &fromLeft_obj, group = &schedule.left, offset = {-val, 0.0f};
                break;
            case PageEntryKind::Below:
                elements = &fromDown_obj, group = &schedule.below, offset = {0.0f, -val};
                break;
            case PageEntryKind::Right:
                // This group alone takes its distance from the schedule; the other sliding groups
                // use val.
                elements = &fromRight_obj, group = &schedule.right, offset = {schedule.rightOffset, 0.0f};
                break;
        }
        const std::vector<float> delays = delaysOf(*elements, *group, running);
        for (std::size_t i = 0; i < elements->size(); ++i) {
            engine::GameObject* object = (*elements)[i].get();
            if (!object) {
                if (group->nullIsFault) {
                    engine::logWarn("page", "{}: element {} of the grow group is missing; skipping it", owner, i);
                }
                continue;
            }
            const Home& home = homeOf(*object);
            // Tweens from an earlier play are stopped first, or they would go on writing to the
            // same element against the new one.
            engine::Tween::cancelAll(*object);
            if (kind == PageEntryKind::Grow) {
                // The zero scale applies at once, so the element stays invisible until its delay
                // has passed.
                object->transform().setLocalScale(glm::vec3(0.0f));
                engine::Tween::scale(object, home.scale, schedule.seconds)
                    .setDelay(delays[i])
                    .setEase(engine::Ease::ExpoOut);
                continue;
            }
            auto* rect = object->getComponent<engine::UiRect>();
            if (!rect) {
                engine::logWarn("page", "{}: '{}' has no rect to slide; leaving it in place", owner, object->name());
                continue;
            }
            rect->setAnchoredPosition(home.position + offset);
            // The tween outlives this call, so its callbacks hold a reference they can test
            // instead of a bare pointer to the rect.
            engine::Ref<engine::UiRect> target(rect);
            engine::Tween::vector(
                object, [target] { return target ? glm::vec3(target->anchoredPosition(), 0.0f) : glm::vec3(0.0f); },
                [target](const glm::vec3& p) {
                    if (target) target->setAnchoredPosition(glm::vec2(p));
                },
                glm::vec3(home.position, 0.0f), schedule.seconds)
                .setDelay(delays[i])
                .setEase(engine::Ease::ExpoOut);
        }
    }
}

// The remembered homes are not declared, so they stay internal to the running animation.
void PageEntryAnimation::reflect(engine::FieldVisitor& v) {
    v.field("val", val);
    v.field("movefrom_obj", movefrom_obj);
    v.field("fromLeft_obj", fromLeft_obj);
    v.field("scalefrom_obj", scalefrom_obj);
    v.field("fromDown_obj", fromDown_obj);
    v.field("fromRight_obj", fromRight_obj);
}

PageEntrySchedule pickPageSchedule(float rightOffset) {
    PageEntrySchedule s;
    // The order matters to the delays because left and grow both continue. Two elements above
    // start at 0.8 and 0.9, three on the left at 1.0, 1.1 and 1.2, and the first growing one at
    // 1.3; below then restarts at 1.0.
    s.order = {PageEntryKind::Above, PageEntryKind::Left, PageEntryKind::Grow, PageEntryKind::Below,
               PageEntryKind::Right};
    s.above = {0.8f, 0.1f};
    s.left = {0.0f, 0.1f, true};
    s.grow = {0.0f, 0.1f, true, true, true};
    s.below = {1.0f, 0.1f};
    s.right = {0.6f, 0.2f};
    s.rightOffset = rightOffset;
    return s;
}
