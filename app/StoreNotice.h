#pragma once
// A small strip at the bottom of the screen that stays while the saved settings are not being
// saved (disk full, read-only, held by another copy): the store's notice, in its words. It lives
// across scene loads and goes away by itself once saving works again.
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <string>

namespace engine {
class Store;
}

namespace app {

class StoreNotice {
public:
    // Once a frame, after the engine's frame: shows, changes or hides the strip to match the store.
    void update(const engine::Store& store);

private:
    void ensureWidgets();

    std::string m_shown;
    engine::Ref<engine::GameObject> m_root;
    engine::Ref<engine::Text> m_text;
};

}  // namespace app
