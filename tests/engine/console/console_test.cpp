// Console addressing of fields, statics and operations, value formatting and expect.
#include "engine/console/Console.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/store/Store.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A component with one member for each kind of value the console handles, so the tests can address
// each by name. The strings given to the visitor are what the console matches, so a renamed string
// breaks the commands below.
class Gauge : public Component {
    ENGINE_COMPONENT(Gauge)
public:
    // Shared by all instances and not reset by the fixture, so a test that changes it has to put
    // it back.
    static inline int s_total = 0;
    static inline bool s_flag = false;
    int mi_Count = 0;
    // 0.1 has no exact binary form, which makes it a check that the console prints the short text
    // and not 0.100000001.
    float mf_Speed = 0.1f;
    bool mb_On = false;
    std::string label = "x";
    glm::vec3 offset{1.0f, 2.5f, -3.0f};
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> parts;
    int values[4] = {};
    // This and lastText record what Add and Say received, so a test can see the argument after
    // parsing.
    double lastNumber = 0.0;
    std::string lastText;

    void reflect(FieldVisitor& v) override {
        // Brings in the base class's fields; "get Gauge.enabled" relies on this call.
        Component::reflect(v);
        v.field("mi_Count", mi_Count);
        v.field("mf_Speed", mf_Speed);
        v.field("mb_On", mb_On);
        v.field("label", label);
        v.field("offset", offset);
        v.field("target", target);
        v.field("parts", parts);
        v.field("values", values);
        // The three operations differ in what they take: nothing, a number or text. Each captures
        // this, so it may be called only while the component lives.
        v.operation("Bump", [this] { ++mi_Count; });
        v.operation("Add", [this](double n) { lastNumber = n; });
        v.operation("Say", [this](const std::string& s) { lastText = s; });
    }
    // Needs no instance, so these members can be reached when no Gauge is alive.
    static void reflectStatics(FieldVisitor& v) {
        v.field("s_total", s_total);
        v.field("s_flag", s_flag);
        v.operation("ResetTotal", [] { s_total = 0; });
    }
};

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Makes the statics known under the type's name, which is how "get Gauge.s_total" finds
        // them.
        TypeRegistry::registerStatics("Gauge", &Gauge::reflectStatics);
        // The order of creation matters: A's gauge is the one meant by a plain "Gauge", and B's is
        // Gauge[1].
        a = GameObject::create("A")->addComponent<Gauge>();
        b = GameObject::create("B")->addComponent<Gauge>();
        // Differs from A's 0, so a command that reached the wrong instance gives a visibly wrong
        // answer. B's target stays unset to cover the null reference.
        b->mi_Count = 2;
        a->target = &b->gameObject();
        a->parts = {&a->gameObject(), &b->gameObject()};
        Store::setCurrent(&store);
    }
    // Runs before the members are destroyed, so the current-store pointer is cleared while the
    // store still exists.
    void TearDown() override { Store::setCurrent(nullptr); }
    CommandResult run(const std::string& line) { return Console::get().execute(line); }

    // Built anew for each test and before SetUp() runs, which needs it to create objects.
    Engine engine;
    Store store;
    Gauge* a = nullptr;
    Gauge* b = nullptr;
};

// An address without an index means the first instance, and "B/" picks by object name. A reference
// prints its object's name and state, while lists and arrays print only their length.
TEST_F(ConsoleTest, ReadsFieldsByAddress) {
    const std::pair<const char*, const char*> cases[] = {
        {"get Gauge.mi_Count", "0"},
        {"get Gauge[1].mi_Count", "2"},
        {"get B/Gauge.mi_Count", "2"},
        {"get Gauge.mf_Speed", "0.1"},
        {"get Gauge.mb_On", "false"},
        {"get Gauge.label", "x"},
        {"get Gauge.offset", "(1, 2.5, -3)"},
        {"get Gauge.target", "B (active)"},
        {"get Gauge[1].target", "null"},
        {"get Gauge.parts", "2"},
        {"get Gauge.values", "4"},
        {"get Gauge.enabled", "true"},
        {"count Gauge", "2"},
    };
    for (const auto& [line, want] : cases) {
        const CommandResult r = run(line);
        EXPECT_TRUE(r.ok) << line << ": " << r.output;
        EXPECT_EQ(r.output, want) << line;
    }
}

