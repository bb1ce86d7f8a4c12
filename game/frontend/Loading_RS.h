#pragma once
// The loading scene's controller. Every scene change after start-up writes the target scene into
// `levelName` and loads "Loading", which then loads the target asynchronously.
#include "engine/core/Component.h"

#include <string>

class Loading_RS : public engine::Component {
    ENGINE_COMPONENT(Loading_RS)
public:
    // The scene the loading scene opens next; a single blank while a load is under way.
    static inline std::string levelName = "Menu";

    static void reflectStatics(engine::FieldVisitor& v) { v.field("levelName", levelName); }
};
