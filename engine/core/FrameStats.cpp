/*
 * Splits a frame's real time among sections using a stack and a single time mark. Each push, pop
 * and endFrame charges the time since the mark to the section on top, then moves the mark, so a
 * stretch is counted once and goes to the innermost section. beginFrame must come first: outside a
 * frame, push, pop and endFrame do nothing. endFrame stores the record in a ring, from which
 * frames() and last() read and whose copies summarize() turns into figures.
 */
#include "engine/core/FrameStats.h"

#include "engine/core/Engine.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>

namespace engine {
namespace {

// The clock's zero point is arbitrary, so only differences between two such values mean anything.
double toSeconds(FrameStats::Clock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// CPU time of the calling thread, milliseconds (0 where the clock is missing).
double threadCpuMs() {
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec ts{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) == 0)
        return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
#endif
    return 0.0;
}

}  // namespace

FrameStats::FrameStats() : m_resetSeconds(toSeconds(Clock::now())) {}

void FrameStats::beginFrame(std::uint64_t frame, int sceneBuildIndex, std::string sceneName) {
    m_current = FrameRecord{};
    m_current.frame = frame;
    m_current.sceneBuildIndex = sceneBuildIndex;
    m_current.sceneName = std::move(sceneName);
    // The base entry collects time outside any pushed section. pop() never removes it, and
    // assigning afresh keeps an unmatched push from reaching into the next frame.
    m_stack.assign(1, FrameSection::Other);
    m_frameStart = m_mark = Clock::now();
    m_cpuStartMs = threadCpuMs();
    m_inFrame = true;
}

void FrameStats::charge(Clock::time_point now) {
    if (!m_stack.empty()) {
        m_current.ms[static_cast<std::size_t>(m_stack.back())] +=
            static_cast<float>(std::chrono::duration<double, std::milli>(now - m_mark).count());
    }
    m_mark = now;
}

void FrameStats::push(FrameSection section) {
    if (!m_inFrame) return;
    charge(Clock::now());
    m_stack.push_back(section);
}

void FrameStats::pop() {
    if (!m_inFrame || m_stack.size() <= 1) return;
    charge(Clock::now());
    m_stack.pop_back();
}

void FrameStats::endFrame() {
    if (!m_inFrame) return;
    // One reading serves both the last charge and the total, so the sections add up to totalMs
    // apart from float rounding.
    const Clock::time_point now = Clock::now();
    charge(now);
    m_inFrame = false;
    m_current.totalMs = static_cast<float>(std::chrono::duration<double, std::milli>(now - m_frameStart).count());
    m_current.endSeconds = toSeconds(now);
    m_current.cpuMs = static_cast<float>(std::max(0.0, threadCpuMs() - m_cpuStartMs));
    // While the ring grows, m_next equals its size; once it is full, m_next is the slot to
    // overwrite.
    if (m_ring.size() < kHistory) {
        m_ring.push_back(std::move(m_current));
    } else {
        m_ring[m_next] = std::move(m_current);
    }
    m_next = (m_next + 1) % kHistory;
    m_count = std::min(m_count + 1, kHistory);
}

std::vector<FrameRecord> FrameStats::frames() const {
    std::vector<FrameRecord> out;
    out.reserve(m_count);
    const std::size_t size = m_ring.size();
    // Steps back m_count slots from m_next, which also works after a reset. Ten frames, a reset
    // and two more give size 12, m_next 12 and count 2: (12 + 12 - 2) % 12 = 10, the first new
    // record. The max avoids a modulo by zero on an empty ring.
    const std::size_t first = (m_next + size - m_count) % std::max<std::size_t>(size, 1);
    for (std::size_t i = 0; i < m_count; ++i) out.push_back(m_ring[(first + i) % size]);
    return out;
}

const FrameRecord* FrameStats::last() const {
    if (m_count == 0) return nullptr;
    // The pointer holds only until the next endFrame, which may reallocate the ring or overwrite
    // the slot.
    return &m_ring[(m_next + m_ring.size() - 1) % m_ring.size()];
}

void FrameStats::reset() {
    // Old records stay in the ring but are no longer counted.
    m_count = 0;
    m_resetSeconds = toSeconds(Clock::now());
}

FrameSummary FrameStats::summarize(const std::vector<FrameRecord>& frames, std::size_t fromIndex) {
    FrameSummary s;
    if (fromIndex >= frames.size()) return s;
    std::vector<float> totals;
    for (std::size_t i = fromIndex; i < frames.size(); ++i) {
        const FrameRecord& f = frames[i];
        totals.push_back(f.totalMs);
        s.meanCpuMs += f.cpuMs;
        for (std::size_t k = 0; k < kFrameSectionCount; ++k) s.meanSectionMs[k] += f.ms[k];
        if (f.totalMs > s.maxMs) {
            s.maxMs = f.totalMs;
            s.maxFrame = f.frame;
        }
    }
    s.frames = static_cast<int>(totals.size());
    const FrameRecord& first = frames[fromIndex];
    // Records hold only end times, so the first frame's start is its end minus its length: an end
    // at 10.016 s after 16 ms gives 10.000 s.
    s.seconds = frames.back().endSeconds - (first.endSeconds - first.totalMs / 1000.0);
    double sum = 0.0;
    for (float t : totals) sum += t;
    s.meanMs = static_cast<float>(sum / static_cast<double>(totals.size()));
    for (float& m : s.meanSectionMs) m /= static_cast<float>(totals.size());
    s.meanCpuMs /= static_cast<float>(totals.size());
    std::sort(totals.begin(), totals.end());
    // With an even count this is the upper of the two middle values: index 2 of 4.
    s.medianMs = totals[totals.size() / 2];
    s.p95Ms = totals[std::min(totals.size() - 1, totals.size() * 95 / 100)];
    return s;
}

std::string FrameSummary::text() const {
    std::string out =
        fmt::format("frames {} fps {:.1f} mean {:.3f} median {:.3f} p95 {:.3f} max {:.3f} ms (frame {}) cpu {:.3f} |",
                    frames, fps(), meanMs, medianMs, p95Ms, maxMs, maxFrame, meanCpuMs);
    for (std::size_t k = 0; k < kFrameSectionCount; ++k)
        out += fmt::format(" {} {:.3f}", kFrameSectionNames[k], meanSectionMs[k]);
    return out;
}

double FrameStats::secondsUntilScene(const std::string& name, int afterFrames) const {
    int seen = 0;
    for (const FrameRecord& f : frames()) {
        if (f.sceneName != name) continue;
        // The frame that loads a scene at its end still carries the previous scene's name, so it
        // doesn't count here.
        if (++seen >= afterFrames) return f.endSeconds - m_resetSeconds;
    }
    return -1.0;
}

FrameSectionScope::FrameSectionScope(FrameSection section)
    : m_stats(Engine::exists() ? &Engine::get().frameStats() : nullptr) {
    if (m_stats) m_stats->push(section);
}

FrameSectionScope::~FrameSectionScope() {
    if (m_stats) m_stats->pop();
}

}  // namespace engine
