// Fuzzes the city level loader: a document goes through parseCityLevel, and whatever it keeps is
// built into a level root (its ground, streets, routes and spawns; placements cut to a few, which
// the prefab tests cover). Nothing may crash, trip a sanitizer or run without end.
#include "content/city/CityLevels.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setSink([](engine::LogLevel, std::string_view, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    content::CityLevelLayout layout = content::parseCityLevel(text, "fuzz");
    if (layout.placements.size() > 4) layout.placements.resize(4);
    engine::Engine engine;
    engine::GameObject* root = engine::GameObject::create("LevelRoot");
    content::buildCityLevelContent(*root, layout);
    return 0;
}