TEST_F(ConsoleTest, RejectsBadAddressesAndValues) {
    const char* lines[] = {
        "get Gauge[2].mi_Count",   // only two live
        "get Nobody.mi_Count",     // no such type
        "get Gauge.missing",       // no such member
        "get C/Gauge.mi_Count",    // no such object
        "get Gauge",               // no member
        "set Gauge.mi_Count 1.5",  // not an integer
        "set Gauge.mb_On maybe",
        "set Gauge.offset 1 2",
        "set Gauge.target A",   // references are read-only
        "call Gauge.mi_Count",  // a field is not an operation
        "get Gauge.Bump",       // an operation is not a field
        "call Gauge.Add",       // needs a number
        "frobnicate",
    };
    // Only the failure itself is checked here; the wording of messages is covered by the tests
    // below.
    for (const char* line : lines) EXPECT_FALSE(run(line).ok) << line;
}

// Values that would hang the game, wrap around or store NaN are refused with the range, and change
// nothing: no frames run, the time scale and the fields keep their values.
TEST_F(ConsoleTest, RefusesOutOfRangeAndNonFiniteValues) {
    // Each line is paired with a piece of the error it must produce. The numbers overflow at
    // different stages: 3e9 does not fit an int, 1e39 does not fit a float, and 1e999 does not
    // even fit a double.
    const std::pair<const char*, const char*> cases[] = {
        {"timescale inf", "from 0 to 100"},
        {"timescale 1e10", "from 0 to 100"},
        {"timescale nan", "from 0 to 100"},
        {"timescale -1", "from 0 to 100"},
        {"frames 99999999999", "from 0 to 10000000"},
        {"frames 99999999999999999999999", "from 0 to 10000000"},
        {"frames -1", "from 0 to 10000000"},
        {"frames 2.5", "whole number"},
        {"wait nan", "seconds from 0 to"},
        {"wait inf", "seconds from 0 to"},
        {"wait -0.5", "seconds from 0 to"},
        {"wait 1e9", "seconds from 0 to"},
        {"set Gauge.mi_Count 3e9", "from -2147483648 to 2147483647"},
        {"set Gauge.mi_Count -3e9", "from -2147483648 to 2147483647"},
        {"set Gauge.mi_Count nan", "from -2147483648 to 2147483647"},
        {"set Gauge.mi_Count inf", "from -2147483648 to 2147483647"},
        {"set Gauge.mf_Speed nan", "finite number within"},
        {"set Gauge.mf_Speed inf", "finite number within"},
        {"set Gauge.mf_Speed 1e39", "finite number within"},
        {"set Gauge.offset 1 1e39 0", "three finite numbers"},
        {"set Gauge.offset 1e999 0 0", "three finite numbers"},
        {"call Gauge.Add nan", "takes a finite number"},
        {"call Gauge.Add inf", "takes a finite number"},
        {"framestats until Menu 99999999999", "usage"},
    };
    int framesRun = 0;
    // Counts the frames asked for instead of running them, so a command that was wrongly accepted
    // shows up in framesRun without hanging the test.
    Console::get().setFrameRunner([&framesRun](int n) { framesRun += n; });
    Time::setTimeScale(1.0f);
    for (const auto& [line, fragment] : cases) {
        const CommandResult r = run(line);
        EXPECT_FALSE(r.ok) << line;
        EXPECT_NE(r.output.find(fragment), std::string::npos) << line << " -> " << r.output;
    }
    EXPECT_EQ(framesRun, 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(a->mi_Count, 0);
    EXPECT_EQ(a->mf_Speed, 0.1f);
    EXPECT_EQ(a->offset, glm::vec3(1.0f, 2.5f, -3.0f));
    EXPECT_EQ(a->lastNumber, 0.0);

    // The edges of each range are still taken.
    for (const char* line : {"timescale 100", "timescale 0", "frames 0", "wait 0", "set Gauge.mi_Count 2147483647",
                             "set Gauge.mi_Count -2147483648", "set Gauge.mf_Speed 3.4e38"}) {
        EXPECT_TRUE(run(line).ok) << line;
    }
    // The minimum is set after the maximum in the list above, so it is the value that remains.
    EXPECT_EQ(a->mi_Count, INT32_MIN);
    // The list above ended with "timescale 0", so normal speed has to be restored.
    Time::setTimeScale(1.0f);
    // The runner refers to the local framesRun, so it must be removed before this function
    // returns.
    Console::get().setFrameRunner(nullptr);
}

// A line or a script file without end is refused before it fills memory; the error stays short.
TEST_F(ConsoleTest, ScriptsAndLinesHaveASizeLimit) {
    const CommandResult longLine = run("echo " + std::string(100000, 'x'));
    EXPECT_FALSE(longLine.ok);
    EXPECT_LT(longLine.output.size(), 200u);
    // Short enough to show a different limit from the one above: here the number is refused, and
    // its text must not fill the message.
    const CommandResult longNumber = run("frames " + std::string(300, '9'));
    EXPECT_FALSE(longNumber.ok);
    EXPECT_LT(longNumber.output.size(), 200u) << "a 300-digit number is not echoed whole";

    std::string failure;
    // This device yields zero bytes forever, so the limit has to act while reading; waiting for
    // the end of the file would never finish.
    EXPECT_FALSE(Console::get().runScriptFile("/dev/zero", &failure)) << "an endless file";
    EXPECT_NE(failure.find("larger than"), std::string::npos) << failure;
}

// A typo in a script must fail where it is, and say what was probably meant.
class GaugeSpare : public Component {
    // Declared but never added to an object in these tests, so it is a known type with no live
    // instance.
    ENGINE_COMPONENT(GaugeSpare)
};

// Compares whole messages. Suggestions cover types, fields, operations, statics and commands, and
// the part in brackets is left out when nothing is near, as for zzzzzzzz. GaugeSpare is too far
// from "Guage" to be offered.
TEST_F(ConsoleTest, UnknownTypesAndMembersFailWithTheCloseNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"count Guage", "no component type \"Guage\" (close: Gauge)"},
        {"get Gaueg.mi_Count", "no component type \"Gaueg\" (close: Gauge)"},
        {"get Gauge.mi_count", "Gauge has no member \"mi_count\" (close: mi_Count)"},
        {"call Gauge.Bmup", "Gauge has no member \"Bmup\" (close: Bump)"},
        {"get Gauge.s_totl", "Gauge has no member \"s_totl\" (close: s_total)"},
        {"get Gauge.zzzzzzzz", "Gauge has no member \"zzzzzzzz\""},
        {"echoo hi", "unknown command \"echoo\" (close: echo)"},
    };
    for (const auto& [line, want] : cases) {
        const CommandResult r = run(line);
        EXPECT_FALSE(r.ok) << line;
        EXPECT_EQ(r.output, want) << line;
    }
    // A declared type with no live instance counts 0: it is not a typo.
    EXPECT_EQ(run("count GaugeSpare").output, "0");
    EXPECT_TRUE(run("count GaugeSpare").ok);
    // Reading a field does need an instance, so this gives its own message, different from the one
    // for an unknown type.
    EXPECT_EQ(run("get GaugeSpare.enabled").output, "no live GaugeSpare");
}

