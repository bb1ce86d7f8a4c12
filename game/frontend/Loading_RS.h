#pragma once
// The loading scene's controller. Every scene change after start-up writes the target scene into
// `levelName` and loads "Loading", which then loads the target asynchronously.
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"

#include <memory>
#include <string>

class Loading_RS : public engine::Component {
    ENGINE_COMPONENT(Loading_RS)
public:
    // The scene the loading scene opens next; a single blank while a load is under way.
    static inline std::string levelName = "Menu";

    engine::Ref<engine::Image> ProgressBar;  // filled by the load's progress (0..1)

    Loading_RS() = default;
    // A copy starts without a load of its own.
    Loading_RS(const Loading_RS& other) : Component(other), ProgressBar(other.ProgressBar) {}

    // Starts loading `levelName` asynchronously; `levelName` becomes " " so one load runs per request.
    void LoadLevel();

    void update() override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v) { v.field("levelName", levelName); }

private:
    std::shared_ptr<engine::AsyncOperation> m_load;
};
