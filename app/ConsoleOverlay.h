#pragma once
// The developer console in the windowed game: backquote opens and closes it, typed lines run
// through engine::Console, the last lines of output show above the input line. While it is open
// the keyboard goes to it, not to the game. Its top line shows where the last second's frames
// spent their time, by engine system.
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <SDL.h>

#include <deque>
#include <string>

namespace app {

class ConsoleOverlay {
public:
    ConsoleOverlay() = default;
    // True when the event was for the console (the game must not see it).
    bool handleEvent(const SDL_Event& event);
    bool isOpen() const { return m_open; }
    // Adds a line of output.
    void print(const std::string& text);
    // Once a frame, after the engine's frame: refreshes the timing line while open.
    void afterFrame();

private:
    void setOpen(bool open);
    void ensureWidgets();
    void refresh();
    void submit();

    bool m_open = false;
    std::string m_line;
    std::deque<std::string> m_history;  // output lines, newest last
    engine::Ref<engine::GameObject> m_root;
    engine::Ref<engine::Text> m_output;
    engine::Ref<engine::Text> m_input;
    engine::Ref<engine::Text> m_timing;
    int m_framesSinceTiming = 0;
};

}  // namespace app
