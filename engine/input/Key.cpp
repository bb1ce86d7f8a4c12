/*
 * Translates between key names typed as text, SDL keycodes and the Key enum. One name table
 * indexed by the enum's integer value serves both directions of the name lookup, and a second list
 * of aliases is tried after it. Runs of neighbouring keys (letters, digits, F1 to F12) are mapped
 * by adding a distance to the first Key of the run, so both the table and the arithmetic depend on
 * the order of the enumerators in Key.h. Input that matches nothing gives Key::None.
 */
#include "engine/input/Key.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {

namespace {

// Entry i names the Key whose integer value is i, so a new key must be inserted here at the same
// place as in the enum, or the names after it shift by one.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "None",       "A",      "B",      "C",      "D",         "E",      "F",         "G",       "H",         "I",
    "J",          "K",      "L",      "M",      "N",         "O",      "P",         "Q",       "R",         "S",
    "T",          "U",      "V",      "W",      "X",         "Y",      "Z",         "Alpha0",  "Alpha1",    "Alpha2",
    "Alpha3",     "Alpha4", "Alpha5", "Alpha6", "Alpha7",    "Alpha8", "Alpha9",    "UpArrow", "DownArrow", "LeftArrow",
    "RightArrow", "Space",  "Escape", "Return", "Backquote", "Tab",    "Backspace", "Shift",   "Ctrl",      "F1",
    "F2",         "F3",     "F4",     "F5",     "F6",        "F7",     "F8",        "F9",      "F10",       "F11",
    "F12",        "Delete", "Home",   "End",
};
static_assert(kNames.size() == static_cast<std::size_t>(Key::Count), "key name table must match Key");

struct Alias {
    std::string_view name;
    Key key;
};
// Several aliases may share a key, but keyName never returns one: Key::Return reads back as
// "Return", not "enter".
constexpr Alias kAliases[] = {
    {"up", Key::UpArrow},       {"down", Key::DownArrow},   {"left", Key::LeftArrow},    {"right", Key::RightArrow},
    {"enter", Key::Return},     {"esc", Key::Escape},       {"back", Key::Escape},       {"leftshift", Key::Shift},
    {"rightshift", Key::Shift}, {"leftcontrol", Key::Ctrl}, {"rightcontrol", Key::Ctrl}, {"control", Key::Ctrl},
    {"leftctrl", Key::Ctrl},    {"rightctrl", Key::Ctrl},   {"`", Key::Backquote},       {"tilde", Key::Backquote},
    {"spacebar", Key::Space},
};

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast matters because std::tolower is undefined for negative values, which a plain
        // char can hold for non-ASCII bytes.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Valid only inside a run of consecutive enumerators; the callers check the range first.
Key offset(Key first, int by) { return static_cast<Key>(static_cast<int>(first) + by); }

}  // namespace

Key keyFromName(std::string_view name) {
    if (name.empty()) return Key::None;
    // Starts at 1 to skip "None", which then falls through to the same Key::None result at the
    // end.
    for (int i = 1; i < kKeyCount; ++i) {
        if (equalsIgnoreCase(name, kNames[static_cast<std::size_t>(i)])) return static_cast<Key>(i);
    }
    // Digits are stored as "Alpha0" to "Alpha9", so a bare digit needs its own step: "7" gives
    // Alpha0 + 7, which is Alpha7.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return offset(Key::Alpha0, name[0] - '0');
    for (const Alias& a : kAliases) {
        if (equalsIgnoreCase(name, a.name)) return a.key;
    }
    return Key::None;
}

std::string_view keyName(Key key) {
    const int i = static_cast<int>(key);
    // Guards the table against Key::Count and against integers cast to Key from outside the enum.
    if (i < 0 || i >= kKeyCount) return "None";
    return kNames[static_cast<std::size_t>(i)];
}

Key keyFromSdl(SDL_Keycode code) {
    // SDL numbers these three groups consecutively, as Key does: SDLK_c - SDLK_a is 2, and Key::A
    // + 2 is Key::C.
    if (code >= SDLK_a && code <= SDLK_z) return offset(Key::A, static_cast<int>(code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return offset(Key::Alpha0, static_cast<int>(code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12) return offset(Key::F1, static_cast<int>(code - SDLK_F1));
    switch (code) {
        case SDLK_UP:
            return Key::UpArrow;
        case SDLK_DOWN:
            return Key::DownArrow;
        case SDLK_LEFT:
            return Key::LeftArrow;
        case SDLK_RIGHT:
            return Key::RightArrow;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_RETURN:
            return Key::Return;
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_BACKQUOTE:
            return Key::Backquote;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_LSHIFT:
            return Key::Shift;
        case SDLK_RSHIFT:
            return Key::Shift;
        case SDLK_LCTRL:
            return Key::Ctrl;
        case SDLK_RCTRL:
            return Key::Ctrl;
        default:
            return Key::None;
    }
}

}  // namespace engine
