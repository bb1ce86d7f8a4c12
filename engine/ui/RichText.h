#pragma once
// Colour tags inside UI text: "<color=#RRGGBBAA>...</color>" (also #RRGGBB and a few colour names),
// nestable. A tag that is not understood, or an opening tag without its closing one (or the other
// way round), stays in the text as typed.
#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A stretch of text in one colour.
struct TextRun {
    std::string text;  // UTF-8
    glm::vec4 color{1.0f};
    bool operator==(const TextRun& o) const { return text == o.text && color == o.color; }
};

// Splits `source` into runs; text outside any tag gets `baseColor`. Adjacent runs of the same colour
// are merged and empty runs dropped.
std::vector<TextRun> parseRichText(std::string_view source, const glm::vec4& baseColor);

// "#RRGGBB" / "#RRGGBBAA" (or a colour name such as "red") to RGBA 0..1; nothing when malformed.
std::optional<glm::vec4> parseColorValue(std::string_view value);

// The text with the understood tags removed (what the player reads).
std::string stripRichText(std::string_view source);

}  // namespace engine
