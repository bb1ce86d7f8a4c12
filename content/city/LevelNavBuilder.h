#pragma once
// Builds the navigation mesh of the game scene once its level content is in place: on start() it
// calls NavMesh::buildFromScene with the scene it lives in, so every NavMeshSource present by then
// (ground, buildings, arena walls) counts. Put it on an object created after the level content.
#include "engine/core/Component.h"

namespace content {

class LevelNavBuilder : public engine::Component {
    ENGINE_COMPONENT(LevelNavBuilder)
public:
    // Before the first update: builds the mesh from the owning scene (once per component).
    void start() override;
    // Builds again now (the console's `call LevelNavBuilder.rebuild`); true when the mesh was made.
    bool rebuild();
    // Console: built (read), operation rebuild.
    void reflect(engine::FieldVisitor& v) override;
    bool built() const { return m_built; }

private:
    bool m_built = false;
};

}  // namespace content
