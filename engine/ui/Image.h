#pragma once
// A rectangle of solid colour or a sprite, tinted by its colour. Drawn whole (Simple), as nine
// slices that keep the sprite's border unstretched (Sliced), or partly (Filled): fillAmount 0..1 of
// the rect, growing from one side (Horizontal, Vertical) or sweeping around the centre
// (Radial360, from the origin edge, clockwise unless told otherwise).
#include "engine/ui/Sprite.h"
#include "engine/ui/UiGraphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: Right fills from the right, anything else from the left. Vertical: Top fills from the
// top, anything else from the bottom. Radial360: the edge the sweep starts at.
enum class FillOrigin { Bottom, Right, Top, Left };

class Image : public UiGraphic {
    ENGINE_COMPONENT(Image)
public:
    Image() = default;
    Image(const Image& other) = default;

    const Sprite& sprite() const { return m_sprite; }
    // An empty sprite draws solid colour.
    void setSprite(Sprite sprite) { m_sprite = std::move(sprite); }
    ImageType type() const { return m_type; }
    void setType(ImageType t) { m_type = t; }
    FillMethod fillMethod() const { return m_fillMethod; }
    // Also switches the image to Filled.
    void setFillMethod(FillMethod m);
    FillOrigin fillOrigin() const { return m_fillOrigin; }
    void setFillOrigin(FillOrigin o) { m_fillOrigin = o; }
    bool fillClockwise() const { return m_clockwise; }
    void setFillClockwise(bool cw) { m_clockwise = cw; }
    // 0..1 of the rect shown when Filled (clamped; not-a-number counts as 0).
    float fillAmount() const { return m_fillAmount; }
    void setFillAmount(float amount);

    void buildGeometry(UiSystem& ui, UiDrawList& out, const ScreenRect& rect, float scale) override;
    // The fill amount, shortest text that reads back the same ("0.25").
    std::string consoleValue() const override;
    void reflect(FieldVisitor& v) override;

    // Appends the Filled geometry for a rect (pixels, top-left origin) with uvs mapped linearly
    // from uvMin (top-left) to uvMax (bottom-right).
    static void buildFill(UiDrawList& out, const ScreenRect& rect, const glm::vec4& color, TextureId texture,
                          const glm::vec2& uvMin, const glm::vec2& uvMax, FillMethod method, FillOrigin origin,
                          bool clockwise, float amount);

private:
    void buildSliced(UiDrawList& out, const ScreenRect& rect, const glm::vec4& color, TextureId texture, float scale);

    Sprite m_sprite;
    ImageType m_type = ImageType::Simple;
    FillMethod m_fillMethod = FillMethod::Horizontal;
    FillOrigin m_fillOrigin = FillOrigin::Left;
    bool m_clockwise = true;
    float m_fillAmount = 1.0f;
};

// Shortest decimal text of a float that reads back to the same float ("0.1", "5", "-2.5").
std::string uiFormatFloat(float value);

}  // namespace engine
