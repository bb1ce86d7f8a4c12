#pragma once
// A guide line through a list of points: the dinosaur controller's line renderer gets one point
// per entry on the first frame, and every frame follows the points while there are 1 to 99.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"

#include <vector>

class LineDraw_Arj : public engine::Component {
    ENGINE_COMPONENT(LineDraw_Arj)
public:
    static constexpr std::size_t kMaxPoints = 99;

    std::vector<engine::Ref<engine::GameObject>> pathobjects;
    engine::Ref<engine::LineRenderer> LineObj;

    void start() override;
    void update() override;
    void reflect(engine::FieldVisitor& v) override;
};
