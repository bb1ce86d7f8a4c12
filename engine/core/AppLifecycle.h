#pragma once
// The application's end, as the game sees it (engine service: Engine::get().service<AppLifecycle>()).
// The game asks to quit through requestQuit; the window's close button goes through offerClose, so
// a game can ask the player first (an exit confirmation) instead of ending at once.
#include <functional>

namespace engine {

class AppLifecycle {
public:
    // The application ends after the current frame.
    void requestQuit() { m_quitRequested = true; }
    bool quitRequested() const { return m_quitRequested; }

    // Takes window close requests while set: returns true when it handled the request (the
    // application keeps running). Null: a close request quits.
    void setCloseHandler(std::function<bool()> handler) { m_closeHandler = std::move(handler); }
    // A close request from the window; true when the application should end now.
    bool offerClose() {
        if (m_closeHandler && m_closeHandler()) return false;
        return true;
    }

private:
    bool m_quitRequested = false;
    std::function<bool()> m_closeHandler;
};

}  // namespace engine
