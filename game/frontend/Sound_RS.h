#pragma once
// The settings page's sound toggle: the global listener volume on (1) or off (0). The state lives
// for the run only, and a new toggle turns sound on.
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

class Sound_RS : public engine::Component {
    ENGINE_COMPONENT(Sound_RS)
public:
    static inline bool Sound = false;
    engine::Ref<engine::Text> mytxt;

    void BtnClick();

    // Lifecycle: start turns sound on unless it already is.
    void start() override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v) { v.field("Sound", Sound); }

private:
    void apply(bool on);
};
