#include "engine/ui/UiBackend.h"

#ifdef DINO_UI_HAS_RENDER
#include "engine/render/Renderer.h"
#endif

namespace engine {

#ifdef DINO_UI_HAS_RENDER
namespace {
// Texture releases can come while the engine tears its services down; only talk to a renderer
// that still exists (Draw2D would otherwise make a new one).
class Draw2DBackend final : public UiBackend {
public:
    TextureId createTexture(int width, int height, const std::uint8_t* pixels, bool linear,
                            TextureFormat format) override {
        return Draw2D::createTexture(width, height, pixels, linear, format);
    }
    void updateTexture(TextureId id, int x, int y, int width, int height, const std::uint8_t* rgba) override {
        Draw2D::updateTexture(id, x, y, width, height, rgba);
    }
    void destroyTexture(TextureId id) override {
        if (Renderer::find()) Draw2D::destroyTexture(id);
    }
    void submitTriangles(const Vertex2D* vertices, std::size_t count, TextureId texture) override {
        Draw2D::submitTriangles(vertices, count, texture);
    }
    glm::ivec2 screenSize() const override { return Draw2D::screenSize(); }
};
}  // namespace

std::unique_ptr<UiBackend> makeDefaultUiBackend() { return std::make_unique<Draw2DBackend>(); }
#else
std::unique_ptr<UiBackend> makeDefaultUiBackend() { return std::make_unique<NullUiBackend>(); }
#endif

}  // namespace engine
