/*
 * Turns a textual address into one reflected member and reads, writes or calls it. A request goes
 * through access, which splits the address, builds a MemberVisitor holding the mode and the value,
 * and shows it to the type's statics and, if they lack the name, to one chosen live component. The
 * visitor acts on the declaration whose name matches and keeps the outcome as a CommandResult.
 * Operations are only stored during that visit, so finishCall has to follow it before the result
 * is read. A name that nothing matches leads to a second visit that gathers the declared names for
 * the error text.
 */
#include "engine/console/FieldAccess.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace engine {
namespace {

struct Address {
    std::string object;  // empty: any
    std::string type;
    int index = -1;  // -1: first
    std::string member;
};

// The last dot splits off the member and the last slash before it splits off the object, so object
// names may contain both: "A.b/Dino.speed" gives object "A.b", type "Dino", index -1 and member
// "speed". On failure the result is empty and error holds the reason.
std::optional<Address> parseAddress(const std::string& text, std::string& error) {
    const std::size_t dot = text.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size()) {
        error = fmt::format("\"{}\" is not Type.member, Type[N].member or Object/Type.member", text);
        return std::nullopt;
    }
    Address a;
    a.member = text.substr(dot + 1);
    std::string left = text.substr(0, dot);
    const std::size_t slash = left.rfind('/');
    if (slash != std::string::npos) {
        a.object = left.substr(0, slash);
        left = left.substr(slash + 1);
    }
    a.type = left;
    const std::size_t open = left.find('[');
    if (open != std::string::npos) {
        // Leaves out the bracket and the final character: for "Dino[12]" the length is 8 - 4 - 2 =
        // 2, giving "12". For "Dino[" the length wraps to a huge value and substr yields an empty
        // string, which is then refused.
        const std::string digits = left.substr(open + 1, left.size() - open - 2);
        // At most eight digits pass, so std::stoi cannot overflow an int, and a sign is refused
        // because it is not a digit.
        const bool allDigits = !digits.empty() && digits.size() < 9 &&
                               std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (left.back() != ']' || !allDigits) {
            error = fmt::format("bad instance index in \"{}\" (want Type[N])", text);
            return std::nullopt;
        }
        a.type = left.substr(0, open);
        a.index = std::stoi(digits);
    }
    // Catches "Player/.speed" and "[0].speed", which pass the dot check because some text stands
    // before the dot.
    if (a.type.empty()) {
        error = fmt::format("no type in \"{}\"", text);
        return std::nullopt;
    }
    return a;
}

// Has the bracketed, comma-separated form that Console::numbersIn can read, so a printed vector
// can be passed back to a set.
std::string formatVec(const glm::vec3& v) {
    return fmt::format("({}, {}, {})", Console::formatFloat(v.x), Console::formatFloat(v.y), Console::formatFloat(v.z));
}

// The limit is compared as double, before any narrowing: 1e39 is finite as a double but beyond the
// float range, where the conversion would be undefined.
constexpr float kFloatMax = std::numeric_limits<float>::max();

// A number that a float field can hold: not NaN, not infinite, not beyond the float range.
bool finiteFloat(double d) { return std::isfinite(d) && std::abs(d) <= kFloatMax; }

// Text from the user quoted in an error, cut short when it is long.
std::string clip(const std::string& text) {
    // A text of 41 characters already gets cut, to its first 40 followed by "... (41 characters)".
    constexpr std::size_t kShown = 40;
    if (text.size() <= kShown) return text;
    return text.substr(0, kShown) + fmt::format("... ({} characters)", text.size());
}

// The whole text must be consumed, so "5x" fails. Empty text needs its own test because strtod
// then stops at the terminator as if it had succeeded. "nan" and "inf" parse, so callers check the
// range themselves, and out is written even when the result is false.
bool parseNumber(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0';
}

enum class Mode { Get, Set, Call };

// Finds one member by name and reads, writes or calls it.
class MemberVisitor final : public FieldVisitor {
public:
    // One visitor serves one request, since a match is never reset. hasValue tells a missing
    // argument from an empty one and matters only to finishCall.
    MemberVisitor(Mode mode, std::string member, std::string value, bool hasValue)
        : m_mode(mode), m_member(std::move(member)), m_value(std::move(value)), m_hasValue(hasValue) {}
    using FieldVisitor::field;

