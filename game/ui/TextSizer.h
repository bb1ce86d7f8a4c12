#pragma once
// Sizes texts to the screen width: font size = width / Value pixels (Value 50 when left at 0).
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <vector>

class TextSizer : public engine::Component {
    ENGINE_COMPONENT(TextSizer)
public:
    std::vector<engine::Ref<engine::Text>> Texts;
    std::int32_t Value = 0;      // divisor
    std::int32_t TextValue = 0;  // screen width, pixels

    void awake() override;
    void start() override;
    void reflect(engine::FieldVisitor& v) override;
};