TEST_F(ConsoleTest, AScriptPrintsAQuerysEmptyAnswerAsAnEmptyLine) {
    std::vector<std::string> printed;
    Console::get().setOutput([&printed](const std::string& text) { printed.push_back(text); });
    a->label = "";
    // Four commands give three outputs: the empty label still prints a line, set prints the new
    // value 3, frames prints nothing, and echo prints its text.
    EXPECT_EQ(Console::get().runScript("get Gauge.label\nset Gauge[1].mi_Count 3\nframes 1\necho done\n"), 0);
    // The output function refers to the local vector, so it is removed before that goes out of
    // scope.
    Console::get().setOutput(nullptr);
    EXPECT_EQ(printed, (std::vector<std::string>{"", "3", "done"}));
}

TEST_F(ConsoleTest, SetsFieldsAndStaticsAndCallsOperations) {
    EXPECT_TRUE(run("set Gauge[1].mf_Speed 2.25").ok);
    EXPECT_FLOAT_EQ(b->mf_Speed, 2.25f);
    EXPECT_TRUE(run("set A/Gauge.label \"two words\"").ok);
    EXPECT_EQ(a->label, "two words");
    EXPECT_TRUE(run("set Gauge.offset 4 5 6").ok);
    EXPECT_EQ(a->offset, glm::vec3(4, 5, 6));
    EXPECT_TRUE(run("set Gauge.s_total 9").ok);
    EXPECT_EQ(Gauge::s_total, 9);
    // Besides testing a static operation, this returns s_total to 0 for the tests that follow.
    EXPECT_TRUE(run("call Gauge.ResetTotal").ok);
    EXPECT_EQ(Gauge::s_total, 0);
    EXPECT_TRUE(run("call B/Gauge.Bump").ok);
    EXPECT_EQ(b->mi_Count, 3);
    EXPECT_TRUE(run("call Gauge.Add -2.5").ok);
    EXPECT_DOUBLE_EQ(a->lastNumber, -2.5);
    // Words after the address are joined into one text argument, so no quotes are needed.
    EXPECT_TRUE(run("call Gauge.Say hello there").ok);
    EXPECT_EQ(a->lastText, "hello there");
    // Statics are reachable while no instance lives.
    GameObject::destroy(&a->gameObject());
    GameObject::destroy(&b->gameObject());
    // The destroyed objects are gone once a frame has run, and a length of zero moves no game
    // time. From here a and b point to nothing usable.
    engine.runFrame(0.0f);
    EXPECT_EQ(run("count Gauge").output, "0");
    EXPECT_EQ(run("get Gauge.s_flag").output, "false");
}

