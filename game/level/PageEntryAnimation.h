#pragma once
// The entry animation every page of the game runs when it is shown: elements slide in from above,
// the left, below or the right, or grow from zero size, back to where the scene placed them. Each
// group keeps a running delay that starts at the group's start value and grows by its step after
// every element; a group may instead continue from the delay the previous group left.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <glm/glm.hpp>

#include <array>
#include <string>
#include <vector>

// One group of the animation: when its first element starts and how much later each next one does.
struct PageEntryGroup {
    float start = 0.0f;          // seconds before the first element
    float step = 0.1f;           // seconds added after each element
    bool continues = false;      // start from the delay the previous group left instead of `start`
    bool nullKeepsDelay = true;  // a missing element still advances the delay
    bool nullIsFault = false;    // a missing element is a set-up fault (logged)
};

// The groups of the animation, in the order they are scheduled.
enum class PageEntryKind { Above, Grow, Left, Below, Right };

// A page's timetable: the groups in their order, the right group's slide distance.
struct PageEntrySchedule {
    std::array<PageEntryKind, 5> order{PageEntryKind::Above, PageEntryKind::Grow, PageEntryKind::Left,
                                       PageEntryKind::Below, PageEntryKind::Right};
    PageEntryGroup above;
    PageEntryGroup grow;
    PageEntryGroup left;
    PageEntryGroup below;
    PageEntryGroup right;
    float rightOffset = 1000.0f;  // reference pixels the right group starts away
    float seconds = 0.5f;         // duration of each element's tween
};

// The timetable the menu's picking pages (level page, dinosaur page) share: above, left, grow,
// below, then right, which slides in from `rightOffset` reference pixels away.
PageEntrySchedule pickPageSchedule(float rightOffset);

// The animation's fields as a page carries them, and the code that plays them.
class PageEntryAnimation {
public:
    float val = 500.0f;  // distance the slide groups start away, in reference pixels
    std::vector<engine::Ref<engine::GameObject>> movefrom_obj;   // slide down from above
    std::vector<engine::Ref<engine::GameObject>> fromLeft_obj;   // slide in from the left
    std::vector<engine::Ref<engine::GameObject>> scalefrom_obj;  // grow from zero
    std::vector<engine::Ref<engine::GameObject>> fromDown_obj;   // slide up from below
    std::vector<engine::Ref<engine::GameObject>> fromRight_obj;  // slide in from the right

    // Puts every element at its offset (or zero size) and tweens it home on game time. Homes are
    // taken the first time an element plays, so showing a page again mid-animation never drifts.
    // `owner` names the page in log lines.
    void play(const PageEntrySchedule& schedule, const std::string& owner);

    // The delay each element of a group gets (missing elements included), for a given start.
    static std::vector<float> delaysOf(const std::vector<engine::Ref<engine::GameObject>>& elements,
                                       const PageEntryGroup& group, float& running);

    // Declares the fields under their own names.
    void reflect(engine::FieldVisitor& v);

private:
    struct Home {
        engine::Ref<engine::GameObject> object;
        glm::vec2 position{0.0f};
        glm::vec3 scale{1.0f};
    };
    const Home& homeOf(engine::GameObject& object);
    std::vector<Home> m_homes;
};
