// The text field: editing rules on the bare buffer (code points, not bytes), then the field on a
// page through the real input path (SDL text events and keys), taking the keyboard from FocusNav.
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNav.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextEdit.h"
#include "engine/ui/TextField.h"
#include "ui_test_util.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_gamecontroller.h>

#include <cstring>
#include <string>

using namespace engine;

namespace {

TEST(TextEditBuffer, BackspaceAndDeleteRemoveWholeCodePoints) {
    TextEditBuffer b;
    b.setText("a\xC3\xAB\xE2\x82\xAC\xF0\x9F\xA6\x96");  // a, e-diaeresis (2 bytes), euro (3), T-rex (4)
    EXPECT_EQ(b.length(), 4u);
    EXPECT_EQ(b.caret(), 4u);
    ASSERT_TRUE(b.backspace());
    EXPECT_EQ(b.text(), "a\xC3\xAB\xE2\x82\xAC");
    ASSERT_TRUE(b.backspace());
    EXPECT_EQ(b.text(), "a\xC3\xAB");
    EXPECT_TRUE(b.home());
    EXPECT_TRUE(b.right());
    ASSERT_TRUE(b.deleteForward());  // the 2-byte letter after the caret
    EXPECT_EQ(b.text(), "a");
    EXPECT_FALSE(b.deleteForward());
    EXPECT_TRUE(b.backspace());
    EXPECT_FALSE(b.backspace());  // nothing before the caret
    EXPECT_EQ(b.text(), "");
}

TEST(TextEditBuffer, CaretMovesAreClampedAndInsertAtTheCaret) {
    TextEditBuffer b;
    b.setText("Rx");
    EXPECT_FALSE(b.right());  // already at the end
    EXPECT_TRUE(b.left());
    EXPECT_EQ(b.insert("e"), 1u);
    EXPECT_EQ(b.text(), "Rex");
    EXPECT_EQ(b.caret(), 2u);
    EXPECT_TRUE(b.home());
    EXPECT_FALSE(b.left());
    EXPECT_FALSE(b.home());
    b.insert("T.");
    EXPECT_EQ(b.text(), "T.Rex");
    EXPECT_TRUE(b.end());
    EXPECT_FALSE(b.end());
    EXPECT_EQ(b.caret(), 5u);
    EXPECT_EQ(b.textBeforeCaret(), "T.Rex");
}

TEST(TextEditBuffer, MaxLengthCountsCodePoints) {
    TextEditBuffer b;
    b.setMaxLength(3);
    EXPECT_EQ(b.insert("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"), 3u);  // four 2-byte letters, three fit
    EXPECT_EQ(b.text(), "\xC3\xA9\xC3\xA9\xC3\xA9");
    EXPECT_EQ(b.insert("x"), 0u);
    b.backspace();
    b.home();
    EXPECT_EQ(b.insert("xyz"), 1u);  // inserted in the middle, still cut at the limit
    EXPECT_EQ(b.text(), "x\xC3\xA9\xC3\xA9");
    b.setMaxLength(1);  // lowering the limit cuts what is there
    EXPECT_EQ(b.text(), "x");
    EXPECT_LE(b.caret(), b.length());
}

TEST(TextEditBuffer, PrintableFilterAndMalformedUtf8) {
    struct Case {
        const char* input;
        const char* kept;
    };
    const Case cases[] = {
        {"Rex\tStomp\n", "RexStomp"},  // C0 controls
        {"a\x7F"
         "b\xC2\x85"
         "c",
         "abc"},                       // DEL and a C1 control (NEL)
        {"\xE2\x80\xAEkcir", "kcir"},  // right-to-left override
        {"ok\xE2\x80\xA8", "ok"},      // line separator
        {"\x80"
         "a\xC3",
         "a"},  // stray continuation, cut-short lead
        {"\xC0\xAF"
         "b",
         "b"},  // overlong '/'
        {"\xED\xA0\x80"
         "c",
         "c"},  // UTF-16 surrogate
        {"\xF4\x90\x80\x80"
         "d",
         "d"},                                                                           // past U+10FFFF
        {"Zo\xC3\xAB \xE6\x81\x90\xE7\xAB\x9C", "Zo\xC3\xAB \xE6\x81\x90\xE7\xAB\x9C"},  // kept whole
    };
    for (const Case& c : cases) {
        TextEditBuffer b;
        b.setFilter(TextEditBuffer::printable);
        b.insert(c.input);
        EXPECT_EQ(b.text(), c.kept) << c.input;
    }
    TextEditBuffer b;
    b.setText("a\tb");
    b.setFilter(TextEditBuffer::printable);  // applied to the text already there
    EXPECT_EQ(b.text(), "ab");
}

TEST(TextEditBuffer, TrimRemovesUnicodeSpaceOnlyAtTheEnds) {
    EXPECT_EQ(trimText("  Rex  Stomp \t"), "Rex  Stomp");
    EXPECT_EQ(trimText("\xC2\xA0\xE3\x80\x80Zo\xC3\xAB\xE2\x80\x83"), "Zo\xC3\xAB");  // no-break, ideographic, em
    EXPECT_EQ(trimText("   "), "");
}

class TextFieldTest : public uitest::UiFixture {
protected:
    FocusNav& nav = engine.service<FocusNav>();
    GameObject* page = nullptr;
    TextField* field = nullptr;
    Text* label = nullptr;
    Image* caret = nullptr;
    std::string log;