    // Also true when the name matched but the request failed, so that access reports that specific
    // failure instead of an unknown member.
    bool found() const { return m_found; }
    CommandResult result() const { return m_result; }

    void field(const char* name, int& v) override {
        if (!match(name)) return;
        if (m_mode == Mode::Get) return output(std::to_string(v));
        double d = 0.0;
        constexpr double kMin = std::numeric_limits<int>::min();
        constexpr double kMax = std::numeric_limits<int>::max();
        // Parsing as double accepts "5.0" and "1e3" while trunc refuses "2.5". Every int is exact
        // in a double, so the limits are exact too. The range test is negated as a whole so that
        // NaN, for which each comparison is false, is refused before the cast.
        if (m_mode != Mode::Set || !parseNumber(m_value, d) || !(d >= kMin && d <= kMax) || d != std::trunc(d)) {
            return fail(fmt::format("{} is an integer from {} to {}; \"{}\" is not", name, kMin, kMax, clip(m_value)));
        }
        v = static_cast<int>(d);
        output(std::to_string(v));
    }
    void field(const char* name, float& v) override {
        if (!match(name)) return;
        if (m_mode == Mode::Get) return output(Console::formatFloat(v));
        double d = 0.0;
        if (m_mode != Mode::Set || !parseNumber(m_value, d) || !finiteFloat(d)) {
            return fail(
                fmt::format("{} is a finite number within +-{}; \"{}\" is not", name, kFloatMax, clip(m_value)));
        }
        v = static_cast<float>(d);
        // The reply comes from the stored float, not from the typed text, so it shows any
        // rounding: 16777217 is stored as 16777216.
        output(Console::formatFloat(v));
    }
    void field(const char* name, bool& v) override {
        if (!match(name)) return;
        if (m_mode == Mode::Get) return output(v ? "true" : "false");
        // Only these exact lower-case spellings count; for other text the field keeps its value.
        if (m_mode == Mode::Set && (m_value == "true" || m_value == "1")) {
            v = true;
        } else if (m_mode == Mode::Set && (m_value == "false" || m_value == "0")) {
            v = false;
        } else {
            return fail(fmt::format("{} is true or false; \"{}\" is neither", name, m_value));
        }
        output(v ? "true" : "false");
    }
    void field(const char* name, std::string& v) override {
        if (!match(name)) return;
        // Any text is accepted, the empty one included, and the reply is the field's content after
        // the write.
        if (m_mode == Mode::Set) v = m_value;
        if (m_mode == Mode::Call) return fail(fmt::format("{} is a field, not an operation", name));
        output(v);
    }
    void field(const char* name, glm::vec3& v) override {
        if (!match(name)) return;
        if (m_mode == Mode::Get) return output(formatVec(v));
        const std::vector<double> n = Console::numbersIn(m_value);
        if (m_mode != Mode::Set || n.size() != 3) return fail(fmt::format("{} takes three numbers \"x y z\"", name));
        // All three numbers are checked before the assignment, so one bad number leaves the whole
        // vector as it was.
        if (!finiteFloat(n[0]) || !finiteFloat(n[1]) || !finiteFloat(n[2])) {
            return fail(fmt::format("{} takes three finite numbers within +-{}; \"{}\" is not", name, kFloatMax,
                                    clip(m_value)));
        }
        v = glm::vec3(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]));
        output(formatVec(v));
    }
    void reference(const char* name, RefBase& ref) override {
        if (!match(name)) return;
        if (m_mode != Mode::Get) return fail(fmt::format("{} is a reference; it can only be read", name));
        Object* o = ref.object();
        // For a component, consoleValue gives "Object/Type".
        output(o ? o->consoleValue() : "null");
    }
    void referenceList(const char* name, std::size_t count, const std::function<RefBase&(std::size_t)>&) override {
        // The element accessor is not needed, because a list exposes only its length here.
        listLength(name, count);
    }
    void listLength(const char* name, std::size_t length) override {
        if (!match(name)) return;
        if (m_mode != Mode::Get) return fail(fmt::format("{} is a list; only its length can be read", name));
        output(std::to_string(length));
    }
    void operation(const char* name, std::function<void()> op) override {
        if (!matchOperation(name)) return;
        // Stored, not run: overloads of one name arrive as separate calls, and the choice between
        // them needs all of them.
        m_noArg = std::move(op);
    }
    void operation(const char* name, std::function<void(double)> op) override {
        if (!matchOperation(name)) return;
        m_numberArg = std::move(op);
    }
    void operation(const char* name, std::function<void(const std::string&)> op) override {
        if (!matchOperation(name)) return;
        m_stringArg = std::move(op);
    }

    // After the visit: runs the operation overload that fits the argument.
    void finishCall() {
        // When only a field matched, this leaves the error that match recorded in place.
        if (m_mode != Mode::Call || !m_operationFound) return;
        double number = 0.0;
        if (!m_hasValue && m_noArg) {
            // The number overload is tried before the string one. With both declared, "5" goes to
            // the number and "abc" or "inf" to the string; with the number alone, "inf" is an
            // error.
            m_noArg();
        } else if (m_hasValue && m_numberArg && parseNumber(m_value, number) && std::isfinite(number)) {
            m_numberArg(number);
        } else if (m_hasValue && m_stringArg) {
            m_stringArg(m_value);
        } else {
            return fail(fmt::format("{} takes {}", m_member,
                                    m_noArg       ? "no argument"
                                    : m_numberArg ? "a finite number"
                                                  : "a string"));
        }
        // A completed call reports success with empty output.
        m_result = CommandResult{};
    }

