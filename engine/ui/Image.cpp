/*
 * Draws a sprite into a screen rectangle as a plain quad, a nine-part stretch with fixed borders,
 * or a partial fill. buildGeometry skips invisible colours, looks up the texture and passes the
 * work on by image type. Both buildSliced and buildFill cut positions and uvs together, so a part
 * of the sprite shows in its own place. The fill amount is kept within 0 to 1 by setFillAmount,
 * which reflect also goes through.
 */
#include "engine/ui/Image.h"

#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace engine {

std::string uiFormatFloat(float value) {
    std::array<char, 32> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return std::string(buf.data(), res.ptr);
}

void Image::setFillMethod(FillMethod m) {
    m_fillMethod = m;
    // Choosing a method also switches the type, since buildGeometry ignores the method for other
    // types.
    m_type = ImageType::Filled;
}

// NaN is caught first because std::clamp would pass it through.
void Image::setFillAmount(float amount) { m_fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

std::string Image::consoleValue() const { return uiFormatFloat(m_fillAmount); }

void Image::reflect(FieldVisitor& v) {
    UiGraphic::reflect(v);
    // Visits a copy, so that a value written by the visitor is clamped before it is stored.
    float fill = m_fillAmount;
    v.field("fillAmount", fill);
    setFillAmount(fill);
    v.field("type", m_type);
    v.field("fillMethod", m_fillMethod);
    v.field("fillOrigin", m_fillOrigin);
    v.field("fillClockwise", m_clockwise);
}

void Image::buildGeometry(UiSystem& ui, UiDrawList& out, const ScreenRect& rect, float scale) {
    const glm::vec4 color = drawColor();
    if (color.w <= 0.0f) return;
    const TextureId tex = ui.textureOf(m_sprite);
    switch (m_type) {
        case ImageType::Simple:
            out.addQuad(rect.min, rect.max, color, tex, m_sprite.uvMin, m_sprite.uvMax);
            break;
        case ImageType::Sliced:
            buildSliced(out, rect, color, tex, scale);
            break;
        case ImageType::Filled:
            buildFill(out, rect, color, tex, m_sprite.uvMin, m_sprite.uvMax, m_fillMethod, m_fillOrigin, m_clockwise,
                      m_fillAmount);
            break;
    }
}

void Image::buildSliced(UiDrawList& out, const ScreenRect& rect, const glm::vec4& color, TextureId texture,
                        float scale) {
    const glm::vec4 b = m_sprite.border;
    // Without borders there is nothing to keep fixed, and a zero pixelSize would be a divisor in
    // the uv sums below.
    if (b == glm::vec4(0.0f) || m_sprite.pixelSize.x <= 0.0f || m_sprite.pixelSize.y <= 0.0f) {
        out.addQuad(rect.min, rect.max, color, texture, m_sprite.uvMin, m_sprite.uvMax);
        return;
    }
    // Screen-pixel borders (left, top, right, bottom in y-down order), shrunk to fit small rects.
    const glm::vec2 size = rect.size();
    // The border vector is left, bottom, right, top, so w is the top edge and y the bottom one.
    float left = b.x * scale, right = b.z * scale, top = b.w * scale, bottom = b.y * scale;
    if (left + right > size.x && left + right > 0.0f) {
        // Shrinks both sides in proportion: borders of 20 + 20 in a rect 30 wide get k = 0.75,
        // become 15 + 15 and leave the middle column empty.
        const float k = size.x / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > size.y && top + bottom > 0.0f) {
        const float k = size.y / (top + bottom);
        top *= k;
        bottom *= k;
    }
    const glm::vec2 uvSpan = m_sprite.uvMax - m_sprite.uvMin;
    const std::array<float, 4> xs{rect.min.x, rect.min.x + left, rect.max.x - right, rect.max.x};
    const std::array<float, 4> ys{rect.min.y, rect.min.y + top, rect.max.y - bottom, rect.max.y};
    // Uvs use the unscaled border over the sprite's pixel size, so a shrunk border still shows all
    // of its art: 16 of 64 pixels is a quarter of the span.
    const std::array<float, 4> us{m_sprite.uvMin.x, m_sprite.uvMin.x + uvSpan.x * b.x / m_sprite.pixelSize.x,
                                  m_sprite.uvMax.x - uvSpan.x * b.z / m_sprite.pixelSize.x, m_sprite.uvMax.x};
    const std::array<float, 4> vs{m_sprite.uvMin.y, m_sprite.uvMin.y + uvSpan.y * b.w / m_sprite.pixelSize.y,
                                  m_sprite.uvMax.y - uvSpan.y * b.y / m_sprite.pixelSize.y, m_sprite.uvMax.y};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // Drops cells with no area, such as the column of a zero border or a middle squeezed
            // out by the shrinking above.
            if (xs[i + 1] - xs[i] <= 0.0f || ys[j + 1] - ys[j] <= 0.0f) continue;
            out.addQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, color, texture, {us[i], vs[j]}, {us[i + 1], vs[j + 1]});
        }
    }
}

