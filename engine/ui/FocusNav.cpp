#include "engine/ui/FocusNav.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollStrip.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

#include <SDL2/SDL_gamecontroller.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

ScreenRect rectOf(const Button& button, const glm::vec2& screen) {
    return toScreenRect(uiFrameOf(button.gameObject(), screen), screen);
}

// Screen-space unit step of a direction (top-left origin, y down).
glm::vec2 stepOf(FocusNav::Direction d) {
    switch (d) {
        case FocusNav::Direction::Up:
            return {0.0f, -1.0f};
        case FocusNav::Direction::Down:
            return {0.0f, 1.0f};
        case FocusNav::Direction::Left:
            return {-1.0f, 0.0f};
        case FocusNav::Direction::Right:
            return {1.0f, 0.0f};
    }
    return {0.0f, 0.0f};
}

// Reading order: rows from the top (rects whose centres are within half a height count as one row),
// then from the left.
bool readsBefore(const ScreenRect& a, const ScreenRect& b) {
    const float rowTolerance = 0.5f * std::min(a.size().y, b.size().y);
    if (std::fabs(a.center().y - b.center().y) > rowTolerance) return a.center().y < b.center().y;
    return a.center().x < b.center().x;
}

// Where an object is drawn among the UI: its root canvas's place in the draw order, then the child
// index at each level down to it. A later key draws on top (a child after its parent).
std::vector<int> drawOrderKey(const GameObject& object, const std::vector<Canvas*>& canvases) {
    std::vector<int> path;
    const GameObject* o = &object;
    for (; o->parent(); o = o->parent()) {
        const GameObject* parent = o->parent();
        for (std::size_t i = 0; i < parent->childCount(); ++i) {
            if (parent->child(i) == o) {
                path.push_back(static_cast<int>(i));
                break;
            }
        }
    }
    int rank = -1;
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        if (&canvases[i]->gameObject() == o) rank = static_cast<int>(i);
    }
    path.push_back(rank);
    std::reverse(path.begin(), path.end());
    return path;
}

// Scrolls every strip the button sits in so that the button lies inside the strip's rect.
void reveal(Button& button) {
    const glm::vec2 screen = Engine::get().service<UiSystem>().screenSize();
    for (GameObject* o = button.gameObject().parent(); o; o = o->parent()) {
        auto* strip = o->getComponent<ScrollStrip>();
        if (!strip || !strip->isActiveAndEnabled()) continue;
        const ScreenRect view = toScreenRect(uiFrameOf(*o, screen), screen);
        const ScreenRect b = rectOf(button, screen);
        const int i = strip->axis() == ScrollAxis::Horizontal ? 0 : 1;
        // dragBy: positive moves the content right / down.
        if (b.min[i] < view.min[i]) {
            strip->dragBy(view.min[i] - b.min[i]);
        } else if (b.max[i] > view.max[i]) {
            strip->dragBy(view.max[i] - b.max[i]);
        }
    }
}

}  // namespace

FocusNav::FocusNav() {
    Input::state();  // its hook must exist before ours runs
    // Right after the input module (order -1000) has applied the frame's events.
    m_hook = Engine::get().addHook(
        FramePhase::BeginFrame, [this] { processInput(); }, -900, FrameSection::UI);
}

FocusNav::~FocusNav() {
    if (Engine::exists()) Engine::get().removeHook(m_hook);
}

std::uint64_t FocusNav::open(FocusScope& scope) {
    std::erase_if(m_open, [&scope](const Ref<FocusScope>& r) { return !r || r.get() == &scope; });
    m_open.emplace_back(&scope);
    return ++m_openCounter;
}

void FocusNav::close(FocusScope& scope) {
    std::erase_if(m_open, [&scope](const Ref<FocusScope>& r) { return !r || r.get() == &scope; });
}