private:
    // The first field with the name wins. In Call mode the match records an error and returns
    // false, so the field is not touched; an operation of the same name declared later is still
    // accepted, and finishCall then replaces that error.
    bool match(const char* name) {
        if (m_found || m_member != name) return false;
        m_found = true;
        if (m_mode == Mode::Call) {
            fail(fmt::format("{} is a field, not an operation", name));
            return false;
        }
        return true;
    }
    // Unlike match, this keeps accepting after the first hit in Call mode, so that every overload
    // gets stored. In the other modes the error is set only if nothing matched earlier, which
    // keeps the result of a field with the same name.
    bool matchOperation(const char* name) {
        if (m_member != name) return false;
        if (m_mode != Mode::Call) {
            if (!m_found) fail(fmt::format("{} is an operation; use call", name));
            m_found = true;
            return false;
        }
        m_found = true;
        m_operationFound = true;
        return true;
    }
    void output(std::string text) { m_result = CommandResult::value(std::move(text)); }
    void fail(std::string why) { m_result = CommandResult::fail(std::move(why)); }

    Mode m_mode;
    std::string m_member;
    std::string m_value;
    bool m_hasValue;
    bool m_found = false;
    bool m_operationFound = false;
    CommandResult m_result;
    // One slot per signature; a later declaration with the same name and signature replaces the
    // earlier one.
    std::function<void()> m_noArg;
    std::function<void(double)> m_numberArg;
    std::function<void(const std::string&)> m_stringArg;
};

// The names a component (or a type's statics) declares, for "close names" in errors.
class NameCollector final : public NullFieldVisitor {
public:
    using FieldVisitor::field;
    // In order of declaration; an overloaded operation appears once per overload.
    std::vector<std::string> names;
    void field(const char* n, int&) override { names.emplace_back(n); }
    void field(const char* n, float&) override { names.emplace_back(n); }
    void field(const char* n, bool&) override { names.emplace_back(n); }
    void field(const char* n, std::string&) override { names.emplace_back(n); }
    void field(const char* n, glm::vec3&) override { names.emplace_back(n); }
    void reference(const char* n, RefBase&) override { names.emplace_back(n); }
    void referenceList(const char* n, std::size_t, const std::function<RefBase&(std::size_t)>&) override {
        names.emplace_back(n);
    }
    void listLength(const char* n, std::size_t) override { names.emplace_back(n); }
    void operation(const char* n, std::function<void()>) override { names.emplace_back(n); }
    void operation(const char* n, std::function<void(double)>) override { names.emplace_back(n); }
    void operation(const char* n, std::function<void(const std::string&)>) override { names.emplace_back(n); }
};

CommandResult unknownType(const std::string& type) {
    return CommandResult::fail(
        fmt::format("no component type \"{}\"{}", type, Console::closeNamesNote(type, TypeRegistry::typeNames())));
}

