// Colour tags, line breaking, wrapping, alignment and measurement of UI text.
#include "engine/ui/Text.h"
#include "engine/core/Log.h"
#include "engine/ui/RichText.h"
#include "ui_test_util.h"

#include <map>
#include <sstream>

using namespace engine;

namespace {

// Narrows each code point to one byte, so a code point above 127 would lose its high bits and
// compare wrongly. Keep non-ASCII lines away from it and compare those as UTF-32, as Utf8Test
// does.
std::string utf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) out.push_back(static_cast<char>(c));  // the tests use ASCII only
    return out;
}

// Text outside a tag takes the base colour passed to the parser. Tags nest: a closing tag goes
// back to the colour of the tag around it, which is why "c" in the nested case is green again and
// "d" is base.
TEST(RichTextTest, ColourTagsBecomeRuns) {
    const glm::vec4 base(0.1f, 0.2f, 0.3f, 1.0f);
    // The alpha digits 80 are hexadecimal for 128, so the expected alpha is 128/255, about 0.502
    // and not 0.5.
    const glm::vec4 red(1, 0, 0, 1), green(0, 1, 0, 1), halfBlue(0, 0, 1, 128.0f / 255.0f);
    struct Case {
        const char* source;
        std::vector<TextRun> runs;
    };
    // Six hex digits mean full alpha and eight carry their own. Empty text makes no run, whether
    // it is the whole source or sits between two tags. A rejected opening tag takes its closing
    // tag with it into the plain text, and the pieces come back as one run: the #12 case expects a
    // single run, not three.
    const Case cases[] = {
        {"plain text", {{"plain text", base}}},
        {"", {}},
        {"Coins: <color=#FF0000FF>50</color>!", {{"Coins: ", base}, {"50", red}, {"!", base}}},
        {"<color=#00FF00>a<color=#0000FF80>b</color>c</color>d",
         {{"a", green}, {"b", halfBlue}, {"c", green}, {"d", base}}},
        {"<color=#ff0000>lower-case hex</color>", {{"lower-case hex", red}}},
        {"<color=red>named</color>", {{"named", red}}},
        {"<color=\"#00FF00\">quoted</color>", {{"quoted", green}}},
        // Not understood or unpaired: shown as typed.
        {"<color=#12>short</color>", {{"<color=#12>short</color>", base}}},
        {"<color=#GG0000>bad hex</color>", {{"<color=#GG0000>bad hex</color>", base}}},
        {"<b>bold</b>", {{"<b>bold</b>", base}}},
        {"<color=#FF0000>never closed", {{"<color=#FF0000>never closed", base}}},
        {"stray</color>end", {{"stray</color>end", base}}},
        {"1 < 2 > 0 <", {{"1 < 2 > 0 <", base}}},
        {"<color=#FF0000>x</color></color>", {{"x", red}, {"</color>", base}}},
        {"<color=#FF0000></color>empty", {{"empty", base}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseRichText(c.source, base), c.runs) << c.source;
    }
    // Stripping follows the same rule as parsing: a paired colour tag goes, while the unknown <i>
    // stays as typed.
    EXPECT_EQ(stripRichText("a<color=#FF0000>b</color><i>c"), "ab<i>c");
}

class TextTest : public uitest::UiFixture {
protected:
    Text* textObject(const std::string& s, glm::vec2 size, float fontSize = 24.0f) {
        GameObject* go = rectObject("Label", nullptr, {0.5f, 0.5f}, {0, 0}, size);
        Text* t = go->addComponent<Text>();
        t->setText(s);
        t->setFontSize(fontSize);
        return t;
    }
};

TEST_F(TextTest, ExplicitBreaksAndWordWrapKeepLinesInsideTheBox) {
    Text* t = textObject("first\nsecond\n\nfourth", {1000, 400});
    // The layout is a value, so it does not follow later changes to the text or the rect; the test
    // asks for a new one after each change.
    TextLayout l = t->layout();
    ASSERT_EQ(l.lines.size(), 4u);
    EXPECT_EQ(utf8(l.lines[1].text), "second");
    // Two breaks in a row enclose an empty line that still counts, which makes four lines out of
    // three words.
    EXPECT_EQ(utf8(l.lines[2].text), "");
    // Baselines grow downwards, so a later line has the larger value.
    EXPECT_GT(l.lines[3].baseline, l.lines[1].baseline);

    const std::string sentence = "the quick brown fox jumps over the lazy dog again and again";
    t->setText(sentence);
    t->gameObject().getComponent<UiRect>()->setSizeDelta({150, 400});
    l = t->layout();
    ASSERT_GT(l.lines.size(), 2u);
    std::string joined;
    for (const LaidLine& line : l.lines) {
        EXPECT_LE(line.width, 150.0f) << utf8(line.text);
        EXPECT_NE(utf8(line.text).front(), ' ');
        // Puts one space back per break. The result equals the sentence only if each break fell
        // between words and took exactly one space with it.
        joined += (joined.empty() ? "" : " ") + utf8(line.text);
    }
    EXPECT_EQ(joined, sentence);  // only the spaces at the breaks went

    // A word longer than the box breaks inside the word; without wrap it stays one line.
    t->setText("abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz");
    l = t->layout();
    ASSERT_GT(l.lines.size(), 1u);
    std::string letters;
    // Nothing is put back between these pieces, because a break inside a word drops no character:
    // all 52 letters must join up again.
    for (const LaidLine& line : l.lines) {
        EXPECT_LE(line.width, 150.0f);
        letters += utf8(line.text);
    }
    EXPECT_EQ(letters, t->text());
    t->setWordWrap(false);
    l = t->layout();
    ASSERT_EQ(l.lines.size(), 1u);
    // The line runs past the 150 wide box, since without wrapping the box does not limit the
    // line's width.
    EXPECT_GT(l.lines[0].width, 150.0f);
}

// preferredSize() answers in the canvas's reference units and layout() in screen pixels. Doubling
// the screen therefore leaves the first alone and doubles the second, while doubling the font size
// doubles the first.
TEST_F(TextTest, MeasuresScaleWithTheScreenAndFontSize) {
    Text* t = textObject("WWWW", {1000, 200});
    t->setWordWrap(false);
    const glm::vec2 wide = t->preferredSize();
    t->setText("iiii");
    const glm::vec2 narrow = t->preferredSize();
    EXPECT_GT(wide.x, narrow.x * 2.0f);
    EXPECT_NEAR(wide.y, narrow.y, 0.01f);  // one line each

    t->setText("Score 1234");
    const glm::vec2 atReference = t->preferredSize();
    setScreen(2560, 1600);  // twice the pixels: same reference size, within hinting
    // Glyphs are hinted at their pixel size, so widths do not scale exactly. 6% of the reference
    // width is allowed here; the 12% below is the same relative slack, as it is measured against a
    // doubled width.
    EXPECT_NEAR(t->preferredSize().x, atReference.x, atReference.x * 0.06f);
    EXPECT_NEAR(t->layout().size.x, atReference.x * 2.0f, atReference.x * 0.12f);
    // The screen goes back first, so that the font size is the one thing that differs from
    // atReference.
    setScreen(1280, 800);
    t->setFontSize(48.0f);
    EXPECT_NEAR(t->preferredSize().x, atReference.x * 2.0f, atReference.x * 0.12f);
}

TEST_F(TextTest, AlignmentPlacesLinesInTheBox) {
    struct Case {
        HorizontalAlign h;
        VerticalAlign v;
    };
    const Case cases[] = {{HorizontalAlign::Left, VerticalAlign::Top},
                          {HorizontalAlign::Center, VerticalAlign::Middle},
                          {HorizontalAlign::Right, VerticalAlign::Bottom}};
    Text* t = textObject("short\na longer line", {400, 200});
    for (const Case& c : cases) {
        t->setAlignment(c.h, c.v);
        const TextLayout l = t->layout();
        ASSERT_EQ(l.lines.size(), 2u);
        for (const LaidLine& line : l.lines) {
            const float expectedLeft = c.h == HorizontalAlign::Left     ? 0.0f
                                       : c.h == HorizontalAlign::Center ? (400.0f - line.width) * 0.5f
                                                                        : 400.0f - line.width;
            EXPECT_NEAR(line.left, expectedLeft, 1.0f) << static_cast<int>(c.h);
        }
        const float top = l.lines[0].baseline;  // under the box's top by the ascender
        // The height left over once the whole block of lines is placed. With a block 60 high it is
        // 140: Middle moves the block down by 70 and Bottom by 140.
        const float slack = 200.0f - l.size.y;
        const float shift = c.v == VerticalAlign::Top ? 0.0f : c.v == VerticalAlign::Middle ? slack * 0.5f : slack;
        // A second layout aligned to the top gives the baseline to subtract, so the ascender
        // cancels out and only the shift remains. The next round sets both alignments again.
        t->setAlignment(c.h, VerticalAlign::Top);
        EXPECT_NEAR(top - t->layout().lines[0].baseline, shift, 1.0f) << static_cast<int>(c.v);
    }
}

TEST_F(TextTest, GlyphsCarryRunColoursAndDrawFromTheAtlas) {
    Text* t = textObject("a<color=#FF0000>b</color>c", {400, 100});
    t->setColor({0, 0, 1, 1});
    const TextLayout l = t->layout();
    ASSERT_EQ(l.glyphs.size(), 3u);
    // A tag's colour replaces the text's own colour. Were the two multiplied, red on this blue
    // would come out black at the next glyph.
    EXPECT_EQ(l.glyphs[0].color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(l.glyphs[1].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(l.glyphs[2].color, glm::vec4(0, 0, 1, 1));
    t->setRichText(false);
    // With tags off, all 26 characters of the source become glyphs. It holds no space, so the
    // count does not depend on how spaces are laid out.
    EXPECT_EQ(t->layout().glyphs.size(), std::string("a<color=#FF0000>b</color>c").size());

    // Drawn: one textured quad per glyph (plus four outline copies each), inside the rect.
    auto backend = std::make_unique<uitest::RecordingBackend>();
    // Taken before the move below, which leaves the unique_ptr empty; the pointer is good for as
    // long as the UI system keeps this backend.
    uitest::RecordingBackend* rec = backend.get();
    ui.setBackend(std::move(backend));
    t->setRichText(true);
    t->setEffect(TextEffect::Outline);
    ui.buildFrame();
    // Three glyphs, five copies of each (four outline and the text), six vertices per quad: 90.
    ASSERT_EQ(ui.drawList().vertices().size(), 3u * 5u * 6u);
    EXPECT_EQ(ui.drawList().batches().size(), 1u);
    // The recording backend hands out ids from 1, so 0 cannot be a texture it made.
    EXPECT_NE(ui.drawList().batches()[0].texture, 0u);
    EXPECT_EQ(rec->created, 1);  // one atlas page for all glyphs
    const ScreenRect rect = t->gameObject().getComponent<UiRect>()->screenRect();
    for (const Vertex2D& v : ui.drawList().vertices()) {
        // The outline copies are offset from the glyphs, so they may reach a few pixels past the
        // rect.
        EXPECT_GE(v.position.x, rect.min.x - 3.0f);
        EXPECT_LE(v.position.x, rect.max.x + 3.0f);
    }
    // The text itself is the last copy drawn, in its colours.
    EXPECT_EQ(ui.drawList().vertices().back().color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(t->consoleValue(), "a<color=#FF0000>b</color>c");
}

TEST_F(TextTest, UnknownFontFallsBackToTheDefaultWithALogLine) {
    // Made before the text object, so that it is listening whether the message comes from setting
    // the font or from laying out.
    LogCapture cap;
    Text* t = textObject("hello", {400, 100});
    t->setFontFile("NoSuchFont.ttf");
    t->setBold(false);
    // Falls back to the default font.
    EXPECT_EQ(t->layout().glyphs.size(), 5u);
    EXPECT_TRUE(cap.contains("NoSuchFont.ttf"));
    // A negative size is refused with a log line, and the size reads 24 afterwards.
    t->setFontSize(-3.0f);
    EXPECT_EQ(t->fontSize(), 24.0f);
    EXPECT_TRUE(cap.contains("font size"));
}

TEST(Utf8Test, DecodesAndReplacesMalformedBytes) {
    EXPECT_EQ(decodeUtf8("a\xC3\xA9\xE2\x82\xAC"), (std::u32string{U'a', U'\u00E9', U'\u20AC'}));
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape. The bad byte costs one replacement character and the letter after it survives.
    EXPECT_EQ(decodeUtf8("\xFF"
                         "b"),
              (std::u32string{0xFFFD, U'b'}));
    // A sequence cut short gives one replacement character for its two bytes, not one each.
    EXPECT_EQ(decodeUtf8("c\xE2\x82"), (std::u32string{U'c', 0xFFFD}));
}

}  // namespace

namespace {
// Keeps the pixels of every texture made, as the GL back end would hold them.
class PixelBackend : public uitest::RecordingBackend {
public:
    engine::TextureId createTexture(int w, int h, const std::uint8_t* pixels, bool linear,
                                    engine::TextureFormat format) override {
        const engine::TextureId id = RecordingBackend::createTexture(w, h, pixels, linear, format);
        // Copies w * h bytes, which is the whole image only at one byte per pixel. Later
        // updateTexture calls do not reach this copy, so it shows the page as it was when the
        // texture was created.
        textures[id] = {w, h, std::vector<std::uint8_t>(pixels, pixels + static_cast<std::size_t>(w) * h)};
        return id;
    }
    struct Texture {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> coverage;
    };
    std::map<engine::TextureId, Texture> textures;
};
}  // namespace

// Pages start a quarter high; a glyph taller than that gets a page of its height. Either way a
// glyph's uvs, taken over its page's size, land on its own pixels.
TEST_F(TextTest, GlyphPagesAreSizedToTheirGlyphsAndUvsFindThem) {
    Font* font = ui.fonts().defaultFont(false);
    ASSERT_NE(font, nullptr);
    GlyphAtlas& atlas = ui.fonts().atlas();
    PixelBackend backend;
    struct Case {
        char32_t codepoint;
        int pixelSize;
    };
    // The 480 pixel glyph is the one that needs a page taller than the starting height; the small
    // sizes around it check pages before and after that one exists.
    const Case cases[] = {{U'A', 20}, {U'W', 480}, {U'g', 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.pixelSize);
        // The glyph is requested before the page's texture, so its pixels are in the page when the
        // texture is created.
        const GlyphInfo& g = font->glyph(c.codepoint, c.pixelSize);
        ASSERT_GE(g.page, 0);
        const glm::ivec2 page = atlas.pageSize(g.page);
        EXPECT_EQ(page.x, GlyphAtlas::kPageSize);
        EXPECT_GE(page.y, std::max(GlyphAtlas::kPageRows, static_cast<int>(g.size.y)));
        EXPECT_LT(page.y, GlyphAtlas::kPageSize) << "no page is made full height for these glyphs";
        // A glyph 20 rows high on a page of 256 rows spans 20/256 = 0.078125 in v, and multiplying
        // by 256 gives 20 again. Uvs taken over another page height would miss.
        EXPECT_NEAR((g.uvMax.y - g.uvMin.y) * static_cast<float>(page.y), g.size.y, 1e-3f);
        EXPECT_NEAR((g.uvMax.x - g.uvMin.x) * static_cast<float>(page.x), g.size.x, 1e-3f);
        // Looking up an id that was never created would insert an empty Texture of height 0, which
        // the height check then catches.
        const auto& tex = backend.textures[atlas.texture(g.page, backend)];
        ASSERT_EQ(tex.height, page.y);
        // Some of the glyph's pixels are ink, and the padding row above it is empty.
        const glm::ivec2 at = glm::ivec2(glm::round(g.uvMin * glm::vec2(page)));
        int ink = 0;
        for (int y = 0; y < static_cast<int>(g.size.y); ++y) {
            for (int x = 0; x < static_cast<int>(g.size.x); ++x) {
                ink += tex.coverage[static_cast<std::size_t>(at.y + y) * tex.width + at.x + x] > 128 ? 1 : 0;
            }
        }
        // An eighth of the box must be more than half covered, enough to tell a letter from empty
        // page.
        EXPECT_GT(ink, static_cast<int>(g.size.x * g.size.y) / 8);
        // A glyph on the page's first row has no row above it, and the index would fall outside
        // the image.
        if (at.y > 0) {
            for (int x = 0; x < static_cast<int>(g.size.x); ++x) {
                ASSERT_EQ(tex.coverage[static_cast<std::size_t>(at.y - 1) * tex.width + at.x + x], 0);
            }
        }
        // Drops the textures so that the next case gets one created with its own glyph in it. Ids
        // are not reused, so old entries in the backend's map are not overwritten.
        atlas.releaseTextures(backend);
    }
    EXPECT_GE(atlas.pageCount(), 2u) << "the tall glyph did not fit a quarter-high page";
}
