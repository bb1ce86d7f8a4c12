/*
 * Connects an edit buffer to a label, a caret image and the keyboard. A click on the button calls
 * beginEdit, which captures the keyboard in FocusNav; processInput then turns the frame's events
 * into buffer edits, and refresh redraws label and caret from the buffer. Leaving by any route
 * goes through endEdit, which gives the keyboard back. update only follows the input method's
 * composition and blinks the caret.
 */
#include "engine/ui/TextField.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/FocusNav.h"
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Editing state and fitted font sizes keep their defaults, so the copy's first fit takes the size
// its label has at that moment as the largest.
TextField::TextField(const TextField& other)
    : Component(other),
      textColor(other.textColor),
      placeholderColor(other.placeholderColor),
      m_buffer(other.m_buffer),
      m_label(other.m_label),
      m_caret(other.m_caret),
      m_placeholder(other.m_placeholder),
      m_onSubmit(other.m_onSubmit) {}

void TextField::awake() {
    Button* button = gameObject().getComponent<Button>();
    if (!button) button = gameObject().addComponent<Button>();
    button->addOnClick([this](GameObject&) { beginEdit(); });
    // Setting the label or caret only stores it, so one assigned after this point is not filled in
    // or placed until something else calls refresh.
    refresh();
}

void TextField::setText(const std::string& utf8) {
    m_buffer.setText(utf8);
    refresh();
}

void TextField::setPlaceholder(std::string text) {
    m_placeholder = std::move(text);
    refresh();
}

bool TextField::beginEdit() {
    if (!isActiveAndEnabled()) return false;
    auto& nav = Engine::get().service<FocusNav>();
    if (Button* b = gameObject().getComponent<Button>()) nav.setFocused(b);
    // Calling again while editing only takes the focus back; caret position and blink phase stay
    // as they are.
    if (m_editing) return true;
    m_editing = true;
    m_beganFrame = Time::frameCount();
    m_blinkStart = Time::unscaledTime();
    m_buffer.end();
    Input::state().setTextInputActive(true);
    nav.setTextCapture(this);
    refresh();
    return true;
}

void TextField::endEdit() {
    // Makes repeated calls harmless, so submit and onDisable can call this without checking the
    // state.
    if (!m_editing) return;
    m_editing = false;
    Input::state().setTextInputActive(false);
    if (Engine::exists()) {
        auto& nav = Engine::get().service<FocusNav>();
        // Another field may have captured the keyboard since; its capture must not be cleared.
        if (nav.textCapture() == this) nav.setTextCapture(nullptr);
    }
    refresh();
}

void TextField::submit() {
    // Editing ends first, so the handler finds the field at rest and may start editing again. It
    // receives a separate string, so it can also change the field's text while reading its
    // argument. Called on a field that is not editing, this still runs the handler.
    endEdit();
    if (m_onSubmit) m_onSubmit(m_buffer.text());
}

void TextField::processInput(FocusNav& nav) {
    // The press that started editing (Return, Space, pad A) belongs to that frame only.
    if (Time::frameCount() == m_beganFrame) return;
    InputState& in = Input::state();
    if (in.getButtonDown("TextConfirm")) {
        submit();
        return;
    }
    if (in.getButtonDown("TextLeave")) {
        endEdit();
        return;
    }
    for (FocusNav::Direction d : {FocusNav::Direction::Up, FocusNav::Direction::Down}) {
        if (in.getButtonDown(d == FocusNav::Direction::Up ? "UiUp" : "UiDown")) {
            // The capture is released before the focus moves, so the move does not happen while
            // this field still holds the keyboard. Escape below keeps the same order.
            endEdit();
            nav.move(d);
            return;
        }
    }
    bool changed = false;
    for (const TextEvent& e : in.textEvents()) {
        if (!e.text.empty()) {
            // The edit stands left of the || so that it runs even when changed is already true;
            // the other way round, short-circuiting would drop every edit after the first in a
            // frame.
            changed = m_buffer.insert(e.text) > 0 || changed;
            continue;
        }
        switch (e.key) {
            case Key::Backspace:
                changed = m_buffer.backspace() || changed;
                break;
            case Key::Delete:
                changed = m_buffer.deleteForward() || changed;
                break;
            case Key::LeftArrow:
                changed = m_buffer.left() || changed;
                break;
            case Key::RightArrow:
                changed = m_buffer.right() || changed;
                break;
            case Key::Home:
                changed = m_buffer.home() || changed;
                break;
            case Key::End:
                changed = m_buffer.end() || changed;
                break;
            // Events are applied in the order they arrived, so text queued ahead of this key is
            // already in the buffer that gets submitted.
            case Key::Return:
                submit();
                return;
            case Key::Escape:
                endEdit();
                nav.back();
                return;
            default:
                break;
        }
    }
    if (changed) {
        m_blinkStart = Time::unscaledTime();  // the caret stays lit while the player types
        refresh();
    }
}

// The composition is spliced in at the caret without entering the buffer: "abc" with the caret at
// 1 and composition "xy" shows "axybc". It is ignored when not editing, because the input state is
// shared and the composition may belong to another field.
std::string TextField::shownText() const {
    const std::string& composing = Input::state().composition();
    if (m_buffer.empty() && !(m_editing && !composing.empty())) return m_placeholder;
    if (!m_editing || composing.empty()) return m_buffer.text();
    std::string shown = m_buffer.textBeforeCaret();
    return shown + composing + m_buffer.text().substr(shown.size());
}

