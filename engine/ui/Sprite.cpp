/*
 * Builds sprites from textures or from pixels computed on the CPU. Circle, ring and roundedRect
 * each supply a coverage function that whiteShape samples into the alpha of a white image, and
 * sharedShape hands out an existing image of the same shape and size while one is alive. Gradients
 * skip that sharing and make a new image on every call.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace engine {

namespace {
// Out-of-range values are clamped before the cast; 0.5 becomes 127.5 and rounds to 128.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// White pixels whose alpha is coverage(x, y) sampled at the pixel centre.
template <class Coverage>
std::shared_ptr<SpriteImage> whiteShape(int w, int h, Coverage coverage) {
    auto img = std::make_shared<SpriteImage>();
    img->width = w;
    img->height = h;
    // Fills all four channels with 255; the loop then overwrites only alpha.
    img->rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 255);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float a = coverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            img->rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3] = toByte(a);
        }
    }
    return img;
}
// The shapes made so far, by kind and size: every panel, button and dot of one size shares one
// image, so one texture (and one 2D draw batch). Held weakly: a shape no sprite uses any more
// is made again when asked for.
enum class Shape { Circle, Ring, RoundedRect };

template <class Make>
std::shared_ptr<const SpriteImage> sharedShape(Shape shape, int size, int detail, Make make) {
    // Statics in a function template exist once per Make type, so each calling lambda has its own
    // map and mutex. The lock is held while make runs, so make must not ask for the same shape
    // again.
    static std::mutex mutex;
    static std::map<std::tuple<Shape, int, int>, std::weak_ptr<const SpriteImage>> made;
    const std::lock_guard<std::mutex> lock(mutex);
    std::weak_ptr<const SpriteImage>& slot = made[{shape, size, detail}];
    // lock() gives null both for a slot just created by operator[] and for one whose image has
    // expired, so both cases build the image.
    std::shared_ptr<const SpriteImage> image = slot.lock();
    if (!image) {
        image = make();
        slot = image;
    }
    return image;
}
}  // namespace

Sprite Sprite::fromTexture(TextureId texture, const glm::vec2& uvMin, const glm::vec2& uvMax) {
    Sprite s;
    s.texture = texture;
    s.uvMin = uvMin;
    s.uvMax = uvMax;
    return s;
}

Sprite Sprite::fromImage(std::shared_ptr<const SpriteImage> image, const glm::vec4& border) {
    Sprite s;
    // The size must be read before image is moved from; a null image leaves pixelSize at zero.
    if (image) s.pixelSize = glm::vec2(static_cast<float>(image->width), static_cast<float>(image->height));
    s.image = std::move(image);
    s.border = border;
    return s;
}

Sprite Sprite::circle(int diameter) {
    const int d = std::max(diameter, 4);
    const float r = static_cast<float>(d) * 0.5f;
    return fromImage(sharedShape(Shape::Circle, d, 0, [d, r] {
        return whiteShape(d, d, [r](float x, float y) {
            const float dist = std::hypot(x - r, y - r);
            // Alpha falls over the last pixel inside the radius: with r 32, a distance of 31.6
            // gives 0.4.
            return std::clamp(r - dist, 0.0f, 1.0f);
        });
    }));
}

Sprite Sprite::ring(int diameter, int thickness) {
    const int d = std::max(diameter, 4);
    const float r = static_cast<float>(d) * 0.5f;
    const float inner = std::max(r - static_cast<float>(thickness), 0.0f);
    return fromImage(sharedShape(Shape::Ring, d, thickness, [d, r, inner] {
        return whiteShape(d, d, [r, inner](float x, float y) {
            const float dist = std::hypot(x - r, y - r);
            // The product of an outer and an inner edge ramp. Diameter 64 and thickness 8 give
            // radii 32 and 24, fully opaque from 25 to 31.
            return std::clamp(r - dist, 0.0f, 1.0f) * std::clamp(dist - inner, 0.0f, 1.0f);
        });
    }));
}

Sprite Sprite::roundedRect(int radius) {
    const int rad = std::max(radius, 1);
    const int size = rad * 2 + 2;  // two corners plus a stretchable middle
    const float r = static_cast<float>(rad);
    const float s = static_cast<float>(size);
    auto img = sharedShape(Shape::RoundedRect, size, 0, [size, r, s] {
        return whiteShape(size, size, [r, s](float x, float y) {
            // Clamping to the inner box makes the distance count from the nearest corner centre or
            // straight edge. For radius 16 the box spans 16 to 18.
            const float cx = std::clamp(x, r, s - r);
            const float cy = std::clamp(y, r, s - r);
            const float dist = std::hypot(x - cx, y - cy);
            // The extra 0.5 keeps straight edges opaque: an outermost pixel centre lies 15.5 from
            // the box at radius 16, giving 16 - 15.5 + 0.5 = 1.
            return std::clamp(r - dist + 0.5f, 0.0f, 1.0f);
        });
    });
    // The border equals the radius on all sides, so slicing keeps each corner whole.
    return fromImage(std::move(img), glm::vec4(r));
}

Sprite Sprite::verticalGradient(const glm::vec4& top, const glm::vec4& bottom, int height) {
    // At least two rows, so h - 1 is never zero and the first and last rows get exactly the two
    // end colours.
    const int h = std::max(height, 2);
    auto img = std::make_shared<SpriteImage>();
    img->width = 1;
    img->height = h;
    img->rgba.resize(static_cast<std::size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(h - 1);
        const glm::vec4 c = top + (bottom - top) * t;
        for (int k = 0; k < 4; ++k) img->rgba[static_cast<std::size_t>(y) * 4 + k] = toByte(c[k]);
    }
    return fromImage(std::move(img));
}

}  // namespace engine
