// Fuzzes the developer console's line parser and commands: every line of the input runs through
// Console::execute against a small scene with a component of every field kind. Frames are not
// run (the frame runner counts them), so time-heavy commands stay cheap; what is under test is
// that no line crashes, hangs or trips a sanitizer, and that refusals are short.
#include "engine/console/Console.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class Gauge : public engine::Component {
    ENGINE_COMPONENT(Gauge)
public:
    static inline int s_total = 0;
    int count = 0;
    float speed = 0.5f;
    bool on = false;
    std::string label = "x";
    glm::vec3 offset{1.0f, 2.0f, 3.0f};
    engine::Ref<engine::GameObject> target;
    double lastNumber = 0.0;

    void reflect(engine::FieldVisitor& v) override {
        Component::reflect(v);
        v.field("count", count);
        v.field("speed", speed);
        v.field("on", on);
        v.field("label", label);
        v.field("offset", offset);
        v.field("target", target);
        v.operation("Bump", [this] { ++count; });
        v.operation("Add", [this](double n) { lastNumber = n; });
        v.operation("Say", [this](const std::string& s) { label = s.substr(0, 64); });
    }
    static void reflectStatics(engine::FieldVisitor& v) { v.field("s_total", s_total); }
};

struct World {
    engine::Engine engine;
    engine::Store store;
    long long framesAsked = 0;

    World() {
        engine::Log::setSink([](engine::LogLevel, std::string_view, std::string_view) {});
        engine::TypeRegistry::registerStatics("Gauge", &Gauge::reflectStatics);
        engine::GameObject* a = engine::GameObject::create("A");
        engine::GameObject* b = engine::GameObject::create("B");
        a->addComponent<Gauge>()->target = b;
        b->addComponent<Gauge>();
        engine::Store::setCurrent(&store);
        engine::Console& console = engine::Console::get();
        console.setOutput([](const std::string&) {});
        console.setFrameRunner([this](int frames) { framesAsked += frames; });
    }
};

World* g_world = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_world = new World();  // lives for the whole run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Console& console = engine::Console::get();
    std::size_t start = 0;
    for (int lines = 0; start <= text.size() && lines < 32; ++lines) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const engine::CommandResult r = console.execute(text.substr(start, end - start));
        // A refusal names what was wrong without echoing a huge value back.
        if (!r.ok && r.output.size() > 4096) std::abort();
        start = end + 1;
    }
    // Parsers used by the commands, on the raw input as well.
    engine::Console::tokenize(text);
    engine::Console::numbersIn(text);
    return 0;
}
