/*
 * Turns the text of a downloaded XML document into a ConfigRead, which carries the values, a
 * verdict, an error and notes. Both entry points parse with loadDocument, find their root element,
 * then pull attributes through the small parsers at the top. For the common document CommonReader
 * walks the rows in a fixed order and stops at the first one that is missing or malformed; for the
 * category document one element is chosen and its links are picked out. Nothing here touches game
 * state, so the caller must check accepted before it uses config.
 */
#include "game/services/RemoteConfig.h"

#include "engine/net/HttpClient.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Narrows the view at both ends without copying, so the result still points into the caller's
// text. Blank text comes back empty.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The range is inclusive, and out keeps its old value on failure. With lo 0 and hi 3, " 2 " gives
// 2 while "4" and "+2" give false, because from_chars takes no plus sign.
bool parseInt(std::string_view text, int lo, int hi, int& out) {
    text = trim(text);
    if (text.empty()) return false;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check demands that the number use up the whole text: "12x" parses as 12 but stops
    // one character early and is refused. A number too large for int is reported through ec.
    if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi) return false;
    out = value;
    return true;
}

// Accepts fractions from 0 up to and including hi, and leaves out alone on failure. from_chars
// ignores the locale, so "2.5" is read and "2,5" is refused whatever the system language.
bool parseSeconds(std::string_view text, float hi, float& out) {
    text = trim(text);
    if (text.empty()) return false;
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan". The isfinite test is what stops "nan", since both
    // range comparisons are false for it.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0.0f || value > hi)
        return false;
    out = value;
    return true;
}

// The length counts bytes. An empty text passes, so a caller that needs content must test for it.
// The underscore is not in the set, and parseNotilo relies on that.
bool idChars(std::string_view s, std::size_t maxLength) {
    if (s.size() > maxLength) return false;
    for (char c : s) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
        if (!ok) return false;
    }
    return true;
}

// "appId_senderNumber": the push service's application ID and its sender project number.
bool parseNotilo(std::string_view text, std::string& appId, std::string& sender) {
    text = trim(text);
    // The split is at the first underscore. "ab-1_42" gives "ab-1" and "42"; "ab_4_2" is refused
    // because its second half still holds an underscore.
    const std::size_t bar = text.find('_');
    if (bar == std::string_view::npos) return false;
    const std::string_view a = text.substr(0, bar);
    const std::string_view b = text.substr(bar + 1);
    // Both halves are checked before either output is written, so a failure changes neither.
    if (a.empty() || !idChars(a, 64) || !idChars(b, 64)) return false;
    appId = std::string(a);
    sender = std::string(b);
    return true;
}

// Prepares a document value for a message. At most 60 bytes are kept, with "..." to show the cut,
// and control characters such as line breaks become "?", so that a value can't spread a log entry
// over several lines.
std::string quoted(std::string_view value) {
    std::string out(value.substr(0, 60));
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    }
    return "\"" + out + (value.size() > 60 ? "...\"" : "\"");
}

// Reads the document; an error text when it is not one we accept at all.
std::string loadDocument(std::string_view text, pugi::xml_document& doc) {
    // Doctype nodes are kept by the parse so that a document carrying a DTD (entity definitions,
    // external references) can be refused; pugixml never expands such entities anyway.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
    // The offset counts bytes from the start of the text, which helps to find the spot in the
    // downloaded document.
    if (!parsed) return std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset);
    // A doctype node sits beside the root element, so looking at the document's direct children is
    // enough.
    for (pugi::xml_node n : doc.children()) {
        if (n.type() == pugi::node_doctype) return "a DTD is not accepted";
    }
    return {};
}

// Two kinds of failure end the reading and must stay apart. A missing row returns false with
// m_error empty, and what was read so far is kept. A malformed row goes through refuse, which sets
// m_error, and the whole config is thrown away.
class CommonReader {
public:
    explicit CommonReader(pugi::xml_node root) : m_root(root) {}

