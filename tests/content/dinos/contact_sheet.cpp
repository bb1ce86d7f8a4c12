// Renders the dinosaur models side by side for a look at them: a 5 x 3 sheet of 3/4 front views,
// or one model large. Usage:
//   dino_contact_sheet OUT.png [CLIP SECONDS] [INDEX VIEW]
// CLIP/SECONDS pose every model at that moment of a clip ("-" keeps the idle start); INDEX draws
// one model; VIEW is front, side, back, top, or cam0..cam2 (the model's own camera anchors).
#include "content/dinos/DinoModels.h"
#include "game/dino/Dino_Obj.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

using engine::GameObject;

namespace {

// Poses one or more dinosaur models, gives each its own ground and camera, and saves the rendered
// picture to a file. The renderer has to start before any object is made; then a shared light is
// added and stage runs once per model. Each stage stands 400 units along x from the last and draws
// into its own part of the picture. The exit code is 0 for a saved picture, 1 when the renderer or
// the saving fails, and 2 when the output name is missing.
glm::vec3 viewDir(const std::string& view) {
    if (view == "side") return {0.0f, 0.25f, -1.0f};
    if (view == "back") return {-0.8f, 0.5f, -0.6f};
    if (view == "top") return {0.3f, 1.0f, -0.4f};
    // Any other word, even a mistyped one, ends up here. The vectors point from the model to the
    // camera and are not of unit length, so the caller normalises them.
    return {0.75f, 0.42f, -0.62f};
}

// The index picks the model and the slot picks the place, so a single model can stand at the
// origin whatever its index.
void stage(int index, int slot, const glm::vec4& rect, const std::string& clip, float seconds,
           const std::string& view) {
    const glm::vec3 origin(static_cast<float>(slot) * 400.0f, 0.0f, 0.0f);
    GameObject* controller = GameObject::create("Controller_" + std::to_string(index));
    controller->transform().setPosition(origin);
    GameObject* model = content::buildDinoModel(index, *controller);
    // A model is built inactive and would not be drawn without this.
    model->setActive(true);
    if (clip != "-") {
        auto* player = model->getComponent<engine::ClipPlayer>();
        player->play(clip);
        // The frames run later have zero length, so the clip stays at this moment.
        player->setTime(clip, seconds);
    }

    GameObject* ground = GameObject::create("Ground");
    ground->transform().setPosition(origin);
    ground->transform().setLocalScale(glm::vec3(12.0f, 1.0f, 12.0f));
    engine::Material grass;
    grass.color = glm::vec4(0.45f, 0.62f, 0.35f, 1.0f);
    ground->addComponent<engine::MeshRenderer>(engine::Mesh::plane(), grass);

    const content::DinoModelInfo info = content::dinoModelInfo(index);
    const glm::vec3 centre = origin + glm::vec3(0.0f, info.height * 0.45f, 0.0f);
    // The larger need wins, plus a margin of 8. A model 30 long and 20 high gives max(28.5, 38) +
    // 8 = 46.
    const float distance = std::max(info.length * 0.95f, info.height * 1.9f) + 8.0f;
    GameObject* camObject = GameObject::create("Camera_" + std::to_string(index));
    if (view.rfind("cam", 0) == 0) {
        // The game's own camera anchors: cam0 start view, cam1 high, cam2 over the shoulder.
        const auto& anchors = model->getComponent<Dino_Obj>()->CamPos;
        // Reads the number after "cam" and holds it to the last anchor: with three anchors, cam7
        // gives index 2, and plain cam gives 0.
        const std::size_t k =
            std::min<std::size_t>(static_cast<std::size_t>(std::atoi(view.c_str() + 3)), anchors.size() - 1);
        camObject->transform().setPosition(anchors[k]->transform().position());
        camObject->transform().setRotation(anchors[k]->transform().rotation());
    } else {
        camObject->transform().setPosition(centre + glm::normalize(viewDir(view)) * distance);
        camObject->transform().lookAt(centre);
    }
    auto* cam = camObject->addComponent<engine::Camera>();
    cam->setFieldOfView(view.rfind("cam", 0) == 0 ? 60.0f : 40.0f);
    cam->setRect(rect);
    cam->setBackgroundColor(glm::vec4(0.62f, 0.78f, 0.92f, 1.0f));
    cam->setClipPlanes(0.5f, 600.0f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [CLIP SECONDS] [INDEX VIEW]\n", argv[0]);
        return 2;
    }
    // The last argument 0 keeps a driver already set in the environment. It must come before the
    // engine and the renderer start.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const std::string out = argv[1];
    const std::string clip = argc > 2 ? argv[2] : "-";
    const float seconds = argc > 3 ? std::strtof(argv[3], nullptr) : 0.0f;
    // A negative number draws the whole sheet. Text that is not a number reads as 0 and draws the
    // first model.
    const int single = argc > 4 ? std::atoi(argv[4]) : -1;
    const std::string view = argc > 5 ? argv[5] : "front";

    engine::Engine engine;
    engine::RenderOptions options;
    options.width = single >= 0 ? 900 : 1500;
    options.height = single >= 0 ? 700 : 900;
    options.vsync = false;
    if (!engine::Renderer::get().init(options)) return 1;

    GameObject* sun = GameObject::create("Sun");
    sun->transform().setEulerAngles(glm::vec3(50.0f, 30.0f, 0.0f));
    sun->addComponent<engine::Light>();
    engine::Renderer::get().settings().ambientColor = glm::vec3(0.45f, 0.47f, 0.52f);

    if (single >= 0) {
        stage(single, 0, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f), clip, seconds, view);
    } else {
        for (int i = 0; i < content::kDinoCount; ++i) {
            const int col = i % 5;
            const int row = i / 5;
            const float x = static_cast<float>(col) * 0.2f;
            // Rows are counted from the top but y from the bottom. Model 7 is in column 2, row 1,
            // so x = 0.4 and y = 1 - 2/3 = 0.333.
            const float y = 1.0f - static_cast<float>(row + 1) / 3.0f;
            // The limits keep float rounding from pushing a cell past the edge of the picture.
            stage(i, i, glm::vec4(x, std::max(0.0f, y), std::min(0.2f, 1.0f - x), std::min(1.0f / 3.0f, 1.0f - y)),
                  clip, seconds, view);
        }
    }
    engine.runFrame(0.0f);
    engine.runFrame(0.0f);
    const bool ok = engine::Renderer::get().screenshot(out);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", out.c_str());
    return ok ? 0 : 1;
}