// A null target means that the type has no live instance to ask, so only static names can be
// suggested.
CommandResult unknownMember(const std::string& type, const std::string& member, Component* target) {
    NameCollector names;
    if (StaticsReflector statics = TypeRegistry::statics(type)) statics(names);
    if (target) target->reflect(names);
    return CommandResult::fail(
        fmt::format("{} has no member \"{}\"{}", type, member, Console::closeNamesNote(member, names.names)));
}

CommandResult access(Mode mode, const std::string& text, const std::string& value, bool hasValue) {
    std::string error;
    const std::optional<Address> a = parseAddress(text, error);
    if (!a) return CommandResult::fail(error);

    MemberVisitor visitor(mode, a->member, value, hasValue);
    // A static member is reached through the type whatever the instance part says.
    if (StaticsReflector statics = TypeRegistry::statics(a->type)) {
        statics(visitor);
        // A visit without a match leaves the visitor unchanged, which is why the same one can go
        // on to the instance below.
        if (visitor.found()) {
            visitor.finishCall();
            return visitor.result();
        }
    }
    Component* target = nullptr;
    const std::vector<Component*> all = FieldAccess::instancesOf(a->type);
    // A registered type without instances passes this test and gets a more precise error further
    // down.
    if (all.empty() && !TypeRegistry::isKnownType(a->type)) return unknownType(a->type);
    if (!a->object.empty()) {
        // An active object of that name wins over an inactive one.
        for (Component* c : all) {
            if (c->gameObject().name() != a->object) continue;
            // The first match in scene order is kept unless it is inactive and a later one is
            // active. With two active objects of the same name the first stays.
            if (!target || (!target->gameObject().activeInHierarchy() && c->gameObject().activeInHierarchy()))
                target = c;
        }
        if (!target) return CommandResult::fail(fmt::format("no {} on an object named \"{}\"", a->type, a->object));
    } else if (a->index >= 0) {
        // Indices are 0-based, so with two live instances [2] is already out of range.
        if (static_cast<std::size_t>(a->index) >= all.size()) {
            return CommandResult::fail(fmt::format("{}[{}]: only {} live", a->type, a->index, all.size()));
        }
        target = all[static_cast<std::size_t>(a->index)];
    } else {
        if (all.empty()) {
            // Statics alone (no instance needed) that lack the member.
            if (TypeRegistry::statics(a->type)) return unknownMember(a->type, a->member, nullptr);
            return CommandResult::fail(fmt::format("no live {}", a->type));
        }
        target = all.front();
    }
    target->reflect(visitor);
    if (!visitor.found()) return unknownMember(a->type, a->member, target);
    visitor.finishCall();
    return visitor.result();
}

}  // namespace

// Inactive and disabled components are included; only those awaiting destruction are left out. The
// type name must be equal, so a derived type does not count under its base's name. The order
// defines what Type[N] means, and an index can shift as components come and go.
std::vector<Component*> FieldAccess::instancesOf(const std::string& typeName) {
    std::vector<Component*> out;
    SceneManager& scenes = Engine::get().scenes();
    for (Scene* scene : {&scenes.activeScene(), &scenes.persistentScene()}) {
        for (Component* c : scene->components()) {
            if (!c->isDestroyPending() && c->typeName() == typeName) out.push_back(c);
        }
    }
    return out;
}

CommandResult FieldAccess::count(const std::string& typeName) {
    const std::size_t n = instancesOf(typeName).size();
    if (n == 0 && !TypeRegistry::isKnownType(typeName)) return unknownType(typeName);
    return CommandResult::value(std::to_string(n));
}

// Get reads neither the value nor the flag, so both are placeholders here.
CommandResult FieldAccess::get(const std::string& address) { return access(Mode::Get, address, "", false); }

CommandResult FieldAccess::set(const std::string& address, const std::string& value) {
    return access(Mode::Set, address, value, true);
}

// An empty argument with hasArgument true can still reach a string overload, while hasArgument
// false can only run the overload without a parameter.
CommandResult FieldAccess::call(const std::string& address, const std::string& argument, bool hasArgument) {
    return access(Mode::Call, address, argument, hasArgument);
}

}  // namespace engine
