/*
 * Turns coloured text runs into positioned glyph quads whose pixels live in shared atlas pages.
 * layoutText decodes the runs, asks a Font for metrics and glyphs, breaks the characters into
 * lines and places them in the box. A Font renders a glyph on its first request, hands the bitmap
 * to the atlas and caches the resulting page and uv. The atlas writes CPU pixels at that point;
 * they reach the back end when texture() is called, so call it after layout for new glyphs to
 * show. FontLibrary owns the FreeType library, the atlas and the fonts that depend on both.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"
#include "engine/ui/UiBackend.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#ifndef DINO_FONT_DIR
// font() puts a slash between this folder and a relative file name, so a definition supplied by
// the build needs none at its end.
#define DINO_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace engine {

namespace {
// Sizes are clamped to this range, so a request for 0 becomes 1 and never matches the initial
// m_currentSize of 0.
constexpr int kMinPixelSize = 1;
constexpr int kMaxPixelSize = 512;
constexpr int kPadding = 1;  // empty pixels around each glyph so linear filtering does not bleed

// Size in the upper 32 bits, code point in the lower: 'A' (0x41) at 16 pixels is 0x1000000041, so
// two sizes of one character never collide.
std::uint64_t glyphKey(char32_t cp, int px) { return (static_cast<std::uint64_t>(px) << 32) | cp; }
FT_Face faceOf(void* p) { return static_cast<FT_Face>(p); }
}  // namespace

// The lead byte's high bits tell how many continuation bytes follow, and each of those adds six
// bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            // A continuation byte with no lead, or a byte from 0xF8 up, cannot start a sequence;
            // decoding resumes at the next byte.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // i + extra is the index of the sequence's last byte, so this test keeps the loop below
        // from reading past the end.
        if (i + static_cast<std::size_t>(extra) >= s.size()) {
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            // Steps over the lead byte alone, so that what follows is decoded afresh: C3 41 gives
            // U+FFFD and then 'A'.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// ---- GlyphAtlas ----

int GlyphAtlas::add(int width, int height, const std::uint8_t* coverage, int pitch, glm::ivec2& topLeft) {
    // The cell reserved includes the padding on both sides: a 10 x 14 glyph takes 12 x 16, and its
    // pixels start one in from the cell's corner.
    const int w = width + kPadding * 2;
    const int h = height + kPadding * 2;
    // Refused before any page is touched; Font::glyph then keeps the advance, and the character
    // takes up room without being drawn.
    if (w > kPageSize || h > kPageSize) return -1;
    // Glyphs fill shelves from left to right on the last page; earlier pages are not searched for
    // free room.
    Page* page = m_pages.empty() ? nullptr : &m_pages.back();
    if (page && page->shelfX + w > kPageSize) {
        // The new shelf starts below the tallest cell of the full one, so cells of different
        // heights cannot overlap.
        page->shelfY += page->shelfHeight;
        page->shelfX = 0;
        page->shelfHeight = 0;
    }
    if (!page || page->shelfY + h > page->rows) {
        m_pages.emplace_back();
        page = &m_pages.back();
        // The row count is fixed from here on: glyph uvs are divided by it and cached, so resizing
        // a page would break them.
        page->rows = std::max(kPageRows, h);
        page->coverage.assign(static_cast<std::size_t>(kPageSize) * static_cast<std::size_t>(page->rows), 0);
        page->dirtyMinY = 0;
        page->dirtyMaxY = page->rows;
        page->dirtyMinX = 0;
        page->dirtyMaxX = kPageSize;
    }
    const int x0 = page->shelfX + kPadding;
    const int y0 = page->shelfY + kPadding;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t dst = static_cast<std::size_t>(y0 + y) * kPageSize + static_cast<std::size_t>(x0 + x);
            // Source rows are pitch bytes apart, which may differ from width; the page's rows are
            // kPageSize apart.
            page->coverage[dst] = coverage[static_cast<std::ptrdiff_t>(y) * pitch + x];
        }
    }
    // Grows the pending rectangle to take in this cell, so several glyphs added between two
    // texture() calls go up in one update.
    page->dirtyMinY = std::min(page->dirtyMinY, page->shelfY);
    page->dirtyMaxY = std::max(page->dirtyMaxY, page->shelfY + h);
    page->dirtyMinX = std::min(page->dirtyMinX, page->shelfX);
    page->dirtyMaxX = std::max(page->dirtyMaxX, page->shelfX + w);
    page->shelfX += w;
    page->shelfHeight = std::max(page->shelfHeight, h);
    topLeft = {x0, y0};
    return static_cast<int>(m_pages.size()) - 1;
}

glm::ivec2 GlyphAtlas::pageSize(int page) const {
    if (page < 0 || page >= static_cast<int>(m_pages.size())) return {0, 0};
    return {kPageSize, m_pages[static_cast<std::size_t>(page)].rows};
}

TextureId GlyphAtlas::texture(int page, UiBackend& backend) {
    if (page < 0 || page >= static_cast<int>(m_pages.size())) return 0;
    Page& p = m_pages[static_cast<std::size_t>(page)];
    if (p.texture == 0) {
        // The first upload sends the whole page, so the pending rectangle does not matter here.
        p.texture = backend.createTexture(kPageSize, p.rows, p.coverage.data(), true, TextureFormat::Coverage8);
    } else if (p.dirtyMaxY > p.dirtyMinY && p.dirtyMaxX > p.dirtyMinX) {
        // Only the new glyphs' rectangle: text already on screen reads none of it, so a kept
        // picture of the UI stays good outside the text that uses the new glyphs.
        const int w = p.dirtyMaxX - p.dirtyMinX;
        const int h = p.dirtyMaxY - p.dirtyMinY;
        // The rows are repacked w bytes apart because updateTexture is given no row stride, while
        // the page's own rows are kPageSize apart.
        std::vector<std::uint8_t> rect(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* src = p.coverage.data() + static_cast<std::size_t>(p.dirtyMinY + y) * kPageSize +
                                      static_cast<std::size_t>(p.dirtyMinX);
            std::copy(src, src + w, rect.begin() + static_cast<std::ptrdiff_t>(y) * w);
        }
        backend.updateTexture(p.texture, p.dirtyMinX, p.dirtyMinY, w, h, rect.data());
    }
    // Minimum above maximum means nothing is pending, and lets the next add() set the rectangle to
    // exactly its own cell through min and max.
    p.dirtyMinY = p.rows;
    p.dirtyMaxY = 0;
    p.dirtyMinX = kPageSize;
    p.dirtyMaxX = 0;
    return p.texture;
}

// The CPU pixels and page layout stay, so cached glyph uvs remain good and the next texture() call
// creates the texture again in full.
void GlyphAtlas::releaseTextures(UiBackend& backend) {
    for (Page& p : m_pages) {
        if (p.texture != 0) backend.destroyTexture(p.texture);
        p.texture = 0;
        p.dirtyMinY = 0;
        p.dirtyMaxY = p.rows;
        p.dirtyMinX = 0;
        p.dirtyMaxX = kPageSize;
    }
}

// ---- Font ----

Font::Font(void* face, std::string path, GlyphAtlas& atlas) : m_face(face), m_path(std::move(path)), m_atlas(&atlas) {}

Font::~Font() {
    if (m_face) FT_Done_Face(faceOf(m_face));
}

// The size is state of the face, shared by metrics() and glyph(), so both must come through here
// before they read it. After a failure m_currentSize is unchanged and the next call tries again.
bool Font::selectSize(int pixelSize) {
    if (pixelSize == m_currentSize) return true;
    if (FT_Set_Pixel_Sizes(faceOf(m_face), 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    m_currentSize = pixelSize;
    return true;
}

FontMetrics Font::metrics(int pixelSize) {
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    if (auto it = m_metrics.find(pixelSize); it != m_metrics.end()) return it->second;
    FontMetrics m;
    if (selectSize(pixelSize)) {
        const FT_Size_Metrics& sm = faceOf(m_face)->size->metrics;
        // FreeType gives these in 1/64 pixel: 1216 is 19 pixels. Its descender is negative below
        // the baseline, hence the sign change.
        m.ascender = static_cast<float>(sm.ascender) / 64.0f;
        m.descender = static_cast<float>(-sm.descender) / 64.0f;
        m.lineHeight = static_cast<float>(sm.height) / 64.0f;
    }
    // Zeros from a failed size selection are cached too, so that size is not tried again here.
    m_metrics.emplace(pixelSize, m);
    return m;
}

// The reference stays valid while more glyphs are added, since an unordered_map does not move its
// elements when it rehashes.
const GlyphInfo& Font::glyph(char32_t codepoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    const std::uint64_t key = glyphKey(codepoint, pixelSize);
    if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return it->second;
    GlyphInfo info;
    FT_Face face = faceOf(m_face);
    // If this fails, the blank info is cached all the same: zero advance and page -1, so the
    // character takes no room and is not retried.
    if (selectSize(pixelSize) && FT_Load_Char(face, codepoint, FT_LOAD_RENDER) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        info.advance = static_cast<float>(slot->advance.x) / 64.0f;
        info.bearing = {static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top)};
        const FT_Bitmap& bm = slot->bitmap;
        info.size = {static_cast<float>(bm.width), static_cast<float>(bm.rows)};
        if (bm.width > 0 && bm.rows > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            glm::ivec2 at(0);
            // Copied at once, because the face has a single glyph slot and the next load
            // overwrites its bitmap.
            info.page = m_atlas->add(static_cast<int>(bm.width), static_cast<int>(bm.rows), bm.buffer, bm.pitch, at);
            if (info.page >= 0) {
                // Pixel position over page size: a 10 x 12 glyph at (1, 1) on a 1024 x 256 page
                // spans u 1/1024 to 11/1024 and v 1/256 to 13/256.
                const glm::vec2 inv = 1.0f / glm::vec2(m_atlas->pageSize(info.page));
                info.uvMin = glm::vec2(at) * inv;
                info.uvMax = (glm::vec2(at) + info.size) * inv;
            }
        }
    }
    return m_glyphs.emplace(key, info).first->second;
}

// ---- FontLibrary ----

FontLibrary::FontLibrary() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        logError("ui", "FreeType failed to start; texts will not draw");
        // With a null library font() returns null for each name instead of calling FreeType.
        lib = nullptr;
    }
    m_library = lib;
}

FontLibrary::~FontLibrary() {
    // Each Font releases its face in its destructor, which must happen while the library is alive;
    // left to member destruction, it would come after FT_Done_FreeType.
    m_fonts.clear();
    if (m_library) FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

std::string FontLibrary::fontDirectory() { return DINO_FONT_DIR; }

Font* FontLibrary::font(const std::string& file) {
    if (auto it = m_fonts.find(file); it != m_fonts.end()) return it->second.get();
    std::unique_ptr<Font> loaded;
    if (m_library) {
        const std::string path = (!file.empty() && file.front() == '/') ? file : fontDirectory() + "/" + file;
        FT_Face face = nullptr;
        if (FT_New_Face(static_cast<FT_Library>(m_library), path.c_str(), 0, &face) == 0) {
            // Plain new, because the constructor is private and make_unique could not reach it.
            loaded.reset(new Font(face, path, m_atlas));
        } else {
            logWarn("ui", "cannot load font '{}', texts using it will not draw", path);
        }
    }
    Font* raw = loaded.get();
    // Stored even when null, which is what keeps a missing file from being opened and logged on
    // each call.
    m_fonts.emplace(file, std::move(loaded));
    return raw;
}

Font* FontLibrary::defaultFont(bool bold) { return font(bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"); }

// ---- Layout ----

namespace {
struct Char {
    char32_t cp;
    std::size_t run;
};
}  // namespace

TextLayout layoutText(Font& font, int pixelSize, const std::vector<TextRun>& runs, const TextLayoutOptions& options,
                      const glm::vec2& boxSize) {
    TextLayout out;
    std::vector<Char> chars;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        for (char32_t cp : decodeUtf8(runs[r].text)) {
            if (cp == U'\r') continue;
            if (cp == U'\t') cp = U' ';
            chars.push_back(Char{cp, r});
        }
    }
    const FontMetrics fm = font.metrics(pixelSize);
    // Rounded so that baselines stay on whole pixels; a negative spacing counts as 0 and stacks
    // the lines on one another.
    const float lineStep = std::round(fm.lineHeight * std::max(options.lineSpacing, 0.0f));
    const bool wrap = options.wrapWidth > 0.0f;
    const auto advance = [&](char32_t cp) { return font.glyph(cp, pixelSize).advance; };

    // Break into lines: [start, end) of `chars`, end excluding the trailing spaces.
    struct Span {
        std::size_t start, end;
    };
    std::vector<Span> spans;
    std::size_t paraStart = 0;
    // The <= gives empty text, and text ending in a line break, one last empty line.
    while (paraStart <= chars.size()) {
        std::size_t paraEnd = paraStart;
        while (paraEnd < chars.size() && chars[paraEnd].cp != U'\n') ++paraEnd;
        std::size_t start = paraStart;
        while (true) {
            float x = 0.0f;
            std::size_t lastSpace = std::string::npos;
            std::size_t i = start;
            for (; i < paraEnd; ++i) {
                const float adv = advance(chars[i].cp);
                if (chars[i].cp == U' ') {
                    lastSpace = i;
                    x += adv;
                    continue;
                }
                // Spaces never trigger a break, and i > start puts at least one character on a
                // line; without it a glyph wider than the box would loop forever.
                if (wrap && i > start && x + adv > options.wrapWidth) break;
                x += adv;
            }
            if (i >= paraEnd) {
                spans.push_back({start, paraEnd});
                break;
            }
            std::size_t end = i;
            std::size_t next = i;
            // Breaks at the last space, or inside the word if there is none past the line's start.
            // With advances of 10 and a width of 35, "ab cd" overflows at 'c' and gives "ab" and
            // "cd".
            if (lastSpace != std::string::npos && lastSpace > start) end = next = lastSpace;
            spans.push_back({start, end});
            while (next < paraEnd && chars[next].cp == U' ') ++next;
            if (next >= paraEnd) break;
            start = next;
        }
        paraStart = paraEnd + 1;
    }

    // The last line counts its full height, not the step: three lines of height 20 at spacing 1.2
    // take 2 * 24 + 20 = 68.
    const float totalHeight = spans.empty() ? 0.0f : lineStep * static_cast<float>(spans.size() - 1) + fm.lineHeight;
    float top = 0.0f;
    if (options.vertical == VerticalAlign::Middle)
        top = (boxSize.y - totalHeight) * 0.5f;
    else if (options.vertical == VerticalAlign::Bottom)
        top = boxSize.y - totalHeight;
    top = std::round(top);

    for (std::size_t li = 0; li < spans.size(); ++li) {
        // Trimmed before measuring, so trailing spaces do not shift centred or right-aligned
        // lines.
        Span s = spans[li];
        while (s.end > s.start && chars[s.end - 1].cp == U' ') --s.end;
        LaidLine line;
        for (std::size_t i = s.start; i < s.end; ++i) {
            line.text.push_back(chars[i].cp);
            line.width += advance(chars[i].cp);
        }
        if (options.horizontal == HorizontalAlign::Center)
            line.left = std::round((boxSize.x - line.width) * 0.5f);
        else if (options.horizontal == HorizontalAlign::Right)
            line.left = std::round(boxSize.x - line.width);
        line.baseline = top + lineStep * static_cast<float>(li) + std::round(fm.ascender);
        float pen = line.left;
        for (std::size_t i = s.start; i < s.end; ++i) {
            const GlyphInfo& g = font.glyph(chars[i].cp, pixelSize);
            if (g.page >= 0) {
                LaidGlyph lg;
                lg.codepoint = chars[i].cp;
                // y grows downwards while the bearing is measured up from the baseline: baseline
                // 20 and bearing 12 put the top edge at 8.
                lg.min = {pen + g.bearing.x, line.baseline - g.bearing.y};
                lg.max = lg.min + g.size;
                lg.uvMin = g.uvMin;
                lg.uvMax = g.uvMax;
                lg.page = g.page;
                lg.color = runs[chars[i].run].color;
                out.glyphs.push_back(lg);
            }
            pen += g.advance;
        }
        out.size.x = std::max(out.size.x, line.width);
        out.lines.push_back(std::move(line));
    }
    out.size.y = totalHeight;
    return out;
}

}  // namespace engine