// With ==, spaces and line breaks count, so the label with its three spaces does not equal the one
// with a single space. With ~, the last number is the tolerance: 1.001 is within 0.01 of 1, but
// 1.1 is not.
TEST_F(ConsoleTest, ExpectComparesTextExactlyAndNumbersWithTolerance) {
    a->label = "Target   \n0 / 21";
    // The doubled backslash sends a backslash and an n to the console, whose tokenizer turns them
    // into the line break held in the label.
    EXPECT_TRUE(run("expect get Gauge.label == \"Target   \\n0 / 21\"").ok);
    const CommandResult wrong = run("expect get Gauge.label == \"Target 0 / 21\"");
    EXPECT_FALSE(wrong.ok);
    EXPECT_NE(wrong.output.find("expected"), std::string::npos);
    EXPECT_TRUE(run("expect get Gauge.offset ~ 1.001 2.5 -3 0.01").ok);
    EXPECT_FALSE(run("expect get Gauge.offset ~ 1.1 2.5 -3 0.01").ok);
    EXPECT_FALSE(run("expect get Gauge.offset ~ 1 2.5 0.01").ok);  // component count differs
    EXPECT_FALSE(run("expect set Gauge.mi_Count 1 == 1").ok);      // set is not a query
}

// The fixture's store is new for each test, so "coins" starts out absent, which must read
// differently from 0 or an empty string.
TEST_F(ConsoleTest, PrefsPrintAbsentIntsAndStrings) {
    EXPECT_EQ(run("pref get coins").output, "<absent>");
    EXPECT_TRUE(run("pref set-int coins -40").ok);
    EXPECT_EQ(run("pref get coins").output, "-40");
    EXPECT_TRUE(run("pref set-str dino1 true").ok);
    EXPECT_EQ(run("pref get dino1").output, "true");
    EXPECT_FALSE(run("pref set-int coins 99999999999").ok);
    // The refused number is too large for an int and must leave the earlier value in place.
    EXPECT_EQ(store.getInt("coins"), -40);
}

// Text is as short as it can be while still parsing to the same float: 0.1 needs one digit, but a
// third needs eight.
TEST(ConsoleFormatTest, FloatsUseTheShortestTextThatReadsBack) {
    const std::pair<float, const char*> cases[] = {
        {0.1f, "0.1"}, {5.0f, "5"}, {-2.5f, "-2.5"}, {1.0f / 3.0f, "0.33333334"}};
    for (const auto& [v, want] : cases) EXPECT_EQ(Console::formatFloat(v), want);
}

// In the raw string the backslashes reach the tokenizer as written. The quoted part stays one word
// despite its space, which makes four words, and its escapes become real quotes and a line break.
TEST(ConsoleFormatTest, TokenizerHandlesQuotesAndEscapes) {
    bool ok = false;
    const auto words = Console::tokenize(R"(set X.y "a \"b\"\n" plain)", &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[2], "a \"b\"\n");
    // A quote that is never closed is reported through ok instead of being taken to run to the end
    // of the line.
    Console::tokenize("echo \"open", &ok);
    EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace engine