    ConfigRead<CommonConfig> read() {
        CommonConfig& c = m_out.config;
        // The && chain stops at the first false, so the order of the rows matters. When ShareCoins
        // is missing, the two pop-up lists and RateCoins are kept, and the rows from ShareCoins on
        // stay unset even if the document has them. Moving a row changes what a shortened document
        // yields.
        const bool complete =
            list("PopUpLvls", "RateInLvls", 1, ConfigBounds::kMaxLevel, false, c.RatingPopInLevels) &&
            list("PopUpLvls", "ShareInLvls", 1, ConfigBounds::kMaxLevel, false, c.SharingPopInLevels) &&
            integer("Coins", "RateCoins", 0, ConfigBounds::kMaxCoins, c.RateCoins) &&
            integer("Coins", "ShareCoins", 0, ConfigBounds::kMaxCoins, c.ShareCoins) &&
            list("AdType", "RotationType", 0, ConfigBounds::kMaxNetworkCode, true, c.RotationAdsList) &&
            list("AdType", "RotationRewardType", 0, ConfigBounds::kMaxNetworkCode, true, c.RotationVideoAdsList) &&
            text("Desc", "RateDesc", c.RateDesc) && text("Desc", "ShareDesc", c.ShareDesc) &&
            seconds("Addelay", "lcaddelay", c.LcAdDelay) && seconds("Addelay", "lfaddelay", c.LfAdDelay) &&
            seconds("Addelay", "prelfdelay", c.PreLfAdDelay) && seconds("Addelay", "upldelay", c.LsAdDelay) &&
            integer("Addelay", "Addelay", 0, ConfigBounds::kMaxAdDelay, c.AdDelay) &&
            url("shareLink", "urlFB", c.ShareUrl) && pages();
        // These two rows are optional, but they are reached only when the whole chain succeeded.
        // notification can still refuse the document, so accepted has to be worked out after it.
        if (complete && m_error.empty()) {
            notification();
            moreGames();
        }
        m_out.accepted = m_error.empty();
        m_out.error = m_error;
        // Drops the values stored before the bad row turned up, so a refused result can't be
        // applied in part.
        if (!m_out.accepted) m_out.config = CommonConfig{};
        // Moves the result out of the member, so read is good for one call per reader.
        return std::move(m_out);
    }

private:
    // The attribute's text; false (ends the reading) when the element or attribute is missing.
    bool attribute(const char* element, const char* name, std::string_view& value) {
        const pugi::xml_node node = m_root.child(element);
        const pugi::xml_attribute attr = node ? node.attribute(name) : pugi::xml_attribute();
        // An attribute that is present but empty passes; whether empty is acceptable is left to
        // the calling method.
        if (!attr) {
            m_out.config.missing = std::string(element) + " " + name;
            // The note tells the two cases apart: "no Desc" when the element itself is absent, "no
            // Desc ShareDesc" when only the attribute is.
            m_out.notes.push_back("no " + std::string(element) + (node ? std::string(" ") + name : std::string()) +
                                  "; the rest keep their defaults");
            return false;
        }
        // The view points into the parsed document, so callers copy what they keep.
        value = attr.value();
        return true;
    }
    // Returns false so that a caller can record the error and end the chain in one statement.
    bool refuse(const char* element, const char* name, std::string_view value, const std::string& why) {
        m_error = std::string(element) + " " + name + "=" + quoted(value) + " " + why;
        return false;
    }
    // An empty attribute gives a list that is set but has no entries. That differs from an unset
    // field: when applied, it clears the manager's list. The required flag turns this case into a
    // refusal.
    bool list(const char* element, const char* name, int lo, int hi, bool required,
              std::optional<std::vector<int>>& out) {
        std::string_view value;
        if (!attribute(element, name, value)) return false;
        std::vector<int> parsed;
        if (!parseIntList(value, lo, hi, parsed))
            return refuse(element, name, value,
                          "is not a list of whole numbers " + std::to_string(lo) + " to " + std::to_string(hi) +
                              " joined by \"_\" (at most " + std::to_string(ConfigBounds::kMaxListLength) + ")");
        if (required && parsed.empty()) return refuse(element, name, value, "is empty");
        out = std::move(parsed);
        return true;
    }
    bool integer(const char* element, const char* name, int lo, int hi, std::optional<int>& out) {
        std::string_view value;
        if (!attribute(element, name, value)) return false;
        int parsed = 0;
        if (!parseInt(value, lo, hi, parsed))
            return refuse(element, name, value,
                          "is not a whole number " + std::to_string(lo) + " to " + std::to_string(hi));
        out = parsed;
        return true;
    }
    bool seconds(const char* element, const char* name, std::optional<float>& out) {
        std::string_view value;
        if (!attribute(element, name, value)) return false;
        float parsed = 0.0f;
        // The message spells out the 600 of kMaxDelay, so the two have to be changed together.
        if (!parseSeconds(value, ConfigBounds::kMaxDelay, parsed))
            return refuse(element, name, value, "is not a number of seconds 0 to 600");
        out = parsed;
        return true;
    }
    // The text is kept as it stands, without trimming, and may be empty.
    bool text(const char* element, const char* name, std::optional<std::string>& out) {
        std::string_view value;
        if (!attribute(element, name, value)) return false;
        if (value.size() > ConfigBounds::kMaxText)
            return refuse(element, name, value, "is longer than " + std::to_string(ConfigBounds::kMaxText) + " bytes");
        out = std::string(value);
        return true;
    }
    // A bad link does not refuse the document. It leaves a note and an unset field, and the method
    // returns true so that the chain goes on to pages.
    bool url(const char* element, const char* name, std::optional<std::string>& out) {
        std::string_view value;
        if (!attribute(element, name, value)) return false;
        value = trim(value);
        if (value.size() <= ConfigBounds::kMaxUrl && engine::isHttpUrl(value))
            out = std::string(value);
        else
            m_out.notes.push_back(std::string(element) + " " + name + "=" + quoted(value) +
                                  " is not an http(s) link; keeping the built-in one");
        return true;
    }
    bool pages() {
        std::string_view value;
        if (!attribute("AdIn", "pages", value)) return false;
        std::vector<int> parsed;
        // parseIntList accepts blank text, so the empty test is needed here. "0_3_5" gives three
        // values; seven values are refused although they would fit the general list limit.
        if (!parseIntList(value, 0, ConfigBounds::kMaxPageValue, parsed) || parsed.empty() ||
            parsed.size() > static_cast<std::size_t>(ConfigBounds::kMaxPages))
            return refuse("AdIn", "pages", value, "is not 1 to 6 whole numbers 0 to 99 joined by \"_\"");
        m_out.config.AdInPages = std::move(parsed);
        return true;
    }
    void notification() {
        // pugixml allows calls on a null node: without a Notification element this yields a null
        // attribute, and the method leaves quietly.
        const pugi::xml_attribute attr = m_root.child("Notification").attribute("notilo");
        if (!attr) return;
        std::string app, sender;
        if (!parseNotilo(attr.value(), app, sender)) {
            // The result of refuse is not needed here, because read looks at m_error afterwards.
            refuse("Notification", "notilo", attr.value(),
                   "is not an application ID and a sender number joined by \"_\"");
            return;
        }
        m_out.config.NotiloAppID = app;
        m_out.config.GoogleProjectID = sender;
    }
    void moreGames() {
        const pugi::xml_node node = m_root.child("moregames");
        if (!node) return;
        CommonConfig& c = m_out.config;
        // The slots are probed by number, so the order of the attributes doesn't matter and gaps
        // are closed: with only mgImgLink1 and mgImgLink4 present, the list has two entries.
        for (int i = 1; i <= ConfigBounds::kMoreGamesSlots; ++i) {
            const std::string name = "mgImgLink" + std::to_string(i);
            const pugi::xml_attribute attr = node.attribute(name.c_str());
            if (!attr) continue;
            const std::string_view link = trim(attr.value());
            if (link.size() > ConfigBounds::kMaxUrl || !engine::isHttpUrl(link)) {
                // The entry stays (its place pairs it with its link) but shows no picture.
                m_out.notes.push_back("moregames " + name + "=" + quoted(link) + " is not an http(s) link; no picture");
                c.MgImgLinkList.emplace_back();
            } else {
                c.MgImgLinkList.emplace_back(link);
            }
        }
        // The bound is the number of pictures collected, not the number of slots: after three
        // pictures, mgLinkto1 to mgLinkto3 are looked at.
        for (std::size_t i = 1; i <= c.MgImgLinkList.size(); ++i) {
            const std::string name = "mgLinkto" + std::to_string(i);
            const pugi::xml_attribute attr = node.attribute(name.c_str());
            if (!attr) continue;
            const std::string_view link = trim(attr.value());
            if (link.size() > ConfigBounds::kMaxUrl || !engine::isHttpUrl(link)) {
                m_out.notes.push_back("moregames " + name + "=" + quoted(link) +
                                      " is not an http(s) link; it opens nothing");
                // The empty entry holds the place, so that the links after it don't move up.
                c.MgLinkToList.emplace_back();
            } else {
                c.MgLinkToList.emplace_back(link);
            }
        }
    }

