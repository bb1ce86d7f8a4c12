/*
 * Registers, under each class name, a callback that shows the class's static state to a field
 * visitor. The singleton pointers are read inside the callbacks, so a visit sees the instance of
 * that moment and not the one, or the null, that was there at registration.
 */
#include "game/frontend/FrontendStatics.h"

#include "engine/core/Reflect.h"
#include "game/frontend/LevelScroll.h"
#include "game/frontend/LevelSelectionHandler.h"
#include "game/frontend/LevelSelectionPage.h"
#include "game/frontend/Sound_RS.h"
#include "game/frontend/UpgardePage.h"
#include "game/frontend/Upgrade_Scroll.h"

void registerFrontendStatics() {
    using engine::reflectSingleton;
    using engine::TypeRegistry;
    // The class's own statics come first, then the current instance under the name of its pointer.
    TypeRegistry::registerStatics("LevelSelectionPage", [](engine::FieldVisitor& v) {
        LevelSelectionPage::reflectStatics(v);
        reflectSingleton(v, "mee", LevelSelectionPage::mee);
    });
    TypeRegistry::registerStatics("LevelSelectionHandler", [](engine::FieldVisitor& v) {
        reflectSingleton(v, "instance", LevelSelectionHandler::instance);
    });
    TypeRegistry::registerStatics("LevelScroll", [](engine::FieldVisitor& v) {
        LevelScroll::reflectStatics(v);
        reflectSingleton(v, "myScript", LevelScroll::myScript);
    });
    TypeRegistry::registerStatics("LevelScroll2", [](engine::FieldVisitor& v) {
        LevelScroll2::reflectStatics(v);
        reflectSingleton(v, "myScript", LevelScroll2::myScript);
    });
    TypeRegistry::registerStatics("UpgardePage",
                                  [](engine::FieldVisitor& v) { reflectSingleton(v, "mee", UpgardePage::mee); });
    TypeRegistry::registerStatics(
        "Upgrade_Scroll", [](engine::FieldVisitor& v) { reflectSingleton(v, "myScript", Upgrade_Scroll::myScript); });
    // Nothing is added to the class's own statics here, so its function serves as the callback
    // directly.
    TypeRegistry::registerStatics("Sound_RS", &Sound_RS::reflectStatics);
}
