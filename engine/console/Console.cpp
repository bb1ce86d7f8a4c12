/*
 * Text commands are split into words, looked up in a table and run against the live engine, either
 * one line at a time or as a script that stops at its first failure. A handler returns a result
 * that is ok or failed plus its text, and the script runner decides whether that text is printed.
 * Commands flagged as queries can also be checked by expect, which calls their handlers directly
 * and compares the text exactly or number by number. Commands that let game time pass go through
 * one frame-running method, so a host can substitute its own loop. The shared console fills its
 * table while it is being constructed, so the built-ins are there from the first call.
 */
#include "engine/console/Console.h"

#include "engine/console/FieldAccess.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/Store.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace engine {

Console& Console::get() {
    static Console console;
    return console;
}

// Registration only stores the handlers. Several of them call Console::get() when they run, which
// is fine once construction has finished; calling it from here would re-enter the initialisation
// of the static in get().
Console::Console() { registerBuiltins(); }

// Registering a name again replaces the earlier command, usage text and query flag included.
void Console::registerCommand(const std::string& name, const std::string& usage, Handler handler, bool isQuery) {
    m_commands[name] = Command{usage, std::move(handler), isQuery};
}

bool Console::hasCommand(const std::string& name) const { return m_commands.count(name) != 0; }

// An unknown name answers false. The lookup uses find because operator[] would insert an empty
// command under that name.
bool Console::isQuery(const std::string& name) const {
    auto it = m_commands.find(name);
    return it != m_commands.end() && it->second.isQuery;
}

