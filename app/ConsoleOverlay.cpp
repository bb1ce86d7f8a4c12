/*
 * Shows a text console over the game and runs what is typed into it. handleEvent() collects text
 * in m_line, submit() hands the line to engine::Console, and the echo and answer go through
 * print() into m_history, from which refresh() rebuilds the visible text. The widgets are built on
 * the first opening; until then print() still gathers history, so earlier output is there when the
 * console first appears. afterFrame() separately redraws the timing line from the engine's frame
 * statistics.
 */
#include "app/ConsoleOverlay.h"

#include "engine/console/Console.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

#include <fmt/format.h>

#include <sstream>

namespace app {
namespace {

constexpr std::size_t kShownLines = 13;
constexpr int kTimingFrames = 60;  // frames summed in the timing line, and how often it is redrawn

}  // namespace

// Builds the widgets once and returns early while the root exists. The root is exempt from scene
// unloading, so an open console survives a scene change. The text lines are 1248 wide: the panel's
// 1280 less a margin of 16 on both sides.
void ConsoleOverlay::ensureWidgets() {
    if (m_root) return;
    engine::GameObject* root = engine::GameObject::create("DevConsole");
    engine::GameObject::dontDestroyOnLoad(root);
    root->addComponent<engine::Canvas>()->setSortOrder(1000);
    engine::GameObject* panel = engine::GameObject::create("DevConsolePanel", root);
    panel->addComponent<engine::UiRect>()->place({0.5f, 1.0f}, {0.0f, 0.0f}, {1280.0f, 420.0f});
    panel->addComponent<engine::Image>()->setColor({0.02f, 0.03f, 0.05f, 0.86f});
    engine::GameObject* output = engine::GameObject::create("DevConsoleOutput", panel);
    output->addComponent<engine::UiRect>()->stretch({16.0f, 52.0f, 16.0f, 10.0f});
    auto* out = output->addComponent<engine::Text>();
    out->setFontSize(20.0f);
    out->setRichText(false);
    out->setAlignment(engine::HorizontalAlign::Left, engine::VerticalAlign::Bottom);
    engine::GameObject* timing = engine::GameObject::create("DevConsoleTiming", panel);
    timing->addComponent<engine::UiRect>()->place({0.0f, 1.0f}, {16.0f, -8.0f}, {1248.0f, 28.0f});
    auto* time = timing->addComponent<engine::Text>();
    time->setFontSize(18.0f);
    time->setRichText(false);
    time->setColor({0.55f, 0.9f, 0.65f, 1.0f});
    time->setAlignment(engine::HorizontalAlign::Left, engine::VerticalAlign::Top);
    engine::GameObject* input = engine::GameObject::create("DevConsoleInput", panel);
    input->addComponent<engine::UiRect>()->place({0.0f, 0.0f}, {16.0f, 10.0f}, {1248.0f, 36.0f});
    auto* in = input->addComponent<engine::Text>();
    in->setFontSize(24.0f);
    in->setRichText(false);
    in->setColor({1.0f, 0.85f, 0.3f, 1.0f});
    in->setAlignment(engine::HorizontalAlign::Left, engine::VerticalAlign::Middle);
    m_root = root;
    m_output = out;
    m_input = in;
    m_timing = time;
}

// The counter comes last in the test, so it advances only while the console is open and has
// widgets; every 60th such frame redraws the line.
void ConsoleOverlay::afterFrame() {
    if (!m_open || !m_timing || ++m_framesSinceTiming < kTimingFrames) return;
    m_framesSinceTiming = 0;
    const std::vector<engine::FrameRecord> frames = engine::Engine::get().frameStats().frames();
    // With 200 records this starts at 140 and sums the last 60; with fewer than 60 it sums what
    // there is.
    const std::size_t from = frames.size() > kTimingFrames ? frames.size() - kTimingFrames : 0;
    const engine::FrameSummary s = engine::FrameStats::summarize(frames, from);
    std::string line = fmt::format("{:.0f} fps  {:.1f} ms (max {:.1f}) |", s.fps(), s.meanMs, s.maxMs);
    for (std::size_t k = 0; k < engine::kFrameSectionCount; ++k) {
        // Sections below 0.05 ms would print as 0.0 at one decimal, so they are left out.
        if (s.meanSectionMs[k] >= 0.05f)
            line += fmt::format(" {} {:.1f}", engine::kFrameSectionNames[k], s.meanSectionMs[k]);
    }
    m_timing->setText(line);
}

// The widgets must exist before m_root is used. SDL delivers typed characters as SDL_TEXTINPUT
// events only while text input is on, hence the start call when opening.
void ConsoleOverlay::setOpen(bool open) {
    ensureWidgets();
    m_open = open;
    m_root->setActive(open);
    if (open) {
        SDL_StartTextInput();
    } else if (!engine::Input::state().textInputActive()) {
        SDL_StopTextInput();  // left on while a text field of the game still edits
    }
    refresh();
}

void ConsoleOverlay::print(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) m_history.push_back(line);
    // getline yields nothing for empty text, so the blank line is added by hand. Text such as
    // "a\nb" has already become two entries, and a trailing newline adds no extra one.
    if (text.empty()) m_history.emplace_back();
    while (m_history.size() > 200) m_history.pop_front();
    refresh();
}

