#pragma once
// Fonts for UI text (FreeType): glyphs rasterised once per pixel size into shared atlas pages
// (white RGB, coverage in alpha) that become back-end textures on first use, and the line layout
// of coloured runs: explicit line breaks, optional word wrap, alignment inside a box.
#include "engine/render/Draw2D.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiTypes.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class UiBackend;
class GlyphAtlas;

// One rasterised glyph at one pixel size.
struct GlyphInfo {
    glm::vec2 bearing{0.0f};  // pixels from the pen to the bitmap's left edge and up to its top edge
    glm::vec2 size{0.0f};     // bitmap pixels
    float advance = 0.0f;     // pixels to the next pen position
    int page = -1;            // atlas page, -1 for an empty bitmap (space)
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
};

// Vertical metrics of one pixel size.
struct FontMetrics {
    float ascender = 0.0f;    // pixels above the baseline
    float descender = 0.0f;   // pixels below the baseline (positive)
    float lineHeight = 0.0f;  // baseline to baseline
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The glyph of a code point at a pixel size (rasterised into the atlas on first use).
    const GlyphInfo& glyph(char32_t codepoint, int pixelSize);
    FontMetrics metrics(int pixelSize);
    const std::string& path() const { return m_path; }

private:
    friend class FontLibrary;
    Font(void* face, std::string path, GlyphAtlas& atlas);
    bool selectSize(int pixelSize);

    void* m_face;  // FT_Face
    std::string m_path;
    GlyphAtlas* m_atlas;
    int m_currentSize = 0;
    std::unordered_map<std::uint64_t, GlyphInfo> m_glyphs;
    std::unordered_map<int, FontMetrics> m_metrics;
};

// Atlas pages: CPU pixels, uploaded to the back end when a page is asked for its texture.
class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;  // pixels across a page, and the most rows one can have
    // Rows of a new page: a level's texts fill about 220 rows, so a full-height page would be
    // four fifths empty (a megabyte on each side of GL). A glyph taller than this gets a page
    // of its own height.
    static constexpr int kPageRows = 256;

    // Copies an 8-bit coverage bitmap into a page; returns page and top-left pixel, or page -1.
    int add(int width, int height, const std::uint8_t* coverage, int pitch, glm::ivec2& topLeft);
    // The texture of a page, created or refreshed on the back end if the page changed.
    TextureId texture(int page, UiBackend& backend);
    // Destroys the pages' textures (back end going away or being replaced).
    void releaseTextures(UiBackend& backend);
    std::size_t pageCount() const { return m_pages.size(); }
    // Pixels across and down a page (0 x 0 for no such page).
    glm::ivec2 pageSize(int page) const;

private:
    struct Page {
        std::vector<std::uint8_t> coverage;  // one byte a pixel (the texture draws it as white's alpha)
        int rows = kPageRows;
        int shelfX = 0, shelfY = 0, shelfHeight = 0;
        int dirtyMinY = 0, dirtyMaxY = 0;  // rows changed since the last upload
        int dirtyMinX = 0, dirtyMaxX = 0;  // and the columns within them
        TextureId texture = 0;
    };
    std::vector<Page> m_pages;
};

// The FreeType library and the fonts loaded so far, by file.
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // A font by file name (looked up in the font folder) or absolute path; null with a log line
    // when it cannot be loaded (asked again later, it is not retried).
    Font* font(const std::string& file);
    // The game's regular and bold UI fonts.
    Font* defaultFont(bool bold);
    GlyphAtlas& atlas() { return m_atlas; }
    // Where relative font names are looked up (the DejaVu folder by default).
    static std::string fontDirectory();

private:
    void* m_library = nullptr;  // FT_Library
    GlyphAtlas m_atlas;
    std::map<std::string, std::unique_ptr<Font>> m_fonts;  // null entries: failed loads
};

// How text is placed in its box.
struct TextLayoutOptions {
    float wrapWidth = 0.0f;  // pixels; <= 0 never wraps
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
    float lineSpacing = 1.0f;  // multiple of the font's line height
};

// One glyph quad, pixels relative to the box's top-left corner (y down).
struct LaidGlyph {
    char32_t codepoint = 0;
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
    int page = -1;
    glm::vec4 color{1.0f};
};

struct LaidLine {
    std::u32string text;    // the line's characters without trailing spaces
    float left = 0.0f;      // pixels from the box's left edge
    float width = 0.0f;     // pixels
    float baseline = 0.0f;  // pixels from the box's top edge
};

struct TextLayout {
    std::vector<LaidGlyph> glyphs;  // visible glyphs only
    std::vector<LaidLine> lines;
    glm::vec2 size{0.0f};  // widest line x height of all lines, pixels
};

// Lays coloured runs out in a box of `boxSize` pixels at `pixelSize` pixels per em.
TextLayout layoutText(Font& font, int pixelSize, const std::vector<TextRun>& runs, const TextLayoutOptions& options,
                      const glm::vec2& boxSize);

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string decodeUtf8(std::string_view text);

}  // namespace engine
