/*
 * Parses colour tags in three steps: tokenize cuts the source into text and tag tokens, matchTags
 * marks the tags that pair up, and parseRichText walks the tokens with a colour stack to build
 * runs. Unmatched tags fall back to their raw text at the last step. stripRichText runs the same
 * parse and drops the colours, so both agree on what counts as a tag.
 */
#include "engine/ui/RichText.h"

#include <array>
#include <cctype>
#include <utility>

namespace engine {

namespace {
// Returns -1 for anything that is not a hex digit, which parseColorValue treats as malformed.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    std::string_view name;
    glm::vec4 color;
};
constexpr std::array<NamedColor, 10> kNamedColors{{
    {"white", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"black", {0.0f, 0.0f, 0.0f, 1.0f}},
    {"red", {1.0f, 0.0f, 0.0f, 1.0f}},
    {"green", {0.0f, 0.5f, 0.0f, 1.0f}},
    {"lime", {0.0f, 1.0f, 0.0f, 1.0f}},
    {"blue", {0.0f, 0.0f, 1.0f, 1.0f}},
    {"yellow", {1.0f, 1.0f, 0.0f, 1.0f}},
    {"orange", {1.0f, 0.65f, 0.0f, 1.0f}},
    {"cyan", {0.0f, 1.0f, 1.0f, 1.0f}},
    {"grey", {0.5f, 0.5f, 0.5f, 1.0f}},
}};

enum class TokenKind { Text, Open, Close };
struct Token {
    TokenKind kind;
    std::string_view raw;  // the text as typed
    glm::vec4 color{1.0f};
    bool matched = false;
};

// Tokens hold views into s, so the source must outlive them. textStart marks where text not yet
// emitted begins; it moves only when a tag is accepted, so a rejected tag stays part of the
// surrounding text.
std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> tokens;
    std::size_t textStart = 0;
    std::size_t i = 0;
    const auto flushText = [&](std::size_t end) {
        if (end > textStart) tokens.push_back(Token{TokenKind::Text, s.substr(textStart, end - textStart)});
    };
    while (i < s.size()) {
        if (s[i] != '<') {
            ++i;
            continue;
        }
        const std::size_t close = s.find('>', i + 1);
        // With no '>' left, no further tag can be complete; the final flush emits the rest as
        // text.
        if (close == std::string_view::npos) break;
        const std::string_view inner = s.substr(i + 1, close - i - 1);
        const std::string_view raw = s.substr(i, close - i + 1);
        constexpr std::string_view kOpen = "color=";
        if (inner == "/color") {
            flushText(i);
            tokens.push_back(Token{TokenKind::Close, raw});
            textStart = i = close + 1;
            continue;
        }
        // substr shortens the request when inner is smaller than the prefix, so short tags such as
        // "<b>" just compare unequal.
        if (inner.substr(0, kOpen.size()) == kOpen) {
            std::string_view value = inner.substr(kOpen.size());
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            // The colour is parsed before anything is flushed, so an unknown colour leaves the
            // pending text in one piece.
            if (auto c = parseColorValue(value)) {
                flushText(i);
                tokens.push_back(Token{TokenKind::Open, raw, *c});
                textStart = i = close + 1;
                continue;
            }
        }
        // Not a tag we understand: keep it as text and look for the next '<' inside it.
        ++i;
    }
    flushText(s.size());
    return tokens;
}

// Pairs opening and closing tags; whatever stays unpaired is shown as text.
void matchTags(std::vector<Token>& tokens) {
    // Indices of opening tags still waiting for a close. A close takes the most recent one: in
    // "<color=red>a<color=blue>b</color>" the blue tag is paired and the red one is shown as
    // typed.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::Open) {
            open.push_back(i);
        } else if (tokens[i].kind == TokenKind::Close && !open.empty()) {
            tokens[open.back()].matched = true;
            tokens[i].matched = true;
            open.pop_back();
        }
    }
}
}  // namespace

std::optional<glm::vec4> parseColorValue(std::string_view value) {
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        glm::vec4 c(1.0f);
        // Two digits make one channel: "#FF8000" gives 1, 128 / 255 (about 0.5) and 0. With six
        // digits the loop stops after blue and alpha keeps its initial 1.
        for (std::size_t k = 0; k < hex.size() / 2; ++k) {
            const int hi = hexDigit(hex[2 * k]);
            const int lo = hexDigit(hex[2 * k + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            c[static_cast<int>(k)] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return c;
    }
    // Names must match exactly, including lower case.
    for (const NamedColor& n : kNamedColors) {
        if (n.name == value) return n.color;
    }
    return std::nullopt;
}

std::vector<TextRun> parseRichText(std::string_view source, const glm::vec4& baseColor) {
    std::vector<Token> tokens = tokenize(source);
    matchTags(tokens);
    std::vector<TextRun> runs;
    // The base colour sits at the bottom and is never popped, because matched tags come in pairs
    // with the opening one first.
    std::vector<glm::vec4> stack{baseColor};
    const auto append = [&](std::string_view text) {
        if (text.empty()) return;
        // Merging compares colours exactly, so text on both sides of a tag that repeats the
        // current colour becomes one run.
        if (!runs.empty() && runs.back().color == stack.back())
            runs.back().text.append(text);
        else
            runs.push_back(TextRun{std::string(text), stack.back()});
    };
    for (const Token& t : tokens) {
        if (t.kind == TokenKind::Text || !t.matched)
            append(t.raw);
        else if (t.kind == TokenKind::Open)
            stack.push_back(t.color);
        else
            stack.pop_back();
    }
    return runs;
}

std::string stripRichText(std::string_view source) {
    std::string out;
    for (const TextRun& r : parseRichText(source, glm::vec4(1.0f))) out += r.text;
    return out;
}

}  // namespace engine
