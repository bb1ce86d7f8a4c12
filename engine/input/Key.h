#pragma once
// The keys the game and the console know by name. Left and right Shift/Ctrl are one key each;
// Android's Back button arrives as Escape.
#include <SDL2/SDL_keycode.h>

#include <string_view>

namespace engine {

enum class Key {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Space,
    Escape,
    Return,
    Backquote,
    Tab,
    Backspace,
    Shift,
    Ctrl,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Delete,
    Home,
    End,
    Count
};

// Number of Key values including None (for tables indexed by key).
inline constexpr int kKeyCount = static_cast<int>(Key::Count);

// The key named as in the console ("Space", "UpArrow", "W", "7", "Escape", "F5"); case does not
// matter and a few aliases are accepted ("Up", "Enter", "Esc", "LeftShift"). Unknown: Key::None.
Key keyFromName(std::string_view name);
// The console name of a key ("UpArrow"); "None" for Key::None.
std::string_view keyName(Key key);
// The key for an SDL keycode (layout-aware, so W is where the layout puts it); Key::None if unmapped.
Key keyFromSdl(SDL_Keycode code);

}  // namespace engine