    void SetUp() override {
        UiFixture::SetUp();
        setScreen(1280, 800);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        page = rectObject("Page", nullptr, {0.5f, 0.5f}, {0, 0}, {1280, 800});
        Image* face = imageObject("Field", page, {0.5f, 0.5f}, {0, 100}, {500, 80});
        face->gameObject().addComponent<Button>();
        field = face->gameObject().addComponent<TextField>();
        GameObject* text = rectObject("FieldText", &face->gameObject(), {0.5f, 0.5f}, {0, 0}, {460, 80});
        label = text->addComponent<Text>();
        label->setAlignment(HorizontalAlign::Left, VerticalAlign::Middle);
        caret = imageObject("Caret", text, {0.0f, 0.5f}, {0, 0}, {3, 50});
        field->setLabel(label);
        field->setCaret(caret);
        field->setPlaceholder("Rex");
        field->buffer().setMaxLength(8);
        field->buffer().setFilter(TextEditBuffer::printable);
        field->setOnSubmit([this](const std::string& t) { log += "submit:" + t + ";"; });
        Image* okFace = imageObject("Ok", page, {0.5f, 0.5f}, {0, -100}, {200, 80});
        Button* ok = okFace->gameObject().addComponent<Button>();
        ok->addOnClick([this](GameObject&) { log += "ok;"; });
        auto* scope = page->addComponent<FocusScope>();
        scope->setBackAction([this] { log += "back;"; });
        frame();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    void frame() {
        // The app's pump: SDL's queue (where typed text arrives) into the input module.
        SDL_Event e;
        while (SDL_PollEvent(&e)) Input::handleEvent(e);
        engine.runFrame(1.0f / 60.0f);
    }
    void type(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
        SDL_PushEvent(&e);
        frame();
    }
    void tapKey(Key k) {
        Input::injectKey(k, true);
        frame();
        Input::injectKey(k, false);
        frame();
    }
    std::string focusName() {
        Button* b = nav.focused();
        return b ? b->gameObject().name() : "-";
    }
};

TEST_F(TextFieldTest, TypingEditsTheFieldAndTheKeysStayWithIt) {
    EXPECT_EQ(label->text(), "Rex");  // the placeholder while empty
    EXPECT_FALSE(field->editing());
    tapKey(Key::Return);  // the focused field is pressed like a button: editing starts, nothing submitted
    ASSERT_TRUE(field->editing());
    EXPECT_EQ(log, "");
    EXPECT_TRUE(Input::state().textInputActive());

    type("Zo\xC3\xAB");
    tapKey(Key::Backspace);
    type("e Rex");
    tapKey(Key::LeftArrow);
    tapKey(Key::Space);  // a space key press is no navigation press: only SDL's text adds spaces
    type("!");
    EXPECT_EQ(field->text(), "Zoe Re!x");
    EXPECT_EQ(label->text(), "Zoe Re!x");
    EXPECT_EQ(focusName(), "Field") << "the arrows moved the caret, not the focus";
    EXPECT_TRUE(nav.tookInputThisFrame());
    type("long");  // past the maximum of 8
    EXPECT_EQ(field->text(), "Zoe Re!x");
    tapKey(Key::Home);
    tapKey(Key::Delete);
    EXPECT_EQ(field->text(), "oe Re!x");
    EXPECT_EQ(log, "");

    tapKey(Key::Return);
    EXPECT_EQ(log, "submit:oe Re!x;");
    EXPECT_FALSE(field->editing());
    EXPECT_FALSE(Input::state().textInputActive());
    type("zz");  // not editing: typed text is ignored
    EXPECT_EQ(field->text(), "oe Re!x");
}

TEST_F(TextFieldTest, CaretFollowsTheTextAndBlinks) {
    ASSERT_TRUE(field->beginEdit());
    frame();
    UiRect* r = caret->gameObject().getComponent<UiRect>();
    const float atStart = r->anchoredPosition().x;
    type("WW");
    const float afterTwo = r->anchoredPosition().x;
    EXPECT_GT(afterTwo, atStart + 20.0f);
    tapKey(Key::LeftArrow);
    EXPECT_LT(r->anchoredPosition().x, afterTwo);
    EXPECT_GT(r->anchoredPosition().x, atStart);

    bool seenOn = false, seenOff = false;
    for (int i = 0; i < 70; ++i) {  // a little over one blink period at 60 frames a second
        frame();
        (caret->color().w > 0.5f ? seenOn : seenOff) = true;
    }
    EXPECT_TRUE(seenOn);
    EXPECT_TRUE(seenOff);

    // An input method's composition shows at the caret until it is committed as typed text.
    const float beforeComposing = r->anchoredPosition().x;
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::strncpy(e.edit.text, "\xE3\x81\x8B", sizeof(e.edit.text) - 1);
    SDL_PushEvent(&e);
    frame();
    frame();
    EXPECT_EQ(label->text(), "W\xE3\x81\x8BW");
    EXPECT_EQ(field->text(), "WW");
    EXPECT_GT(r->anchoredPosition().x, beforeComposing);
    type("\xE3\x81\x8B");
    EXPECT_EQ(field->text(), "W\xE3\x81\x8BW");
    EXPECT_EQ(label->text(), "W\xE3\x81\x8BW");

    field->endEdit();
    frame();
    EXPECT_EQ(caret->color().w, 0.0f);
}

TEST_F(TextFieldTest, WideTextShrinksToStayInsideTheField) {
    label->setFontSize(80.0f);
    field->setText("WWWWWWWW");  // about 8 x 80 pixels at full size, the label is 460 wide
    frame();
    EXPECT_LT(label->fontSize(), 80.0f);
    EXPECT_LE(label->preferredSize().x, 460.0f);
    field->setText("Rex");  // fits again: back to the size it was set up with
    EXPECT_EQ(label->fontSize(), 80.0f);
}

TEST_F(TextFieldTest, LeavingTheFieldByKeyAndPad) {
    struct Case {
        const char* what;
        Key key;  // Key::None: the pad button instead
        int padButton;
        const char* log;
        const char* focus;
    };
    const Case cases[] = {
        {"Escape runs the page's back", Key::Escape, -1, "back;", "Field"},
        {"Down moves the focus", Key::DownArrow, -1, "", "Ok"},
        {"pad A confirms", Key::None, SDL_CONTROLLER_BUTTON_A, "submit:;", "Field"},
        {"pad B leaves", Key::None, SDL_CONTROLLER_BUTTON_B, "", "Field"},
    };
    for (const Case& c : cases) {
        log.clear();
        nav.setFocused(field->gameObject().getComponent<Button>());
        ASSERT_TRUE(field->beginEdit());
        frame();
        if (c.key != Key::None) {
            tapKey(c.key);
        } else {
            Input::state().injectGamepadButton(c.padButton, true);
            frame();
            Input::state().injectGamepadButton(c.padButton, false);
            frame();
        }
        EXPECT_FALSE(field->editing()) << c.what;
        EXPECT_EQ(log, c.log) << c.what;
        EXPECT_EQ(focusName(), c.focus) << c.what;
    }
}

TEST_F(TextFieldTest, ClosingThePageStopsEditing) {
    ASSERT_TRUE(field->beginEdit());
    frame();
    page->setActive(false);
    frame();
    EXPECT_FALSE(field->editing());
    EXPECT_FALSE(Input::state().textInputActive());
    EXPECT_EQ(nav.textCapture(), nullptr);
    page->setActive(true);
    frame();
    EXPECT_TRUE(field->beginEdit());  // and the engine goes away while it edits
}

}  // namespace
