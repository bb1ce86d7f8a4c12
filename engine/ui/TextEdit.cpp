/*
 * Keeps a line of text as code points plus a caret index, so every move or deletion steps over a
 * whole code point and UTF-8 exists only at the edges. Text enters through decode and insert,
 * which apply the filter and the length limit in one place; setText and setFilter reuse that path.
 * Each operation leaves the caret between 0 and the length, which the erase and substr calls rely
 * on.
 */
#include "engine/ui/TextEdit.h"

#include <algorithm>

namespace engine {

// The buffer never calls this itself: control characters pass decode and insert unless the owner
// sets it as the filter.
bool TextEditBuffer::printable(char32_t c) {
    if (c < 0x20 || c == 0x7F) return false;
    if (c >= 0x80 && c <= 0x9F) return false;
    if (c == 0x2028 || c == 0x2029) return false;
    if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) return false;
    if (c == 0xFFFE || c == 0xFFFF) return false;
    return true;
}

std::u32string TextEditBuffer::decode(std::string_view s) {
    std::u32string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        std::size_t need = 0;
        char32_t c = 0;
        // Smallest value that needs this many bytes. C0 80 decodes to 0, below 0x80, and is
        // dropped as overlong.
        char32_t min = 0;
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        } else if ((b0 & 0xE0) == 0xC0) {
            need = 1, c = b0 & 0x1F, min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            need = 2, c = b0 & 0x0F, min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            need = 3, c = b0 & 0x07, min = 0x10000;
        } else {
            ++i;  // a stray continuation byte or an invalid lead byte
            continue;
        }
        std::size_t k = 1;
        // Stops at the end of the input or at a byte that continues nothing. E2 82 41 stops with k
        // = 2, so two bytes are skipped and 41 is read next as "A".
        for (; k <= need && i + k < s.size(); ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) break;
            c = (c << 6) | (b & 0x3F);
        }
        if (k <= need) {  // cut short: drop the lead and what followed it, resync on the next lead
            i += k;
            continue;
        }
        i += need + 1;
        // The index has already moved past the sequence, so a refused value such as ED A0 80
        // (U+D800) disappears whole.
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) continue;
        out.push_back(c);
    }
    return out;
}

// Does not check its input: surrogates or values past U+10FFFF would come out as malformed bytes,
// so they must be kept out beforehand, as decode does. U+20AC takes the three-byte branch and
// gives E2 82 AC.
std::string TextEditBuffer::encode(std::u32string_view chars) {
    std::string out;
    for (char32_t c : chars) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void TextEditBuffer::setMaxLength(std::size_t n) {
    m_maxLength = n;
    // Cuts from the end wherever the caret is, which is why the caret is clamped afterwards.
    if (n > 0 && m_chars.size() > n) m_chars.resize(n);
    m_caret = std::min(m_caret, m_chars.size());
}

// Refilters by inserting the old text again, so the caret ends up after the last code point.
void TextEditBuffer::setFilter(Filter filter) {
    m_filter = std::move(filter);
    const std::string kept = text();
    setText(kept);
}

void TextEditBuffer::setText(std::string_view utf8) {
    m_chars.clear();
    m_caret = 0;
    insert(utf8);
}

std::size_t TextEditBuffer::insert(std::string_view utf8) {
    std::size_t added = 0;
    for (char32_t c : decode(utf8)) {
        // A full buffer ends the insertion, while a refused code point is only skipped. With a
        // limit of 3, "ab" in the buffer and a letters-only filter, inserting "1cd" skips 1, adds
        // c, stops and returns 1.
        if (m_maxLength > 0 && m_chars.size() >= m_maxLength) break;
        if (!accepts(c)) continue;
        m_chars.insert(m_chars.begin() + static_cast<std::ptrdiff_t>(m_caret), c);
        ++m_caret;
        ++added;
    }
    return added;
}

bool TextEditBuffer::backspace() {
    if (m_caret == 0) return false;
    --m_caret;
    m_chars.erase(m_caret, 1);
    return true;
}

bool TextEditBuffer::deleteForward() {
    if (m_caret >= m_chars.size()) return false;
    m_chars.erase(m_caret, 1);
    return true;
}

bool TextEditBuffer::left() {
    if (m_caret == 0) return false;
    --m_caret;
    return true;
}

bool TextEditBuffer::right() {
    if (m_caret >= m_chars.size()) return false;
    ++m_caret;
    return true;
}

bool TextEditBuffer::home() {
    const bool moved = m_caret != 0;
    m_caret = 0;
    return moved;
}

bool TextEditBuffer::end() {
    const bool moved = m_caret != m_chars.size();
    m_caret = m_chars.size();
    return moved;
}

std::string TextEditBuffer::text() const { return encode(m_chars); }

// Byte for byte a prefix of text(), since each code point is encoded on its own;
// TextField::shownText splits the text by its size.
std::string TextEditBuffer::textBeforeCaret() const { return encode(std::u32string_view(m_chars).substr(0, m_caret)); }

namespace {
bool isSpace(char32_t c) {
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}
}  // namespace

// Malformed bytes inside the text vanish too, because it passes through decode. Text made only of
// spaces meets at b == e and gives an empty string.
std::string trimText(std::string_view utf8) {
    const std::u32string chars = TextEditBuffer::decode(utf8);
    std::size_t b = 0, e = chars.size();
    while (b < e && isSpace(chars[b])) ++b;
    while (e > b && isSpace(chars[e - 1])) --e;
    return TextEditBuffer::encode(std::u32string_view(chars).substr(b, e - b));
}

}  // namespace engine