FocusScope* FocusNav::activeScope() {
    std::erase_if(m_open, [](const Ref<FocusScope>& r) { return !r || !r->isActiveAndEnabled(); });
    if (m_open.size() == 1) return m_open.front().get();
    FocusScope* best = nullptr;
    std::vector<int> bestKey;
    const std::vector<Canvas*> canvases = Engine::get().service<UiSystem>().canvases();
    for (const Ref<FocusScope>& r : m_open) {
        FocusScope* s = r.get();
        std::vector<int> key = drawOrderKey(s->gameObject(), canvases);
        const bool wins = !best || s->priority() > best->priority() ||
                          (s->priority() == best->priority() &&
                           (key > bestKey || (key == bestKey && s->openedAt() > best->openedAt())));
        if (wins) {
            best = s;
            bestKey = std::move(key);
        }
    }
    return best;
}

Button* FocusNav::focused() {
    FocusScope* scope = activeScope();
    if (!scope) {
        m_scope.reset();
        m_focused.reset();
        return nullptr;
    }
    const std::vector<Button*> candidates = scope->candidates();
    const auto usable = [&candidates](Button* b) {
        return b && std::find(candidates.begin(), candidates.end(), b) != candidates.end();
    };
    if (m_scope.get() == scope && usable(m_focused.get())) {
        // Until the player moves it, the page's default takes the focus as soon as it is usable
        // (buttons sliding in arrive one after another).
        if (!m_moved && m_focused.get() != scope->defaultButton() && usable(scope->defaultButton())) {
            m_focused = scope->defaultButton();
            reveal(*scope->defaultButton());
        }
        return m_focused.get();
    }
    // The page just took the focus, or its focused button went away.
    if (m_scope.get() != scope) m_moved = false;
    m_scope = scope;
    Button* pick = nullptr;
    if (usable(scope->defaultButton())) {
        pick = scope->defaultButton();
    } else if (!candidates.empty()) {
        const glm::vec2 screen = Engine::get().service<UiSystem>().screenSize();
        pick = *std::min_element(candidates.begin(), candidates.end(), [&screen](Button* a, Button* b) {
            return readsBefore(rectOf(*a, screen), rectOf(*b, screen));
        });
    }
    m_focused = pick;
    if (pick) reveal(*pick);
    return pick;
}

bool FocusNav::setFocused(Button* button) {
    FocusScope* scope = activeScope();
    if (!scope || !button) return false;
    const std::vector<Button*> candidates = scope->candidates();
    if (std::find(candidates.begin(), candidates.end(), button) == candidates.end()) return false;
    m_scope = scope;
    m_focused = button;
    m_moved = true;
    reveal(*button);
    return true;
}

bool FocusNav::move(Direction direction) {
    Button* from = focused();
    if (!from) return false;
    const glm::vec2 screen = Engine::get().service<UiSystem>().screenSize();
    const glm::vec2 step = stepOf(direction);
    const glm::vec2 origin = rectOf(*from, screen).center();
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : m_scope->candidates()) {
        if (b == from) continue;
        const glm::vec2 delta = rectOf(*b, screen).center() - origin;
        const float along = glm::dot(delta, step);
        if (along <= 1.0f) continue;  // not in that direction
        const float across = std::fabs(delta.x * step.y - delta.y * step.x);
        // Sideways distance counts double: Down from a button prefers the one right under it to a
        // nearer one off to the side.
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    if (!best) return false;
    m_focused = best;
    m_moved = true;
    reveal(*best);
    return true;
}

void FocusNav::setTextCapture(TextField* field) { m_textCapture = field; }

TextField* FocusNav::textCapture() const { return m_textCapture.get(); }

bool FocusNav::press() {
    Button* b = focused();
    return b && b->click();
}

bool FocusNav::back() {
    FocusScope* scope = activeScope();
    return scope && scope->back();
}

