#pragma once
// The editing rules of a one-line text field, without any UI: a string of code points with a caret,
// a maximum length and a filter. Text goes in and out as UTF-8; malformed UTF-8 (stray continuation
// bytes, overlong forms, surrogates, values past U+10FFFF) is dropped, never stored, so what comes
// out is always valid UTF-8. Backspace and Delete remove one whole code point.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class TextEditBuffer {
public:
    // Decides whether a code point may be typed; empty: everything valid is accepted.
    using Filter = std::function<bool(char32_t)>;
    // No control characters: C0 (below U+0020), DEL, C1 (U+0080..U+009F), line and paragraph
    // separators, the bidirectional overrides/isolates (they reorder what follows on screen) and
    // the noncharacters U+FFFE/U+FFFF.
    static bool printable(char32_t c);

    // Code points at most (0: no limit).
    std::size_t maxLength() const { return m_maxLength; }
    // Cuts the text to the new length if it is longer.
    void setMaxLength(std::size_t n);
    // Removes code points the filter refuses from the text already there.
    void setFilter(Filter filter);

    // Replaces the text (filtered, cut to the maximum length); the caret goes to the end.
    void setText(std::string_view utf8);
    // Inserts at the caret what the filter and the maximum length let in; returns how many code
    // points went in.
    std::size_t insert(std::string_view utf8);
    // Removes the code point before / after the caret; false when there is none.
    bool backspace();
    bool deleteForward();
    // Caret moves, clamped to the text; false when the caret did not move.
    bool left();
    bool right();
    bool home();
    bool end();

    std::string text() const;
    // The text before the caret (where the caret is drawn).
    std::string textBeforeCaret() const;
    // Caret position in code points, 0..length().
    std::size_t caret() const { return m_caret; }
    std::size_t length() const { return m_chars.size(); }
    bool empty() const { return m_chars.empty(); }

    // Code points of valid UTF-8 in `utf8`, malformed sequences skipped.
    static std::u32string decode(std::string_view utf8);
    static std::string encode(std::u32string_view chars);

private:
    bool accepts(char32_t c) const { return !m_filter || m_filter(c); }
    std::u32string m_chars;
    std::size_t m_caret = 0;
    std::size_t m_maxLength = 0;
    Filter m_filter;
};

// Leading and trailing white space (ASCII and the Unicode spaces) removed from UTF-8 text.
std::string trimText(std::string_view utf8);

}  // namespace engine
