#include "engine/ui/UiBackend.h"

namespace engine {

#ifdef DINO_UI_HAS_RENDER
namespace {
class Draw2DBackend final : public UiBackend {
public:
    TextureId createTexture(int width, int height, const std::uint8_t* rgba, bool linear) override {
        return Draw2D::createTexture(width, height, rgba, linear);
    }
    void updateTexture(TextureId id, int x, int y, int width, int height, const std::uint8_t* rgba) override {
        Draw2D::updateTexture(id, x, y, width, height, rgba);
    }
    void destroyTexture(TextureId id) override { Draw2D::destroyTexture(id); }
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