namespace {
// A point of the rect given in normalised coordinates (-1..1, y down) with its mapped uv.
struct FillMap {
    glm::vec2 center, half, uvMin, uvMax;
    Vertex2D at(const glm::vec2& n, const glm::vec4& color) const {
        const glm::vec2 p = center + n * half;
        // Maps -1..1 to 0..1, so a cut edge crops the picture instead of squeezing it.
        const glm::vec2 t = (n + 1.0f) * 0.5f;
        return Vertex2D{p, uvMin + (uvMax - uvMin) * t, color};
    }
};

// Where the ray from the centre at `angle` (radians, 0 = up, growing clockwise on screen) leaves
// the -1..1 square.
glm::vec2 squareEdgePoint(float angle) {
    const glm::vec2 dir(std::sin(angle), -std::cos(angle));
    // Dividing by the larger component puts it at exactly 1 or -1: at 45 degrees the result is the
    // corner (1, -1). Sine and cosine are never both 0, so m is not 0.
    const float m = std::max(std::abs(dir.x), std::abs(dir.y));
    return dir / m;
}
}  // namespace

void Image::buildFill(UiDrawList& out, const ScreenRect& rect, const glm::vec4& color, TextureId texture,
                      const glm::vec2& uvMin, const glm::vec2& uvMax, FillMethod method, FillOrigin origin,
                      bool clockwise, float amount) {
    amount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    const FillMap map{rect.center(), rect.size() * 0.5f, uvMin, uvMax};
    const auto quad = [&](glm::vec2 nMin, glm::vec2 nMax) {
        const Vertex2D a = map.at(nMin, color);
        const Vertex2D c = map.at(nMax, color);
        const Vertex2D b = map.at({nMax.x, nMin.y}, color);
        const Vertex2D d = map.at({nMin.x, nMax.y}, color);
        out.addTriangle(a, b, c, texture);
        out.addTriangle(a, c, d, texture);
    };
    // The square is 2 across, so an amount of 0.25 covers 0.5 of it: a horizontal fill from the
    // left runs from -1 to -0.5.
    const float span = 2.0f * amount;
    switch (method) {
        case FillMethod::Horizontal:
            // An origin other than Right fills from the left; likewise, a vertical fill starts at
            // the bottom unless the origin is Top.
            if (origin == FillOrigin::Right)
                quad({1.0f - span, -1.0f}, {1.0f, 1.0f});
            else
                quad({-1.0f, -1.0f}, {-1.0f + span, 1.0f});
            return;
        case FillMethod::Vertical:
            if (origin == FillOrigin::Top)
                quad({-1.0f, -1.0f}, {1.0f, -1.0f + span});
            else
                quad({-1.0f, 1.0f - span}, {1.0f, 1.0f});
            return;
        case FillMethod::Radial360:
            break;
    }
    constexpr float kPi = 3.14159265358979f;
    // Angle of the origin edge's midpoint, measured clockwise from up.
    float start = 0.0f;
    switch (origin) {
        case FillOrigin::Top:
            start = 0.0f;
            break;
        case FillOrigin::Right:
            start = 0.5f * kPi;
            break;
        case FillOrigin::Bottom:
            start = kPi;
            break;
        case FillOrigin::Left:
            start = 1.5f * kPi;
            break;
    }
    const float sweep = 2.0f * kPi * amount * (clockwise ? 1.0f : -1.0f);
    // Split the sweep at the square's corners so each triangle lies along one straight edge.
    std::vector<float> angles{start};
    const float lo = std::min(start, start + sweep);
    const float hi = std::max(start, start + sweep);
    std::vector<float> corners;
    // Corners lie at odd multiples of a quarter pi. The sweep stays within -2 pi to 3.5 pi, and
    // these values of k reach from -3.75 pi to 4.25 pi.
    for (int k = -8; k <= 8; ++k) {
        const float c = (0.25f + 0.5f * static_cast<float>(k)) * kPi;
        // The margin leaves out a corner where the sweep ends, as at amount 0.125 from the top,
        // which would add a triangle without area.
        if (c > lo + 1e-6f && c < hi - 1e-6f) corners.push_back(c);
    }
    // Corners were collected in rising order, but an anticlockwise sweep meets them falling;
    // unsorted, the triangles would overlap.
    if (!clockwise) std::reverse(corners.begin(), corners.end());
    angles.insert(angles.end(), corners.begin(), corners.end());
    angles.push_back(start + sweep);
    const Vertex2D centre = map.at({0.0f, 0.0f}, color);
    // Fans out from the centre: a clockwise quarter from the top has angles 0, pi/4 and pi/2,
    // hence two triangles; a full turn has five.
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        const Vertex2D a = map.at(squareEdgePoint(angles[i]), color);
        const Vertex2D b = map.at(squareEdgePoint(angles[i + 1]), color);
        out.addTriangle(centre, a, b, texture);
    }
}

}  // namespace engine