// Does nothing until the widgets exist. With 30 lines of history, first is 17 and entries 17 to 29
// are shown.
void ConsoleOverlay::refresh() {
    if (!m_output || !m_input) return;
    std::string shown;
    const std::size_t first = m_history.size() > kShownLines ? m_history.size() - kShownLines : 0;
    for (std::size_t i = first; i < m_history.size(); ++i) shown += m_history[i] + "\n";
    m_output->setText(shown);  // rich text is off: tags show as typed
    m_input->setText("> " + m_line + "_");
}

// The line is copied and cleared before print(), so the redraw already shows an empty prompt and
// output printed during execution lands below the echo.
void ConsoleOverlay::submit() {
    const std::string line = m_line;
    m_line.clear();
    print("> " + line);
    const engine::CommandResult r = engine::Console::get().execute(line);
    if (!r.ok) {
        print("error: " + r.output);
    } else {
        // A query's empty answer shows as an empty line.
        const std::vector<std::string> words = engine::Console::tokenize(line);
        // A command that succeeds with no output adds nothing, unless it is a query. The test for
        // empty words guards words[0] when a blank line was entered.
        if (!r.output.empty() || (!words.empty() && engine::Console::get().isQuery(words[0]))) print(r.output);
    }
}

bool ConsoleOverlay::handleEvent(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_BACKQUOTE) {
        setOpen(!m_open);
        return true;
    }
    if (!m_open) return false;
    switch (event.type) {
        case SDL_TEXTINPUT:
            // The key press that opens the console can also deliver its character as text;
            // dropping it keeps the prompt clean, at the price that a lone backquote cannot be
            // typed.
            if (std::string(event.text.text) != "`") m_line += event.text.text;
            refresh();
            return true;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) {
                submit();
            } else if (event.key.keysym.sym == SDLK_BACKSPACE && !m_line.empty()) {
                // Drop one UTF-8 character.
                do {
                    m_line.pop_back();
                } while (!m_line.empty() && (static_cast<unsigned char>(m_line.back()) & 0xC0) == 0x80);
                refresh();
            } else if (event.key.keysym.sym == SDLK_ESCAPE) {
                setOpen(false);
            }
            // Keys without a meaning here are taken as well, so the game sees no key presses while
            // the console is open.
            return true;
        case SDL_KEYUP:
        case SDL_TEXTEDITING:
            return true;
        default:
            // Mouse, pad and window events pass on to the renderer and the game even while the
            // console is open.
            return false;
    }
}

}  // namespace app