bool TextField::caretVisible() const {
    if (!m_editing) return false;
    // Measured from the last edit or caret move: 0.3 s after it the caret shows, at 0.7 s it is
    // hidden, at 1.2 s it shows again.
    return std::fmod(Time::unscaledTime() - m_blinkStart, kBlinkPeriod) < kBlinkPeriod * 0.5;
}

void TextField::refresh() {
    Text* label = m_label.get();
    if (!label) return;
    const bool showingPlaceholder = m_buffer.empty() && !(m_editing && !Input::state().composition().empty());
    label->setRichText(false);  // typed '<' stays a character, never a colour tag
    label->setWordWrap(false);
    label->setColor(showingPlaceholder ? placeholderColor : textColor);
    const std::string shown = shownText();
    UiRect* labelRect = label->gameObject().getComponent<UiRect>();
    if (labelRect) {
        // Wide text is drawn smaller rather than past the field's edge (the label's own size is the
        // largest it is drawn at).
        // A size set on the label from outside since the last fit becomes the largest.
        if (m_baseFontSize <= 0.0f || label->fontSize() != m_fittedFontSize) m_baseFontSize = label->fontSize();
        // Measuring starts from the largest size each time, so the text grows back once it is
        // shortened.
        label->setFontSize(m_baseFontSize);
        label->setText(shown);
        const float width = shown.empty() ? 0.0f : label->preferredSize().x;
        const float boxWidth = labelRect->rectSize().x - kCaretGap * 2.0f;
        // A 200 wide label leaves 196 after the gaps; text 392 wide at size 24 is then drawn at 24
        // * 196 / 392 = 12. A rect without width yet skips the fit, which avoids a zero or
        // negative size.
        if (width > boxWidth && boxWidth > 0.0f) label->setFontSize(std::max(1.0f, m_baseFontSize * boxWidth / width));
        // Read back from the label, so that the comparison on the next refresh sees exactly what
        // the setter stored.
        m_fittedFontSize = label->fontSize();
    }
    Image* caret = m_caret.get();
    UiRect* caretRect = caret ? caret->gameObject().getComponent<UiRect>() : nullptr;
    if (caretRect) {
        // Where the caret goes: the width of the text before it, measured with the label's font.
        std::string before = showingPlaceholder ? std::string() : m_buffer.textBeforeCaret();
        // The caret stands after the composition, as if it had already been typed.
        if (m_editing && !showingPlaceholder) before += Input::state().composition();
        // The label itself serves as the ruler, at the fitted size set above. Its text is replaced
        // twice for measuring, so the setText at the end of this method must stay.
        label->setText(before);
        const float beforeWidth = before.empty() ? 0.0f : label->preferredSize().x;
        label->setText(showingPlaceholder ? std::string() : shown);
        const float fullWidth = showingPlaceholder ? 0.0f : label->preferredSize().x;
        float x = beforeWidth;
        if (labelRect) {
            const float boxWidth = labelRect->rectSize().x;
            // With a box 200 wide, the whole text 80 and the part before the caret 30, the caret
            // goes to 30 + 60 = 90, before the gap is added.
            if (label->horizontalAlign() == HorizontalAlign::Center) x += (boxWidth - fullWidth) * 0.5f;
            if (label->horizontalAlign() == HorizontalAlign::Right) x += boxWidth - fullWidth;
        }
        // Anchors and pivot at the left middle make x count from the parent's left edge; y stays
        // as it was set up.
        caretRect->setAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
        caretRect->setPivot({0.0f, 0.5f});
        caretRect->setAnchoredPosition({x + kCaretGap, caretRect->anchoredPosition().y});
    }
    label->setText(shown);
}

void TextField::update() {
    // The composition can change without a key the field sees; the caret blinks on its own.
    if (m_editing && Input::state().composition() != m_shownComposition) {
        m_shownComposition = Input::state().composition();
        refresh();
    }
    if (Image* caret = m_caret.get()) caret->setAlpha(caretVisible() ? 1.0f : 0.0f);
}

// A disabled field must not go on holding the keyboard.
void TextField::onDisable() { endEdit(); }

void TextField::reflect(FieldVisitor& v) {
    // Text and placeholder are offered as copies and written back only if the visitor changed
    // them, so a plain read leaves the caret alone and a change goes through the setters. The
    // editing flag is read-only here: its copy is discarded, and the operations change the state
    // instead.
    Component::reflect(v);
    std::string text = m_buffer.text();
    v.field("text", text);
    if (text != m_buffer.text()) setText(text);
    std::string placeholder = m_placeholder;
    v.field("placeholder", placeholder);
    if (placeholder != m_placeholder) setPlaceholder(placeholder);
    bool editing = m_editing;
    v.field("editing", editing);
    v.operation("BeginEdit", [this] { beginEdit(); });
    v.operation("EndEdit", [this] { endEdit(); });
    v.operation("Submit", [this] { submit(); });
}

}  // namespace engine
