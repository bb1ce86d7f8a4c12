/*
 * Shapes a string into positioned glyphs and emits them as textured quads, with an optional shadow
 * or outline beneath. layout, preferredSize and buildGeometry all go through layoutIn, which keeps
 * one cached result and rebuilds it when an input changes. Setters therefore need not invalidate
 * anything. Sizes inside the layout are screen pixels, obtained from the font size and the frame's
 * scale.
 */
#include "engine/ui/Text.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

#include <array>
#include <cmath>

namespace engine {

Text::Text() { m_raycastTarget = false; }

// A copy shapes its own text; the cached layout is not worth sharing.
Text::Text(const Text& other)
    : UiGraphic(other),
      m_text(other.m_text),
      m_fontSize(other.m_fontSize),
      m_bold(other.m_bold),
      m_fontFile(other.m_fontFile),
      m_hAlign(other.m_hAlign),
      m_vAlign(other.m_vAlign),
      m_wordWrap(other.m_wordWrap),
      m_richText(other.m_richText),
      m_lineSpacing(other.m_lineSpacing),
      m_effect(other.m_effect),
      m_effectColor(other.m_effectColor),
      m_effectDistance(other.m_effectDistance) {}

void Text::setFontSize(float size) {
    // The negated comparison also catches NaN, which fails every ordering test; isfinite then
    // rejects infinity.
    if (!(size > 0.0f) || !std::isfinite(size)) {
        logWarn("ui", "text '{}': ignoring font size {} (must be > 0), keeping {}", name(), size, m_fontSize);
        return;
    }
    m_fontSize = size;
}

// A named font file wins and ignores the bold flag; the default font is used when no file is set
// or the library returns null for it.
Font* Text::resolveFont(UiSystem& ui) {
    FontLibrary& fonts = ui.fonts();
    if (!m_fontFile.empty()) {
        if (Font* f = fonts.font(m_fontFile)) return f;
    }
    return fonts.defaultFont(m_bold);
}

// The key must hold every input the layout depends on, or a change to it would keep showing the
// old glyphs. Effects are left out because buildGeometry applies them afterwards. The returned
// reference points at the cache and its contents change on the next rebuild.
const TextLayout& Text::layoutIn(UiSystem& ui, const glm::vec2& boxSize, float scale) {
    CacheKey key;
    key.text = m_text;
    key.font = m_fontFile + (m_bold ? "#b" : "");
    // Font size 20 at scale 1.5 asks for 30 pixels; tiny results are raised to 1.
    key.pixelSize = std::max(1, static_cast<int>(std::lround(m_fontSize * scale)));
    key.box = boxSize;
    // Colour is part of the key because it is stored in the runs that the glyphs are made from.
    key.color = drawColor();
    key.hAlign = static_cast<int>(m_hAlign);
    key.vAlign = static_cast<int>(m_vAlign);
    key.wrap = m_wordWrap;
    key.rich = m_richText;
    key.lineSpacing = m_lineSpacing;
    if (m_cacheValid && key == m_cacheKey) return m_cache;
    Font* font = resolveFont(ui);
    // Clears the old result first, so without a font the layout is empty rather than stale.
    m_cache = TextLayout{};
    if (font) {
        const std::vector<TextRun> runs =
            m_richText ? parseRichText(m_text, key.color) : std::vector<TextRun>{TextRun{m_text, key.color}};
        TextLayoutOptions opts;
        opts.wrapWidth = m_wordWrap ? boxSize.x : 0.0f;
        opts.horizontal = m_hAlign;
        opts.vertical = m_vAlign;
        opts.lineSpacing = m_lineSpacing;
        m_cache = layoutText(*font, key.pixelSize, runs, opts, boxSize);
    }
    // The key is moved only after the layout code has finished reading its size and colour.
    m_cacheKey = std::move(key);
    m_cacheValid = true;
    return m_cache;
}

TextLayout Text::layout() {
    UiSystem& ui = Engine::get().service<UiSystem>();
    const glm::vec2 screen = ui.screenSize();
    const UiLayoutFrame frame = uiFrameOf(gameObject(), screen);
    return layoutIn(ui, frame.size(), frame.scale.y);
}

glm::vec2 Text::preferredSize() {
    UiSystem& ui = Engine::get().service<UiSystem>();
    const glm::vec2 screen = ui.screenSize();
    const UiLayoutFrame frame = uiFrameOf(gameObject(), screen);
    const TextLayout& l = layoutIn(ui, frame.size(), frame.scale.y);
    // Divides the pixel size by the scale to return it in the same units as the font size.
    return l.size / frame.scale.y;
}

void Text::buildGeometry(UiSystem& ui, UiDrawList& out, const ScreenRect& rect, float scale) {
    if (m_text.empty()) return;
    const TextLayout& l = layoutIn(ui, rect.size(), scale);
    const auto emit = [&](const glm::vec2& offset, const glm::vec4* overrideColor) {
        for (const LaidGlyph& g : l.glyphs) {
            glm::vec4 c = g.color;
            // Takes the effect's colour but multiplies the alphas, so half-transparent text under
            // a half-transparent effect colour casts a shadow of alpha 0.25.
            if (overrideColor) c = glm::vec4(glm::vec3(*overrideColor), overrideColor->w * g.color.w);
            if (c.w <= 0.0f) continue;
            // Looked up per glyph because the glyphs of one text may lie on different atlas pages.
            const TextureId tex = ui.fonts().atlas().texture(g.page, ui.backend());
            out.addQuad(rect.min + g.min + offset, rect.min + g.max + offset, c, tex, g.uvMin, g.uvMax);
        }
    };
    // Only the tint's alpha is applied: fading the text fades its effect, while the effect keeps
    // its own hue.
    const glm::vec4 effectColor = m_effectColor * glm::vec4(1.0f, 1.0f, 1.0f, m_tint.w);
    const glm::vec2 d = glm::vec2(m_effectDistance.x, -m_effectDistance.y) * scale;  // to y down
    if (m_effect == TextEffect::Shadow) {
        emit(d, &effectColor);
    } else if (m_effect == TextEffect::Outline) {
        // Four diagonal copies form the outline; a distance of (1, 1) at scale 2 shifts each by 2
        // pixels both ways.
        const std::array<glm::vec2, 4> dirs{glm::vec2(1, 1), glm::vec2(-1, 1), glm::vec2(1, -1), glm::vec2(-1, -1)};
        for (const glm::vec2& k : dirs) emit(d * k, &effectColor);
    }
    // Added last so the plain glyphs lie over the effect copies.
    emit(glm::vec2(0.0f), nullptr);
}

void Text::reflect(FieldVisitor& v) {
    UiGraphic::reflect(v);
    v.field("text", m_text);
    // The visitor edits a copy, so an invalid size is dropped and the current one stays.
    float size = m_fontSize;
    v.field("fontSize", size);
    if (size > 0.0f && std::isfinite(size)) m_fontSize = size;
    v.field("bold", m_bold);
    v.field("horizontalAlign", m_hAlign);
    v.field("verticalAlign", m_vAlign);
    v.field("wordWrap", m_wordWrap);
    v.field("richText", m_richText);
    v.field("lineSpacing", m_lineSpacing);
    v.field("effect", m_effect);
}

}  // namespace engine