    // A handle into the caller's document, which must stay alive until read returns.
    pugi::xml_node m_root;
    ConfigRead<CommonConfig> m_out;
    std::string m_error;
};

}  // namespace

// On false, out may already hold the entries before the bad one, so the callers here parse into a
// local list first.
bool parseIntList(std::string_view text, int lo, int hi, std::vector<int>& out) {
    out.clear();
    text = trim(text);
    if (text.empty()) return true;
    while (true) {
        // Tested before each entry, so 32 entries pass and a 33rd fails without being parsed.
        if (out.size() >= static_cast<std::size_t>(ConfigBounds::kMaxListLength)) return false;
        const std::size_t bar = text.find('_');
        int value = 0;
        // When no underscore is left, bar is npos and substr takes the rest. An empty piece fails
        // in parseInt, so "3__7" and "3_" are both refused.
        if (!parseInt(text.substr(0, bar), lo, hi, value)) return false;
        out.push_back(value);
        if (bar == std::string_view::npos) return true;
        text.remove_prefix(bar + 1);
    }
}

ConfigRead<CommonConfig> readCommonDocument(std::string_view text) {
    pugi::xml_document doc;
    if (std::string error = loadDocument(text, doc); !error.empty()) {
        ConfigRead<CommonConfig> out;
        out.error = "not a configuration document: " + error;
        return out;
    }
    const pugi::xml_node root = doc.child("GameData");
    if (!root) {
        ConfigRead<CommonConfig> out;
        out.error = "no GameData root element";
        return out;
    }
    // doc outlives the reader, and the returned values are copies, so nothing points into doc
    // after the return.
    return CommonReader(root).read();
}