// Ranks candidates by edit distance, ignoring case, and returns at most five, nearest first. An
// exact match is left out, but a name that differs only in case has distance 0 and comes first.
std::vector<std::string> Console::closeNames(const std::string& name, const std::vector<std::string>& candidates) {
    auto lower = [](std::string t) {
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    const std::string want = lower(name);
    // Levenshtein distance kept in a single row: before pass i, row[j] is the cost of turning the
    // first i - 1 characters of a into the first j of b. Row 0 is j, the cost of inserting j
    // characters.
    auto distance = [](const std::string& a, const std::string& b) {
        std::vector<std::size_t> row(b.size() + 1);
        for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
        for (std::size_t i = 1; i <= a.size(); ++i) {
            std::size_t diagonal = row[0];
            row[0] = i;
            for (std::size_t j = 1; j <= b.size(); ++j) {
                // The old row[j] must be saved before it is overwritten, because the next column
                // needs it as its diagonal. The three choices below are delete, insert, and
                // replace, the last being free when the characters match.
                const std::size_t up = row[j];
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
                diagonal = up;
            }
        }
        return row[b.size()];
    };
    // Short names still allow two edits, so "frmaes" finds "frames" (two replacements). From nine
    // characters on the allowance grows, for example to 4 for a name of 12.
    const std::size_t limit = std::max<std::size_t>(2, want.size() / 3);
    std::vector<std::pair<std::size_t, std::string>> close;
    for (const std::string& c : candidates) {
        const std::string have = lower(c);
        std::size_t d = distance(want, have);
        // A piece of a longer name counts as close even when the distance is large: "stats" is 5
        // edits from "framestats", over the limit of 2, so it is given distance 2 and ranks behind
        // or level with real near misses. Under three characters this is not done, as such pieces
        // occur in too many names.
        if (d > limit && want.size() >= 3 && have.find(want) != std::string::npos) d = limit;
        if (d <= limit && c != name) close.emplace_back(d, c);
    }
    // The stable sort keeps candidates with equal distance in the order they were passed in.
    std::stable_sort(close.begin(), close.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (std::size_t i = 0; i < close.size() && out.size() < 5; ++i) out.push_back(close[i].second);
    return out;
}

// Returns an empty string when nothing is close, so callers can append the result to a message
// without a check.
std::string Console::closeNamesNote(const std::string& name, const std::vector<std::string>& candidates) {
    const std::vector<std::string> close = closeNames(name, candidates);
    if (close.empty()) return {};
    std::string note = " (close: ";
    for (std::size_t i = 0; i < close.size(); ++i) note += (i ? ", " : "") + close[i];
    return note + ")";
}

std::vector<std::string> Console::commandNames() const {
    std::vector<std::string> names;
    for (const auto& [name, cmd] : m_commands) names.push_back(name);
    return names;
}

void Console::print(const std::string& text) {
    if (m_output) {
        m_output(text);
    } else {
        // The newline is added only here; an installed output receives the text exactly as given.
        // Flushing each time keeps the text from sitting in the buffer while later frames run.
        std::fputs((text + "\n").c_str(), stdout);
        std::fflush(stdout);
    }
}

void Console::runFrames(int frames) {
    if (!m_frameRunner) {
        // Without an installed runner the engine is stepped directly with a fixed 1/60 s, so the
        // same count covers the same simulated real time however fast the machine is.
        for (int i = 0; i < frames; ++i) Engine::get().runFrame(1.0f / 60.0f);
        return;
    }
    m_frameRunner(frames);
}

// The float is passed to fmt as a float, giving the shortest text that reads back to the same
// value: 0.1f prints as "0.1". Widening it to double first would print the extra digits, and exact
// comparisons with expect would then need them too.
std::string Console::formatFloat(float value) { return fmt::format("{}", value); }

// Collects the numbers in a text and ignores everything between them, so "(1, 2.5, -3)" gives 1,
// 2.5 and -3. A sign directly before a digit belongs to the number: "3-4" gives 3 and -4.
std::vector<double> Console::numbersIn(const std::string& text) {
    std::vector<double> out;
    const char* p = text.c_str();
    while (*p) {
        // A number must start with a digit, optionally after a sign, a point or both. This keeps
        // strtod from reading words such as "inf" or "nan" as numbers. The look-ahead stays inside
        // the string, since p[2] is read only when p[1] is a point.
        const bool starts = std::isdigit(static_cast<unsigned char>(*p)) ||
                            ((*p == '-' || *p == '+' || *p == '.') && std::isdigit(static_cast<unsigned char>(p[1]))) ||
                            ((*p == '-' || *p == '+') && p[1] == '.' && std::isdigit(static_cast<unsigned char>(p[2])));
        if (!starts) {
            ++p;
            continue;
        }
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        // If strtod takes nothing, one character is skipped so that the loop still moves forward.
        if (end == p) {
            ++p;
            continue;
        }
        out.push_back(v);
        p = end;
    }
    return out;
}

// Splits at white space. A quote opens a quoted word only at the start of a word; inside a plain
// word it is an ordinary character, so a"b c" gives a"b and c". An empty pair of quotes yields an
// empty word, which is how a command receives an empty argument. On a missing closing quote, ok
// becomes false but the words are still returned.
std::vector<std::string> Console::tokenize(const std::string& line, bool* ok) {
    std::vector<std::string> words;
    if (ok) *ok = true;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char ch = line[i++];
                if (ch == '"') {
                    closed = true;
                    break;
                }
                // A backslash that is the last character of the line has nothing to escape and is
                // kept as it stands.
                if (ch != '\\' || i >= line.size()) {
                    word += ch;
                    continue;
                }
                const char e = line[i++];
                switch (e) {
                    case 'n':
                        word += '\n';
                        break;
                    case 't':
                        word += '\t';
                        break;
                    case 'r':
                        word += '\r';
                        break;
                    case '0':
                        word += '\0';
                        break;
                    case '\\':
                        word += '\\';
                        break;
                    case '"':
                        word += '"';
                        break;
                    // Takes up to two hex digits: \x41 gives 4 * 16 + 1 = 65, the letter A. With
                    // no hex digit after the x, the result is a zero byte.
                    case 'x': {
                        int value = 0;
                        int digits = 0;
                        while (digits < 2 && i < line.size() && std::isxdigit(static_cast<unsigned char>(line[i]))) {
                            value = value * 16 + std::stoi(std::string(1, line[i]), nullptr, 16);
                            ++i;
                            ++digits;
                        }
                        word += static_cast<char>(value);
                        break;
                    }
                    // An unknown escape keeps its backslash, so \q stays as two characters.
                    default:
                        word += '\\';
                        word += e;
                        break;
                }
            }
            if (!closed && ok) *ok = false;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

namespace {

// Joins words from `from` up to but not including `to`, with single spaces. Runs of spaces between
// words are therefore lost unless they were inside quotes; an empty range gives an empty string.
std::string joinWords(const std::vector<std::string>& words, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from) out += ' ';
        out += words[i];
    }
    return out;
}

// Escapes line breaks and quotes so that a multi-line answer stays on one line of the failure
// message, and the outer quotes make leading or trailing spaces visible.
std::string quoteForMessage(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '"') {
            out += "\\\"";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Limits of what one command may ask for, so a typo cannot hang the game or fill its memory.
constexpr double kMaxTimeScale = 100.0;            // game seconds per real second
constexpr long long kMaxFrames = 10'000'000;       // frames one command may run: 46 hours at 60 fps
constexpr double kMaxWaitSeconds = 160'000.0;      // seconds one wait may run: just under kMaxFrames
constexpr std::size_t kMaxScriptBytes = 8u << 20;  // bytes of one script file
constexpr std::size_t kMaxLineBytes = 64u << 10;   // bytes of one line

// Text from the user quoted in an error, cut short when it is long.
std::string clip(const std::string& text, std::size_t shown = 40) {
    // Text of exactly `shown` bytes is returned whole; one of 41 with the default limit becomes
    // its first 40 followed by "... (41 characters)".
    if (text.size() <= shown) return text;
    return text.substr(0, shown) + fmt::format("... ({} characters)", text.size());
}

// The whole string must be a decimal number. A value too large for long long is clamped by strtoll
// and still returns true, so callers must check the range: twenty nines become the largest long
// long, which their limits reject. `out` is written even when the result is false.
bool parseInt(const std::string& s, long long& out) {
    char* end = nullptr;
    out = std::strtoll(s.c_str(), &end, 10);
    return !s.empty() && end && *end == '\0';
}

// Accepts whatever strtod does, including "inf" and "nan", so callers that need a real number must
// also test std::isfinite.
bool parseDouble(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0';
}

std::string formatVec(const glm::vec3& v) {
    return fmt::format("({}, {}, {})", Console::formatFloat(v.x), Console::formatFloat(v.y), Console::formatFloat(v.z));
}

// The object named `name`, or the object of the first live component of that type.
GameObject* objectByNameOrType(const std::string& name) {
    // An object name wins over a component type of the same name.
    if (GameObject* o = GameObject::findAny(name)) return o;
    const auto found = FieldAccess::instancesOf(name);
    return found.empty() ? nullptr : &found.front()->gameObject();
}

}  // namespace

CommandResult Console::execute(const std::string& rawLine) {
    // Checked before the line is copied or split, so an oversized line costs nothing more than
    // this message.
    if (rawLine.size() > kMaxLineBytes) {
        return CommandResult::fail(
            fmt::format("line of {} characters; at most {} are read", rawLine.size(), kMaxLineBytes));
    }
    std::string line = rawLine;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    bool ok = true;
    std::vector<std::string> words = tokenize(line, &ok);
    // Blank lines and # comments succeed with no output. This comes before the quote check, so a
    // comment may contain an unbalanced quote. Reading words[0][0] is valid even for an empty
    // word, where it is the terminating zero.
    if (words.empty() || words[0][0] == '#') return {};
    if (!ok) return CommandResult::fail("unterminated quote");
    auto it = m_commands.find(words[0]);
    if (it == m_commands.end()) {
        return CommandResult::fail(
            fmt::format("unknown command \"{}\"{}", words[0], closeNamesNote(words[0], commandNames())));
    }
    const std::vector<std::string> args(words.begin() + 1, words.end());
    // expect needs the command table to find its query, so it is sent to runExpect here and its
    // registered handler is bypassed.
    if (words[0] == "expect") return runExpect(args);
    return it->second.handler(args);
}

// Everything before the first == or ~ is the query and everything after it is the expected value.
// In "expect pos Player ~ (1, 2, 3) 0.01" the query is "pos Player", the value is "(1, 2, 3)" and
// the tolerance is the last word, 0.01.
CommandResult Console::runExpect(const std::vector<std::string>& args) {
    std::size_t op = 0;
    while (op < args.size() && args[op] != "==" && args[op] != "~") ++op;
    if (op == 0 || op >= args.size())
        return CommandResult::fail("usage: expect QUERY == VALUE | expect QUERY ~ VALUE TOLERANCE");
    const std::vector<std::string> query(args.begin(), args.begin() + static_cast<long>(op));
    auto cmd = m_commands.find(query[0]);
    // Only query commands are accepted. expect itself is not registered as one, so it cannot be
    // nested.
    if (cmd == m_commands.end() || !cmd->second.isQuery) {
        return CommandResult::fail(fmt::format("\"{}\" is not a query that expect can compare", query[0]));
    }
    // The handler gets the words already split, not a rebuilt line, so a quoted argument with
    // spaces stays one argument. A query that fails makes the expectation fail, whatever value was
    // asked for.
    const CommandResult got = cmd->second.handler(std::vector<std::string>(query.begin() + 1, query.end()));
    if (!got.ok) return CommandResult::fail(fmt::format("{}: {}", joinWords(query, 0, query.size()), got.output));
    const std::string queryText = joinWords(query, 0, query.size());
    if (args[op] == "==") {
        // With nothing after ==, `want` is empty, which checks for an empty answer. The comparison
        // is on text, so 1 and 1.0 differ here; ~ compares them as numbers.
        const std::string want = joinWords(args, op + 1, args.size());
        if (got.output == want) return CommandResult::value(got.output);
        return CommandResult::fail(
            fmt::format("{}: expected {}, got {}", queryText, quoteForMessage(want), quoteForMessage(got.output)));
    }
    // Needs at least two words after the operator: in "expect timescale ~ 1 0.1" op is 1 and there
    // are 4 words, just enough.
    if (args.size() < op + 3) return CommandResult::fail("usage: expect QUERY ~ VALUE TOLERANCE");
    double tolerance = 0.0;
    if (!parseDouble(args.back(), tolerance))
        return CommandResult::fail(fmt::format("bad tolerance \"{}\"", args.back()));
    const std::string want = joinWords(args, op + 1, args.size() - 1);
    const std::vector<double> a = numbersIn(got.output);
    const std::vector<double> b = numbersIn(want);
    // Both sides must hold the same count of numbers, and at least one, so an answer without
    // numbers never matches. The surrounding text is ignored: "(1, 2, 3)" matches "1 2 3.005"
    // within 0.01. The count check also keeps the index into b in range below.
    bool same = !a.empty() && a.size() == b.size();
    for (std::size_t i = 0; same && i < a.size(); ++i) same = std::abs(a[i] - b[i]) <= tolerance;
    if (same) return CommandResult::value(got.output);
    return CommandResult::fail(
        fmt::format("{}: expected {} within {}, got {}", queryText, want, args.back(), got.output));
}

// Returns 0 when every line succeeded, otherwise the number of the failing line counted from 1,
// blank and comment lines included. Lines after the failure are not run.
int Console::runScript(const std::string& text, std::string* failure) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const CommandResult r = execute(line);
        if (!r.ok) {
            if (failure) *failure = fmt::format("line {}: {} ({})", number, r.output, clip(line, 120));
            return number;
        }
        // What a command answers is shown, except the quiet checks of expect; a query's empty
        // answer is an empty line, so the lines after it keep their place.
        const std::vector<std::string> words = tokenize(line);
        if (!words.empty() && words[0] != "expect" && (!r.output.empty() || isQuery(words[0]))) print(r.output);
    }
    return 0;
}

