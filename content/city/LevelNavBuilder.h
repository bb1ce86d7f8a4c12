#pragma once
// The navigation mesh of the game scene. The scene's build prepares it off the frame (from the
// sources the level will have) and hands it over before the scene activates; on start() this
// component checks that mesh against every active NavMeshSource of its scene (ground, buildings,
// arena walls) and builds one from them when there is none or it does not match. Put it on an
// object created after the level content.
#include "engine/core/Component.h"

#include <string>

namespace content {

class LevelNavBuilder : public engine::Component {
    ENGINE_COMPONENT(LevelNavBuilder)
public:
    // Name of the level's navigation cache ("city08"); empty builds without caching.
    std::string CacheName;

    // Before the first update: keeps the prepared mesh if it was made from this scene's sources,
    // else builds from them (once per component).
    void start() override;
    // Builds again now (the console's `call LevelNavBuilder.rebuild`); true when the mesh was made.
    bool rebuild();
    // The scene's build installed a mesh prepared for it (checked on start).
    void markPrepared() { m_prepared = true; }
    // Console: built and fromCache (read), CacheName, operation rebuild.
    void reflect(engine::FieldVisitor& v) override;
    bool built() const { return m_built; }

private:
    bool build(const std::string& cacheName);

    bool m_built = false;
    bool m_prepared = false;
    bool m_fromCache = false;  // the mesh in use was read from the cache
};

}  // namespace content
