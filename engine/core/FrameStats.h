#pragma once
// Where each frame's real time goes, by engine system. The engine charges every frame phase to a
// section (each hook names its own; component passes, delayed calls and routines are Scripts) and a
// module can charge a nested stretch to another section with a FrameSectionScope (the renderer's
// swap). The last kHistory frames are kept for the console's `framestats` and the developer overlay.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class FrameSection : std::uint8_t {
    Other,
    Input,
    Physics,
    Navigation,
    Animation,
    Scripts,
    UI,
    Draw,
    Swap,
    Audio,
    Loading
};
inline constexpr std::size_t kFrameSectionCount = 11;
// Console names of the sections, in enum order.
inline constexpr std::array<std::string_view, kFrameSectionCount> kFrameSectionNames = {
    "other", "input", "physics", "navigation", "animation", "scripts", "ui", "draw", "swap", "audio", "loading"};
static_assert(static_cast<std::size_t>(FrameSection::Loading) + 1 == kFrameSectionCount,
              "section names match the enum");

// One frame's record: milliseconds of real time, in all and per section.
struct FrameRecord {
    std::uint64_t frame = 0;                     // the engine's frame count
    double endSeconds = 0.0;                     // steady clock at the frame's end, seconds
    float totalMs = 0.0f;                        // the whole frame
    std::array<float, kFrameSectionCount> ms{};  // per section; sums to totalMs
    float cpuMs = 0.0f;                          // CPU time of the thread that ran the frame
    int sceneBuildIndex = -1;                    // active scene while the frame ran
    std::string sceneName;
};

// Figures over a run of frames.
struct FrameSummary {
    int frames = 0;
    double seconds = 0.0;  // wall time from the first frame's start to the last frame's end
    float meanMs = 0.0f;
    float medianMs = 0.0f;
    float p95Ms = 0.0f;
    float maxMs = 0.0f;
    std::uint64_t maxFrame = 0;  // frame count of the longest frame
    std::array<float, kFrameSectionCount> meanSectionMs{};
    // The frame thread's own CPU time: well under meanMs, the frame waited (for software GL's
    // drawing threads, say); close to it, the frame thread itself is what limits the rate.
    float meanCpuMs = 0.0f;
    float fps() const { return seconds > 0.0 ? static_cast<float>(frames / seconds) : 0.0f; }
    // "frames 300 fps 61.2 mean 16.3 median 16.1 p95 18.0 max 25.3 ms (frame 90) cpu 12.1 | physics 1.20 ..."
    std::string text() const;
};

class FrameStats {
public:
    static constexpr std::size_t kHistory = 4096;
    using Clock = std::chrono::steady_clock;

    // The history starts empty, its reset time being now (so "until" counts from start-up).
    FrameStats();

    // Engine side: a frame begins and ends; time between section switches goes to the top section.
    void beginFrame(std::uint64_t frame, int sceneBuildIndex, std::string sceneName);
    void endFrame();
    void push(FrameSection section);
    void pop();
    bool inFrame() const { return m_inFrame; }

    // The frames since the last reset (at most kHistory), oldest first.
    std::vector<FrameRecord> frames() const;
    const FrameRecord* last() const;
    // Forgets the history (a measurement starts); the frame under way is kept.
    void reset();
    // Summary of frames(); `fromIndex` skips the first frames of the list.
    static FrameSummary summarize(const std::vector<FrameRecord>& frames, std::size_t fromIndex = 0);
    // Real seconds from the reset to the end of the first frame spent in scene `name` after
    // `afterFrames` frames there (so "playable" can mean the scene's first full frame); < 0 if none.
    double secondsUntilScene(const std::string& name, int afterFrames = 1) const;
    double resetSeconds() const { return m_resetSeconds; }

private:
    void charge(Clock::time_point now);

    std::vector<FrameRecord> m_ring;  // kHistory slots, m_next is the oldest once full
    std::size_t m_next = 0;
    std::size_t m_count = 0;
    FrameRecord m_current;
    std::vector<FrameSection> m_stack;
    Clock::time_point m_frameStart{};
    Clock::time_point m_mark{};
    double m_cpuStartMs = 0.0;
    bool m_inFrame = false;
    double m_resetSeconds = 0.0;
};

// Charges the time until its end to `section` (nested scopes charge the innermost).
class FrameSectionScope {
public:
    explicit FrameSectionScope(FrameSection section);
    ~FrameSectionScope();
    FrameSectionScope(const FrameSectionScope&) = delete;
    FrameSectionScope& operator=(const FrameSectionScope&) = delete;

private:
    FrameStats* m_stats;
};

}  // namespace engine