bool Console::runScriptFile(const std::string& path, std::string* failure) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (failure) *failure = fmt::format("cannot read script \"{}\"", path);
        return false;
    }
    // Read in pieces up to one byte past the limit: an endless file (a device, a pipe) stops
    // there, and a short script costs no more memory than its own size.
    std::string text;
    std::array<char, 64 * 1024> piece{};
    while (in && text.size() <= kMaxScriptBytes) {
        // The last read is trimmed so the text never exceeds the limit by more than one byte. A
        // file of exactly 8 MiB fills 128 pieces, then a request for one more byte finds the end
        // and the file is accepted; a file one byte longer gets that byte and is refused.
        const std::size_t want = std::min(piece.size(), kMaxScriptBytes + 1 - text.size());
        in.read(piece.data(), static_cast<std::streamsize>(want));
        // The final read is usually short and sets the stream's fail state, but gcount still tells
        // how many bytes arrived, so they are appended before the loop condition ends the loop.
        text.append(piece.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (text.size() > kMaxScriptBytes) {
        if (failure) *failure = fmt::format("script \"{}\" is larger than {} MiB", path, kMaxScriptBytes >> 20);
        return false;
    }
    return runScript(text, failure) == 0;
}

void Console::registerBuiltins() {
    // Prints the list itself and returns no output, so a script does not show it twice.
    registerCommand("help", "help", [this](const std::vector<std::string>&) {
        std::string out;
        for (const auto& [name, cmd] : m_commands) out += cmd.usage + "\n";
        print(out);
        return CommandResult{};
    });
    registerCommand(
        "echo", "echo TEXT...",
        [](const std::vector<std::string>& a) { return CommandResult::value(joinWords(a, 0, a.size())); }, true);
    registerCommand("load", "load SCENE", [](const std::vector<std::string>& a) {
        if (a.size() != 1) return CommandResult::fail("usage: load SCENE");
        long long index = 0;
        SceneManager& scenes = Engine::get().scenes();
        // A number is taken as an index only if no scene has that text as its name, so a scene
        // called "3" stays reachable by name. The range is tested before the cast to int.
        const bool byIndex = parseInt(a[0], index) && !scenes.hasScene(a[0]);
        const bool ok = byIndex ? index >= 0 && index <= INT32_MAX && scenes.loadScene(static_cast<int>(index))
                                : scenes.loadScene(a[0]);
        if (!ok) return CommandResult::fail(fmt::format("no scene \"{}\"", clip(a[0])));
        Console::get().runFrames(1);  // the load happens at the end of this frame
        return CommandResult{};
    });
    registerCommand("frames", "frames N  (0 to 10000000)", [](const std::vector<std::string>& a) {
        if (a.size() != 1) return CommandResult::fail("usage: frames N");
        long long n = 0;
        if (!parseInt(a[0], n) || n < 0 || n > kMaxFrames) {
            return CommandResult::fail(
                fmt::format("frames takes a whole number from 0 to {}; \"{}\" is not", kMaxFrames, clip(a[0])));
        }
        Console::get().runFrames(static_cast<int>(n));
        return CommandResult{};
    });
    registerCommand(
        "wait", "wait SECONDS  (frames of 1/60 s real time, 0 to 160000 s)", [](const std::vector<std::string>& a) {
            if (a.size() != 1) return CommandResult::fail("usage: wait SECONDS");
            double s = 0.0;
            // The finite test is needed because NaN is neither below 0 nor above the limit and
            // would pass both comparisons.
            if (!parseDouble(a[0], s) || !std::isfinite(s) || s < 0.0 || s > kMaxWaitSeconds) {
                return CommandResult::fail(
                    fmt::format("wait takes seconds from 0 to {}; \"{}\" is not", kMaxWaitSeconds, clip(a[0])));
            }
            // Rounds to the nearest frame: 2.5 s is 150 frames, 0.01 s is 1 and 0.008 s is 0. The
            // longest wait gives 9,600,000 frames, inside kMaxFrames and the range of int.
            Console::get().runFrames(static_cast<int>(std::lround(s * 60.0)));
            return CommandResult{};
        });
    registerCommand(
        "scene", "scene",
        [](const std::vector<std::string>&) {
            return CommandResult::value(Engine::get().scenes().activeScene().name());
        },
        true);
    registerCommand(
        "framestats",
        "framestats [reset | last | from SCENE | until SCENE [N] | slow MS]  (real time per frame and per system since "
        "the reset)",
        [](const std::vector<std::string>& a) {
            FrameStats& stats = Engine::get().frameStats();
            const std::vector<FrameRecord> frames = stats.frames();
            if (a.empty()) return CommandResult::value(FrameStats::summarize(frames).text());
            if (a.size() == 1 && a[0] == "reset") {
                stats.reset();
                return CommandResult{};
            }
            if (a.size() == 1 && a[0] == "last") {
                if (frames.empty()) return CommandResult::fail("framestats: no frame since the reset");
                // The empty check above must come first, since size() - 1 would wrap round to a
                // huge index.
                return CommandResult::value(FrameStats::summarize(frames, frames.size() - 1).text());
            }
            double over = 0.0;
            // A value that is not a finite number does not match here and ends at the usage
            // message below, as a bad N for until does.
            if (a.size() == 2 && a[0] == "slow" && parseDouble(a[1], over) && std::isfinite(over)) {
                // Each frame over `over` ms: its frame number, scene, length and the costliest systems.
                std::string out;
                for (const FrameRecord& f : frames) {
                    if (f.totalMs <= over) continue;
                    std::array<std::size_t, kFrameSectionCount> order{};
                    // Sorts section indices, not the times, so the names can still be looked up:
                    // times 2, 9, 4, 1 give the order 1, 2, 0, 3.
                    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
                    std::sort(order.begin(), order.end(),
                              [&f](std::size_t x, std::size_t y) { return f.ms[x] > f.ms[y]; });
                    out += fmt::format("{}frame {} {} {:.1f} ms:", out.empty() ? "" : "\n", f.frame, f.sceneName,
                                       f.totalMs);
                    // Relies on there being at least three frame sections.
                    for (std::size_t k = 0; k < 3; ++k)
                        out += fmt::format(" {} {:.1f}", kFrameSectionNames[order[k]], f.ms[order[k]]);
                }
                return CommandResult::value(out);
            }
            if (a.size() == 2 && a[0] == "from") {
                // The frames from the first one spent in SCENE to the last (e.g. everything after PLAY).
                for (std::size_t i = 0; i < frames.size(); ++i) {
                    if (frames[i].sceneName == a[1])
                        return CommandResult::value(FrameStats::summarize(frames, i).text());
                }
                return CommandResult::fail(fmt::format("framestats: no frame in scene \"{}\" since the reset", a[1]));
            }
            long long n = 1;
            // n keeps its default of 1 when N is left out.
            if ((a.size() == 2 || a.size() == 3) && a[0] == "until" &&
                (a.size() == 2 || (parseInt(a[2], n) && n >= 1 && n <= INT32_MAX))) {
                const double seconds = stats.secondsUntilScene(a[1], static_cast<int>(n));
                // A negative time means the scene was not reached.
                if (seconds < 0.0)
                    return CommandResult::fail(fmt::format("framestats: scene \"{}\" not reached", a[1]));
                return CommandResult::value(formatFloat(seconds));
            }
            return CommandResult::fail("usage: framestats [reset | last | from SCENE | until SCENE [N] | slow MS]");
        },
        true);
    registerCommand(
        "timescale", "timescale [VALUE]  (0 to 100)",
        [](const std::vector<std::string>& a) {
            if (a.size() > 1) return CommandResult::fail("usage: timescale [VALUE]");
            if (a.size() == 1) {
                double v = 0.0;
                if (!parseDouble(a[0], v) || !std::isfinite(v) || v < 0.0 || v > kMaxTimeScale) {
                    return CommandResult::fail(
                        fmt::format("timescale takes a number from 0 to {}; \"{}\" is not", kMaxTimeScale, clip(a[0])));
                }
                Time::setTimeScale(static_cast<float>(v));
            }
            // Both forms answer with the scale read back from Time, so setting it also shows the
            // value now in force.
            return CommandResult::value(formatFloat(Time::timeScale()));
        },
        true);
    registerCommand(
        "pref", "pref set-int KEY V | pref set-str KEY V | pref get KEY",
        [](const std::vector<std::string>& a) {
            Store& store = Store::current();
            if (a.size() == 2 && a[0] == "get") {
                // A missing key is an answer, not a failure, so a script can check for it with
                // "expect pref get KEY == <absent>".
                if (!store.hasKey(a[1])) return CommandResult::value("<absent>");
                if (store.kindOf(a[1]) == Store::Kind::Int)
                    return CommandResult::value(std::to_string(store.getInt(a[1])));
                return CommandResult::value(store.getString(a[1]));
            }
            if (a.size() == 3 && a[0] == "set-int") {
                long long v = 0;
                // Numbers outside 32 bits are refused, because the cast below would otherwise
                // store a different value.
                if (!parseInt(a[2], v) || v < INT32_MIN || v > INT32_MAX) {
                    return CommandResult::fail(fmt::format("\"{}\" is not a 32-bit integer", clip(a[2])));
                }
                store.setInt(a[1], static_cast<std::int32_t>(v));
                return CommandResult{};
            }
            // Takes exactly one word as the value, so text with spaces must be quoted, unlike the
            // value of set.
            if (a.size() == 3 && a[0] == "set-str") {
                store.setString(a[1], a[2]);
                return CommandResult{};
            }
            return CommandResult::fail("usage: pref set-int KEY V | pref set-str KEY V | pref get KEY");
        },
        true);
    registerCommand(
        "store", "store [notice | path | unsaved]  (where saved settings go: file, retrying, off or memory)",
        [](const std::vector<std::string>& a) {
            const Store& store = Store::current();
            if (a.empty()) {
                switch (store.saving()) {
                    case Store::Saving::ToFile:
                        return CommandResult::value("file");
                    case Store::Saving::Retrying:
                        return CommandResult::value("retrying");
                    case Store::Saving::Off:
                        return CommandResult::value("off");
                    case Store::Saving::MemoryOnly:
                        return CommandResult::value("memory");
                }
            }
            if (a.size() == 1 && a[0] == "notice") return CommandResult::value(store.notice());
            if (a.size() == 1 && a[0] == "path") return CommandResult::value(store.filePath());
            if (a.size() == 1 && a[0] == "unsaved") return CommandResult::value(std::to_string(store.unsavedCount()));
            return CommandResult::fail("usage: store [notice | path | unsaved]");
        },
        true);
    registerCommand(
        "active", "active NAME",
        [](const std::vector<std::string>& a) {
            if (a.size() != 1) return CommandResult::fail("usage: active NAME");
            GameObject* o = GameObject::findAny(a[0]);
            if (!o) return CommandResult::fail(fmt::format("no object named \"{}\"", a[0]));
            return CommandResult::value(o->activeInHierarchy() ? "true" : "false");
        },
        true);
    registerCommand(
        "pos", "pos NAME  (world position of an object, or of the first component of a type)",
        [](const std::vector<std::string>& a) {
            if (a.size() != 1) return CommandResult::fail("usage: pos NAME");
            GameObject* o = objectByNameOrType(a[0]);
            if (!o) return CommandResult::fail(fmt::format("no object or component named \"{}\"", a[0]));
            // The "(x, y, z)" form suits expect with ~, which picks out the three numbers.
            return CommandResult::value(formatVec(o->transform().position()));
        },
        true);
    registerCommand(
        "rot", "rot NAME  (world rotation as Euler degrees)",
        [](const std::vector<std::string>& a) {
            if (a.size() != 1) return CommandResult::fail("usage: rot NAME");
            GameObject* o = objectByNameOrType(a[0]);
            if (!o) return CommandResult::fail(fmt::format("no object or component named \"{}\"", a[0]));
            // expect with ~ compares these as plain numbers without wrapping at 360, so 359.9 and
            // 0.1 count as 359.8 apart.
            return CommandResult::value(formatVec(o->transform().eulerAngles()));
        },
        true);
    registerCommand(
        "get", "get [Object/]Type[N].field",
        [](const std::vector<std::string>& a) {
            if (a.size() != 1) return CommandResult::fail("usage: get [Object/]Type[N].field");
            return FieldAccess::get(a[0]);
        },
        true);
    registerCommand("set", "set [Object/]Type[N].field VALUE", [](const std::vector<std::string>& a) {
        if (a.size() < 2) return CommandResult::fail("usage: set [Object/]Type[N].field VALUE");
        // The remaining words are joined again, so a value of several words needs no quotes.
        return FieldAccess::set(a[0], joinWords(a, 1, a.size()));
    });
    registerCommand("call", "call [Object/]Type[N].operation [ARG]", [](const std::vector<std::string>& a) {
        if (a.empty()) return CommandResult::fail("usage: call [Object/]Type[N].operation [ARG]");
        // Tells a missing argument from an empty one: an empty pair of quotes after the operation
        // still counts as an argument.
        const bool hasArg = a.size() > 1;
        return FieldAccess::call(a[0], hasArg ? joinWords(a, 1, a.size()) : std::string(), hasArg);
    });
    registerCommand(
        "count", "count Type",
        [](const std::vector<std::string>& a) {
            if (a.size() != 1) return CommandResult::fail("usage: count Type");
            return FieldAccess::count(a[0]);
        },
        true);
    // Registered so that help lists it and execute finds the name; execute then hands the words to
    // runExpect, so this handler does not run from there.
    registerCommand("expect", "expect QUERY == VALUE | expect QUERY ~ VALUE TOLERANCE",
                    [](const std::vector<std::string>&) { return CommandResult::fail("expect needs a query"); });
}

}  // namespace engine
