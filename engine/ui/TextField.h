#pragma once
// A one-line text field. Put it on an object with a Button (added if missing: the field's face takes
// taps and the keyboard/gamepad focus like any button) and give it a Text to show the text in and a
// thin Image for the caret, both children of the field:
//     auto* field = box->addComponent<engine::TextField>();
//     field->setLabel(label);                   // a Text; wordWrap off, left or centre aligned
//     field->setCaret(caretImage);              // moved along the text, blinking
//     field->setPlaceholder("Rex");             // shown dimmed while the field is empty
//     field->buffer().setMaxLength(16);
//     field->buffer().setFilter(engine::TextEditBuffer::printable);
//     field->setOnSubmit([](const std::string& text) { ... });   // Return / gamepad A
//
// Pressing the field (tap, or Return / Space / gamepad A while FocusNav has it focused) or calling
// beginEdit() starts editing: SDL text input is turned on (on-screen keyboards and input methods
// appear) and FocusNav hands the whole keyboard to the field, so arrows, Space and letters edit the
// text instead of moving the focus or reaching game code (FocusNav::tookInputThisFrame() is true).
// While editing:
//   typed text (SDL_TEXTINPUT)  inserted at the caret, through the filter, up to the maximum length;
//                               an input method's composition (SDL_TEXTEDITING) shows at the caret
//   Backspace / Delete          remove the code point before / after the caret
//   Left / Right, Home / End    move the caret
//   Return, gamepad A           stop editing and run the submit handler with the text
//   Escape                      stop editing and run the page's back action (FocusScope)
//   Up / Down, D-pad up / down  stop editing and move the focus that way
//   gamepad B                   stop editing; the focus stays on the field
// The text is drawn with the label's font from the glyph atlas, so any character the font has shows.
// Text wider than the label is drawn at a smaller size so it stays inside the field (not scrolled).
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextEdit.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class FocusNav;

class TextField : public Component {
    ENGINE_COMPONENT(TextField)
public:
    // The caret shows for the first half of each period and hides for the second, seconds.
    static constexpr double kBlinkPeriod = 1.0;
    // Reference pixels between the last glyph and the caret.
    static constexpr float kCaretGap = 2.0f;

    TextField() = default;
    // Copies settings and text; a copy does not edit.
    TextField(const TextField& other);

    TextEditBuffer& buffer() { return m_buffer; }
    const TextEditBuffer& buffer() const { return m_buffer; }
    std::string text() const { return m_buffer.text(); }
    // Replaces the text (filtered and cut as typed text is), caret at the end.
    void setText(const std::string& utf8);

    void setLabel(Text* label) { m_label = label; }
    Text* label() const { return m_label.get(); }
    void setCaret(Image* caret) { m_caret = caret; }
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string text);
    // Label colours for typed text and for the placeholder.
    glm::vec4 textColor{1.0f};
    glm::vec4 placeholderColor{1.0f, 1.0f, 1.0f, 0.45f};

    // Runs with the text when the player confirms it (Return / gamepad A).
    void setOnSubmit(std::function<void(const std::string&)> handler) { m_onSubmit = std::move(handler); }

    bool editing() const { return m_editing; }
    // Starts editing and takes the focus of its page; false when the field is not active.
    bool beginEdit();
    // Stops editing (text kept, no handler runs).
    void endEdit();
    // Confirms: stops editing and runs the submit handler.
    void submit();

    // What the label shows now (text with any composition, or the placeholder).
    std::string shownText() const;
    // Whether the caret is drawn this frame.
    bool caretVisible() const;

    // This frame's input while the field has the keyboard (FocusNav calls it).
    void processInput(FocusNav& nav);

    void awake() override;
    void update() override;
    void onDisable() override;
    void reflect(FieldVisitor& v) override;

private:
    void refresh();

    TextEditBuffer m_buffer;
    Ref<Text> m_label;
    Ref<Image> m_caret;
    std::string m_placeholder;
    std::function<void(const std::string&)> m_onSubmit;
    bool m_editing = false;
    std::uint64_t m_beganFrame = 0;
    double m_blinkStart = 0.0;
    std::string m_shownComposition;
    float m_baseFontSize = 0.0f;    // the label's size as set up, reference pixels
    float m_fittedFontSize = 0.0f;  // the size the last fit gave the label
};

}  // namespace engine