void FocusNav::processInput() {
    m_tookAny = false;
    InputState& in = Input::state();
    // The left stick acts as a D-pad: one move per push past kStickPress.
    const glm::vec2 stick{in.gamepadAxis(SDL_CONTROLLER_AXIS_LEFTX), in.gamepadAxis(SDL_CONTROLLER_AXIS_LEFTY)};
    const float deflection = std::max(std::fabs(stick.x), std::fabs(stick.y));
    bool stickPush = false;
    if (m_stickHeld && deflection < kStickRelease) m_stickHeld = false;
    if (!m_stickHeld && deflection >= kStickPress) {
        m_stickHeld = true;
        stickPush = true;
    }
    if (!activeScope()) return;
    if (TextField* field = m_textCapture.get()) {
        // The field leaves off editing when another page took the focus or its own page closed.
        Button* own = field->gameObject().getComponent<Button>();
        const auto options = activeScope()->candidates();
        if (field->editing() && own && std::find(options.begin(), options.end(), own) != options.end()) {
            m_tookAny = true;
            field->processInput(*this);
            return;
        }
        field->endEdit();
        m_textCapture = nullptr;
    }

    // One action a frame, in this order: a press or back beats a move.
    if (in.getButtonDown("Submit")) {
        m_tookAny = true;
        press();
        return;
    }
    if (in.getButtonDown("Cancel")) {
        if (back()) m_tookAny = true;
        return;
    }
    const struct {
        const char* button;
        Direction direction;
    } kMoves[] = {{"UiUp", Direction::Up},
                  {"UiDown", Direction::Down},
                  {"UiLeft", Direction::Left},
                  {"UiRight", Direction::Right}};
    for (const auto& m : kMoves) {
        if (in.getButtonDown(m.button)) {
            m_tookAny = true;
            move(m.direction);
            return;
        }
    }
    if (stickPush) {
        m_tookAny = true;
        if (std::fabs(stick.x) > std::fabs(stick.y)) {
            move(stick.x > 0.0f ? Direction::Right : Direction::Left);
        } else {
            move(stick.y > 0.0f ? Direction::Down : Direction::Up);  // SDL: down is positive
        }
    }
}

bool FocusNav::highlightRect(ScreenRect& out, const glm::vec2& screenSize) {
    Button* b = focused();
    if (!b) return false;
    const UiLayoutFrame frame = uiFrameOf(b->gameObject(), screenSize);
    const ScreenRect r = toScreenRect(frame, screenSize);
    const float gap = kHighlightGap * frame.scale.y;
    out.min = r.min - glm::vec2(gap);
    out.max = r.max + glm::vec2(gap);
    return true;
}

void FocusNav::drawHighlight(UiDrawList& list, const glm::vec2& screenSize) {
    ScreenRect r;
    if (!highlightRect(r, screenSize)) return;
    Button* b = m_focused.get();
    const float scale = uiFrameOf(b->gameObject(), screenSize).scale.y;
    const float w = std::max(2.0f, kHighlightWidth * scale);
    // A slow pulse (1.2 s, real time) so the highlight reads as "selected" rather than as a border,
    // in four steps: between steps the UI stays the same and the renderer can keep its picture.
    const double t = Engine::get().unscaledTime();
    const double step = std::floor(t / 0.3);
    const float pulse = 0.5f + 0.5f * static_cast<float>(std::sin(step * 3.14159265358979 / 2.0));
    const glm::vec4 color{1.0f, 0.95f, 0.35f, 0.65f + 0.35f * pulse};
    const glm::vec4 shade{0.0f, 0.0f, 0.0f, 0.55f};
    // A dark line inside a bright one, so it shows on light and dark buttons alike.
    list.addQuad(r.min, {r.max.x, r.min.y + w}, color, 0);
    list.addQuad({r.min.x, r.max.y - w}, r.max, color, 0);
    list.addQuad({r.min.x, r.min.y + w}, {r.min.x + w, r.max.y - w}, color, 0);
    list.addQuad({r.max.x - w, r.min.y + w}, {r.max.x, r.max.y - w}, color, 0);
    const glm::vec2 in0 = r.min + glm::vec2(w), in1 = r.max - glm::vec2(w);
    const float s = std::max(1.0f, 0.4f * w);
    list.addQuad(in0, {in1.x, in0.y + s}, shade, 0);
    list.addQuad({in0.x, in1.y - s}, in1, shade, 0);
    list.addQuad({in0.x, in0.y + s}, {in0.x + s, in1.y - s}, shade, 0);
    list.addQuad({in1.x - s, in0.y + s}, {in1.x, in1.y - s}, shade, 0);
}

}  // namespace engine