ConfigRead<CategoryConfig> readCategoryDocument(std::string_view text, std::string_view applicationId) {
    ConfigRead<CategoryConfig> out;
    pugi::xml_document doc;
    if (std::string error = loadDocument(text, doc); !error.empty()) {
        out.error = "not a configuration document: " + error;
        return out;
    }
    const pugi::xml_node root = doc.child("games");
    if (!root) {
        out.error = "no games root element";
        return out;
    }
    CategoryConfig& c = out.config;
    pugi::xml_node node;
    // The copy gives child the null-terminated name it needs. An empty ID goes straight to the
    // common element.
    if (!applicationId.empty()) node = root.child(std::string(applicationId).c_str());
    // Recorded before the fallback, since afterwards node no longer tells which element was found.
    c.foundOwnElement = static_cast<bool>(node);
    if (!node) node = root.child("common");
    if (!node) {
        out.error = "neither an element for this game nor a common element";
        return out;
    }
    // A notilo attribute on the common element is ignored. On the game's own element a malformed
    // one refuses the document, while a missing one leaves both fields unset.
    if (c.foundOwnElement) {
        if (const pugi::xml_attribute attr = node.attribute("notilo")) {
            std::string app, sender;
            if (!parseNotilo(attr.value(), app, sender)) {
                out.error =
                    "notilo=" + quoted(attr.value()) + " is not an application ID and a sender number joined by \"_\"";
                return out;
            }
            c.NotiloAppID = app;
            c.GoogleProjectID = sender;
        }
    }
    const auto link = [&](const char* name, std::string& field) {
        const std::string_view value = trim(node.attribute(name).value());
        // pugixml returns an empty text for a missing attribute, so absent and blank both leave
        // the field empty, without a note.
        if (value.empty()) return;
        if (value.size() <= ConfigBounds::kMaxUrl && engine::isHttpUrl(value))
            field = std::string(value);
        else
            out.notes.push_back(std::string(name) + "=" + quoted(value) + " is not an http(s) link; not used");
    };
    link("mimg", c.MenuAdImgLink);
    link("linkto", c.MenuAdLinkTo);
    link("MgLink", c.MgLink);
    link("exitLink", c.ExitLink);
    // Set last, so each early return above leaves a refusal with its error.
    out.accepted = true;
    return out;
}
