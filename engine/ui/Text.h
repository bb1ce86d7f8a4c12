#pragma once
// A text in its UiRect: DejaVu Sans (regular or bold) at fontSize reference pixels, aligned
// left/centre/right x top/middle/bottom, explicit "\n" line breaks, optional word wrap at the rect's
// width, and colour tags (see RichText.h). A shadow or outline keeps it readable over the 3D view.
// Texts do not catch the pointer unless raycastTarget is turned on (floating scores must not
// swallow taps meant for the world).
#include "engine/ui/Font.h"
#include "engine/ui/UiGraphic.h"

#include <string>

namespace engine {

enum class TextEffect { None, Shadow, Outline };

class Text : public UiGraphic {
    ENGINE_COMPONENT(Text)
public:
    Text();
    Text(const Text& other);

    const std::string& text() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }
    // Reference pixels per em.
    float fontSize() const { return m_fontSize; }
    void setFontSize(float size);
    bool bold() const { return m_bold; }
    void setBold(bool bold) { m_bold = bold; }
    // Another font file (name in the font folder or absolute path); empty: DejaVu Sans.
    const std::string& fontFile() const { return m_fontFile; }
    void setFontFile(std::string file) { m_fontFile = std::move(file); }
    HorizontalAlign horizontalAlign() const { return m_hAlign; }
    VerticalAlign verticalAlign() const { return m_vAlign; }
    void setAlignment(HorizontalAlign h, VerticalAlign v) {
        m_hAlign = h;
        m_vAlign = v;
    }
    // Wrap lines at the rect's width (on by default).
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap) { m_wordWrap = wrap; }
    // Whether colour tags are interpreted (else shown as typed).
    bool richText() const { return m_richText; }
    void setRichText(bool on) { m_richText = on; }
    // Multiple of the font's line height between baselines.
    float lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(float s) { m_lineSpacing = s; }
    // Shadow (one copy offset by effectDistance) or outline (copies around the text) behind it.
    TextEffect effect() const { return m_effect; }
    void setEffect(TextEffect e, const glm::vec4& color = glm::vec4(0.0f, 0.0f, 0.0f, 0.6f),
                   const glm::vec2& distance = glm::vec2(1.5f, -1.5f)) {
        m_effect = e;
        m_effectColor = color;
        m_effectDistance = distance;
    }

    // Lays the text out in its rect on the current screen (pixels, relative to the rect's top-left).
    TextLayout layout();
    // Size the text takes, reference pixels (wrapped at the rect's width when wordWrap is on).
    glm::vec2 preferredSize();

    void buildGeometry(UiSystem& ui, UiDrawList& out, const ScreenRect& rect, float scale) override;
    // The text as set (what the console prints for a reference to it).
    std::string consoleValue() const override { return m_text; }
    void reflect(FieldVisitor& v) override;

private:
    Font* resolveFont(UiSystem& ui);
    const TextLayout& layoutIn(UiSystem& ui, const glm::vec2& boxSize, float scale);

    std::string m_text;
    float m_fontSize = 24.0f;
    bool m_bold = false;
    std::string m_fontFile;
    HorizontalAlign m_hAlign = HorizontalAlign::Left;
    VerticalAlign m_vAlign = VerticalAlign::Top;
    bool m_wordWrap = true;
    bool m_richText = true;
    float m_lineSpacing = 1.0f;
    TextEffect m_effect = TextEffect::None;
    glm::vec4 m_effectColor{0.0f, 0.0f, 0.0f, 0.6f};
    glm::vec2 m_effectDistance{1.5f, -1.5f};  // reference pixels, y up

    // Last layout, reused while nothing that shapes it changed.
    struct CacheKey {
        std::string text;
        std::string font;
        int pixelSize = 0;
        glm::vec2 box{0.0f};
        glm::vec4 color{0.0f};
        int hAlign = 0, vAlign = 0;
        bool wrap = false, rich = false;
        float lineSpacing = 0.0f;
        bool operator==(const CacheKey&) const = default;
    };
    CacheKey m_cacheKey;
    TextLayout m_cache;
    bool m_cacheValid = false;
};

}  // namespace engine
