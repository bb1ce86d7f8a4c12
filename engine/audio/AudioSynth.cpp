/*
 * Computes sound effects and music from oscillators, filtered noise and decay envelopes, with no
 * recorded audio. Effects fill a mono float buffer sample by sample and leave through oneShot(),
 * which scales it and fades its ends. Jingles and music build Note lists that renderNotes() turns
 * into a buffer; the music then leaves through musicLoop() instead, because its ends must join.
 * byName() makes a clip at the first request and shares it after that. The noise seeds are fixed,
 * so repeated runs give the same sounds.
 */
#include "engine/audio/AudioSynth.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <tuple>

namespace engine {

namespace {

constexpr double kRate = AudioSynth::kSampleRate;
constexpr double kTwoPi = 6.283185307179586;

// Rounds to the nearest frame, since truncating could lose one when the product lands just below a
// whole number.
std::size_t frames(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

// Deterministic white noise in -1..1 (xorshift32).
struct Noise {
    // Must not start at 0: shifts and xors of 0 give 0, so next() would return -1 for ever.
    std::uint32_t state;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(static_cast<double>(state) / 4294967295.0 * 2.0 - 1.0);
    }
    float uniform01() { return 0.5f * (next() + 1.0f); }
};

// One-pole low-pass; high-pass is the input minus this.
struct OnePole {
    float y = 0.0f;
    float a = 1.0f;
    explicit OnePole(double cutoffHz = 1000.0) { setCutoff(cutoffHz); }
    // The nearer a is to 1, the closer the output follows the input. The floor of 1 Hz keeps a
    // above 0, where the filter would stand still. y is left alone, so the cutoff can be swept
    // during a sound without a jump.
    void setCutoff(double hz) { a = static_cast<float>(1.0 - std::exp(-kTwoPi * std::max(1.0, hz) / kRate)); }
    float lp(float x) {
        y += a * (x - y);
        return y;
    }
};

// Band-limited step correction for the saw and square oscillators.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

struct Osc {
    double phase = 0.0;  // 0..1
    double dt = 0.0;
    void advance(double hz) {
        // Below half a cycle per sample, so one subtraction is enough to wrap the phase and the
        // two correction windows in polyBlep() do not overlap.
        dt = std::clamp(hz / kRate, 0.0, 0.49);
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
    }
    float sine() const { return static_cast<float>(std::sin(kTwoPi * phase)); }
    float saw() const { return static_cast<float>(2.0 * phase - 1.0 - polyBlep(phase, dt)); }
    float square(double duty = 0.5) const {
        // The rising edge is at phase 0 and the falling one at duty. With duty 0.25, phase 0.25
        // and a small dt, v is -1, fall becomes 0 and its correction of -1 is subtracted, giving
        // 0, the middle of the edge.
        double v = phase < duty ? 1.0 : -1.0;
        v += polyBlep(phase, dt);
        // The falling edge's phase, wrapped into 0..1 (below 2 here, so one subtraction is exact).
        double fall = phase + 1.0 - duty;
        if (fall >= 1.0) fall -= 1.0;
        v -= polyBlep(fall, dt);
        return static_cast<float>(v);
    }
    float triangle() const { return static_cast<float>(4.0 * std::fabs(phase - 0.5) - 1.0); }
};

// Note 69 is 440 Hz and 12 notes make an octave: 81 gives 880 Hz, 57 gives 220 Hz.
double midiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

float decay(double t, double tau) { return static_cast<float>(std::exp(-t / tau)); }

void normalise(std::vector<float>& buf, float peakTarget) {
    float peak = 0.0f;
    for (float v : buf) peak = std::max(peak, std::fabs(v));
    // A silent buffer stays as it is; the gain would divide by zero.
    if (peak <= 0.0f) return;
    const float g = peakTarget / peak;
    for (float& v : buf) v *= g;
}

// Short fades so a one-shot starts and ends at zero (no click).
void fadeEdges(std::vector<float>& buf, double inSeconds, double outSeconds) {
    const std::size_t in = std::min(buf.size(), frames(inSeconds));
    const std::size_t out = std::min(buf.size(), frames(outSeconds));
    for (std::size_t i = 0; i < in; ++i) buf[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (std::size_t i = 0; i < out; ++i) buf[buf.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

AudioClipPtr oneShot(const char* name, std::vector<float> buf, float peak) {
    // Scaling comes before the fades, which can only lower the peak, so the result does not go
    // beyond `peak`.
    normalise(buf, peak);
    fadeEdges(buf, 0.0005, 0.01);
    return std::make_shared<AudioClip>(name, AudioSynth::kSampleRate, 1, std::move(buf));
}

// ---- Instruments for the jingles and music ----

enum class Instrument { Lead, Pluck, Pad, Bass, Brass, Kick, Snare, Hat };

struct Note {
    double start;   // seconds
    double length;  // seconds the note is held
    int midi;       // pitch (ignored by drums)
    Instrument instrument;
    float velocity;  // 0..1
};

// Seconds a note sounds on after its held length. For drums this is the larger part: a kick of
// length 0.1 gets 0.45 s in all.
double releaseOf(Instrument inst) {
    switch (inst) {
        case Instrument::Lead:
            return 0.06;
        case Instrument::Pluck:
            return 0.35;
        case Instrument::Pad:
            return 0.5;
        case Instrument::Bass:
            return 0.05;
        case Instrument::Brass:
            return 0.15;
        case Instrument::Kick:
            return 0.35;
        case Instrument::Snare:
            return 0.25;
        case Instrument::Hat:
            return 0.07;
    }
    return 0.1;
}

bool isDrum(Instrument inst) {
    return inst == Instrument::Kick || inst == Instrument::Snare || inst == Instrument::Hat;
}

// One note at full velocity from its start: held for its length, then released. Only the drums
// use the noise generator, seeded with `seed`.
std::vector<float> noteSamples(const Note& n, std::uint32_t seed) {
    const std::size_t held = frames(n.length);
    const std::size_t total = held + frames(releaseOf(n.instrument));
    const float fadeFrames = static_cast<float>(frames(0.01));
    const double hz = midiHz(n.midi);
    std::vector<float> out(total);
    Osc a, b, c;
    OnePole f1(1200.0), f2(1200.0), f3(6000.0);
    Noise noise{seed | 1u};
    // Envelope at the last held sample, from which the release runs down to 0; starting from 1
    // would make a decayed pluck jump up. A tonal note with no held frames keeps 0 here and is
    // silent.
    float releaseFrom = 0.0f;
    for (std::size_t j = 0; j < total; ++j) {
        const double t = static_cast<double>(j) / kRate;
        const bool gate = j < held;
        const double tr = gate ? 0.0 : static_cast<double>(j - held) / kRate;  // time since release
        float v = 0.0f;
        float env = 1.0f;
        switch (n.instrument) {
            case Instrument::Lead: {
                const double vib = t > 0.15 ? 1.0 + 0.006 * std::sin(kTwoPi * 5.5 * t) : 1.0;
                a.advance(hz * vib);
                v = a.square(0.25) * 0.7f + a.triangle() * 0.3f;
                env = static_cast<float>(std::min(1.0, t / 0.005)) * (0.6f + 0.4f * decay(t, 0.08));
                break;
            }
            case Instrument::Pluck:
                a.advance(hz);
                v = f1.lp(a.square(0.5));
                env = static_cast<float>(std::min(1.0, t / 0.003)) * decay(t, 0.18);
                break;
            case Instrument::Pad: {
                // Two saws slightly off pitch beat against each other: for a 440 Hz note they run
                // at 441.76 and 438.24 Hz, about 3.5 beats a second. The triangle adds the octave
                // below.
                a.advance(hz * 1.004);
                b.advance(hz * 0.996);
                c.advance(hz * 0.5);
                v = f2.lp(f1.lp(0.4f * a.saw() + 0.4f * b.saw() + 0.2f * c.triangle()));
                env = static_cast<float>(std::min(1.0, t / 0.25));
                break;
            }
            case Instrument::Bass:
                a.advance(hz);
                v = a.triangle() * 0.8f + a.square(0.5) * 0.2f;
                env = static_cast<float>(std::min(1.0, t / 0.003)) * (0.5f + 0.5f * decay(t, 0.2));
                break;
            case Instrument::Brass: {
                // Wobbles more the longer it is held: the sagging last note of a fail jingle.
                const double depth = 0.004 + 0.02 * std::min(1.0, t / 0.6);
                a.advance(hz * (1.0 + depth * std::sin(kTwoPi * 6.0 * t)) * (1.0 - 0.01 * t));
                b.advance(hz * 1.003);
                f1.setCutoff(700.0 + 900.0 * std::min(1.0, t / 0.08));
                v = f1.lp(0.6f * a.saw() + 0.4f * b.saw());
                env = static_cast<float>(std::min(1.0, t / 0.03));
                break;
            }
            case Instrument::Kick:
                a.advance(45.0 + 110.0 * std::exp(-t / 0.03));
                v = a.sine() * decay(t, 0.16) + f3.lp(noise.next()) * decay(t, 0.004) * 0.5f;
                break;
            case Instrument::Snare:
                a.advance(190.0);
                v = f3.lp(noise.next()) * decay(t, 0.09) * 0.9f + a.sine() * decay(t, 0.04) * 0.5f;
                break;
            case Instrument::Hat: {
                const float x = noise.next();
                v = (x - f3.lp(x)) * decay(t, 0.02);
                break;
            }
        }
        if (gate) {
            releaseFrom = env;
        } else if (!isDrum(n.instrument)) {
            const double rel = releaseOf(n.instrument);
            env = releaseFrom * static_cast<float>(std::max(0.0, 1.0 - tr / rel));
        }
        const std::size_t left = total - j;  // a last 10 ms fade so no note ends on a step
        const float tail = std::min(1.0f, static_cast<float>(left) / fadeFrames);
        out[j] = v * env * tail;
    }
    return out;
}

// Adds a note's samples into `buf` from `start`, scaled by its velocity. With `wrap`, what runs
// past the end continues at the start, so the buffer is one period of the endlessly repeated
// music and its ends join without a seam.
void addNote(std::vector<float>& buf, bool wrap, std::size_t start, const std::vector<float>& samples, float velocity) {
    for (std::size_t j = 0; j < samples.size(); ++j) {
        std::size_t idx = start + j;
        if (idx >= buf.size()) {
            if (!wrap) break;
            // With 1000 samples in the buffer, index 1005 becomes 5. The modulo also serves a note
            // longer than the buffer, which goes round more than once.
            idx %= buf.size();
        }
        buf[idx] += samples[j] * velocity;
    }
}

std::vector<float> renderNotes(double seconds, const std::vector<Note>& notes, bool wrap) {
    std::vector<float> buf(frames(seconds), 0.0f);
    // A tonal note sounds the same wherever it starts and however loud it is, and the music
    // repeats its chords and bass notes: each distinct one is synthesised once (the game music
    // has 10 distinct pad notes among 24). Drums are noise, a new stretch of it for every hit.
    std::map<std::tuple<Instrument, int, std::size_t>, std::vector<float>> tonal;
    std::uint32_t seed = 0x9E3779B9u;
    for (const Note& n : notes) {
        const std::size_t start = frames(n.start);
        if (isDrum(n.instrument)) {
            addNote(buf, wrap, start, noteSamples(n, seed), n.velocity);
        } else {
            // Velocity and start are left out because addNote() applies them. The length is keyed
            // in frames, so lengths that differ only by floating-point rounding share an entry.
            const auto key = std::make_tuple(n.instrument, n.midi, frames(n.length));
            auto it = tonal.find(key);
            if (it == tonal.end()) it = tonal.emplace(key, noteSamples(n, seed)).first;
            addNote(buf, wrap, start, it->second, n.velocity);
        }
        // Moves on for tonal notes too, so a drum hit's noise depends on its place in the list:
        // adding or removing a note changes the hits after it. Unsigned overflow wraps by
        // definition.
        seed = seed * 1664525u + 1013904223u;
    }
    return buf;
}

AudioClipPtr musicLoop(const char* name, double seconds, const std::vector<Note>& notes) {
    std::vector<float> buf = renderNotes(seconds, notes, true);
    // tanh rounds off the peaks where notes pile up; normalising afterwards sets the final peak to
    // 0.8. fadeEdges() is not used here, as it would put a dip at the loop's seam.
    for (float& v : buf) v = std::tanh(v * 1.2f);
    normalise(buf, 0.8f);
    return std::make_shared<AudioClip>(name, AudioSynth::kSampleRate, 1, std::move(buf));
}

struct Chord {
    int root;
    int third;
    int fifth;
};

}  // namespace

AudioClipPtr AudioSynth::footstep() {
    std::vector<float> buf(frames(0.4));
    Noise noise{0x1234567u};
    OnePole impact(250.0), rumble(120.0);
    Osc body;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        body.advance(35.0 + 55.0 * std::exp(-t / 0.06));
        const float thud = body.sine() * decay(t, 0.09);
        // Both filters draw from one generator in turn, so swapping this line with the next would
        // change the samples.
        const float hit = impact.lp(noise.next()) * decay(t, 0.02) * 3.0f;
        const float low = rumble.lp(noise.next()) * decay(t, 0.15) * 4.0f;
        buf[i] = std::tanh(1.5f * (thud + 0.4f * hit + 0.4f * low));
    }
    return oneShot("footstep", std::move(buf), 0.9f);
}

AudioClipPtr AudioSynth::blast() {
    std::vector<float> buf(frames(1.8));
    Noise noise{0xB1A57u};
    OnePole lp1(4000.0), lp2(4000.0), crackleLp(3000.0);
    Osc sub;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The cutoff falls from 4000 Hz towards 150 Hz and is about 1566 Hz after 0.25 s, so the
        // noise gets duller. Two filters in series cut the highs more steeply than one.
        const double cutoff = 150.0 + 3850.0 * std::exp(-t / 0.25);
        lp1.setCutoff(cutoff);
        lp2.setCutoff(cutoff);
        const float env = static_cast<float>(std::min(1.0, t / 0.005)) * decay(t, 0.4);
        const float roarOfFire = lp2.lp(lp1.lp(noise.next())) * env * 2.5f;
        // A random test per sample: about 1 in 50 gives a spark at the start, fewer as the chance
        // decays. The low-pass smears each one-sample spark into a short crackle.
        const bool spark = noise.uniform01() < 0.02f * decay(t, 0.3);
        const float crackle = crackleLp.lp(spark ? noise.next() * 4.0f : 0.0f);
        sub.advance(30.0 + 25.0 * std::exp(-t / 0.3));
        const float rumble = sub.sine() * static_cast<float>(std::min(1.0, t / 0.01)) * decay(t, 0.5);
        buf[i] = std::tanh(1.3f * (roarOfFire + 0.8f * rumble + 0.7f * crackle));
    }
    return oneShot("blast", std::move(buf), 0.95f);
}

AudioClipPtr AudioSynth::click() {
    std::vector<float> buf(frames(0.06));
    Noise noise{0xC11Cu};
    OnePole lp(3000.0);
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float x = noise.next();
        const float tick = (x - lp.lp(x)) * decay(t, 0.002) * 0.4f;
        const float tone = static_cast<float>(std::sin(kTwoPi * 1800.0 * t)) * decay(t, 0.008) +
                           0.5f * static_cast<float>(std::sin(kTwoPi * 3600.0 * t)) * decay(t, 0.004);
        buf[i] = tone + tick;
    }
    return oneShot("click", std::move(buf), 0.7f);
}

AudioClipPtr AudioSynth::roar() {
    const double length = 1.6;
    std::vector<float> buf(frames(length));
    Noise noise{0x5A0Bu};
    OnePole jitterLp(8.0), breathHi(1800.0), breathLo(300.0), tone1(900.0), tone2(900.0);
    Osc s1, s2, s3;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        // The two parts of the pitch curve meet at 115 Hz at 0.35 s: up from 70 Hz along a quarter
        // sine, then down to 60 Hz at the end. pow() needs the split too, since a negative base
        // with exponent 1.3 gives NaN.
        const double t = static_cast<double>(i) / kRate;
        // Pitch rises into the roar, then sinks as the breath runs out.
        double hz = t < 0.35 ? 70.0 + 45.0 * std::sin(1.5707963 * t / 0.35)
                             : 115.0 - 55.0 * std::pow((t - 0.35) / (length - 0.35), 1.3);
        const float jitter = jitterLp.lp(noise.next()) * 8.0f;
        hz *= 1.0 + 0.02 * std::sin(kTwoPi * 5.5 * t) + 0.02 * jitter;
        s1.advance(hz);
        s2.advance(hz * 1.01);
        s3.advance(hz * 0.5);
        const double attack = std::min(1.0, t / 0.12);
        // Half a cosine, from 1 at 1.0 s through 0.5 at 1.3 s to 0 at 1.6 s, so the fade starts
        // and ends level.
        const double release = t > 1.0 ? 0.5 + 0.5 * std::cos(3.14159265 * (t - 1.0) / (length - 1.0)) : 1.0;
        // Squaring the attack makes a soft start: at 0.06 s it is 0.5 * 0.5 = 0.25. The same
        // envelope opens the filters below, so the roar is brightest when loudest.
        const float env = static_cast<float>(attack * attack * release);
        tone1.setCutoff(500.0 + 900.0 * env);
        tone2.setCutoff(500.0 + 900.0 * env);
        const float voice = tone2.lp(tone1.lp(0.5f * (s1.saw() + s2.saw()) + 0.4f * s3.saw()));
        const float flutter = 0.65f + 0.35f * static_cast<float>(std::sin(kTwoPi * 28.0 * t + jitter));
        const float n = noise.next();
        // The difference of the two low-passes leaves roughly the band from 300 to 1800 Hz. Both
        // must get the same sample n, or the lows would not cancel.
        const float breath = (breathHi.lp(n) - breathLo.lp(n)) * 1.5f;
        buf[i] = std::tanh(1.6f * (voice * flutter * 1.8f + 0.5f * breath) * env);
    }
    return oneShot("roar", std::move(buf), 0.9f);
}

AudioClipPtr AudioSynth::gunshot() {
    std::vector<float> buf(frames(0.5));
    Noise noise{0x6B5u};
    OnePole crackLp(3000.0), bodyLp(1500.0), tailLp(700.0);
    Osc thump;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // crack takes the high part and body the low part of this one sample, so they belong to
        // the same burst; tail draws its own noise.
        const float x = noise.next();
        const float crack = (x - crackLp.lp(x)) * decay(t, 0.006);
        const float body = bodyLp.lp(x) * decay(t, 0.04) * 2.0f;
        thump.advance(60.0 + 80.0 * std::exp(-t / 0.02));
        const float low = thump.sine() * decay(t, 0.035);
        const float tail = tailLp.lp(noise.next()) * decay(t, 0.15) * 1.2f;
        buf[i] = std::tanh(1.5f * (0.8f * crack + body + 0.9f * low + tail));
    }
    return oneShot("gunshot", std::move(buf), 0.95f);
}

AudioClipPtr AudioSynth::coin() {
    std::vector<float> buf(frames(0.5));
    Osc osc;
    const double firstNote = 0.07;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // One oscillator plays both notes, so its phase runs on over the change. The envelope is 1
        // on both sides of it too, which avoids a jump.
        osc.advance(t < firstNote ? midiHz(83) : midiHz(88));  // B5 then E6
        const float env = t < firstNote ? 1.0f : decay(t - firstNote, 0.12);
        buf[i] = osc.square(0.5) * env * 0.5f;
    }
    return oneShot("coin", std::move(buf), 0.6f);
}

AudioClipPtr AudioSynth::levelComplete() {
    std::vector<Note> notes;
    const int run[] = {72, 76, 79, 84, 88};  // C5 E5 G5 C6 E6
    for (int i = 0; i < 5; ++i) notes.push_back({0.11 * i, 0.1, run[i], Instrument::Lead, 0.5f});
    for (int m : {72, 76, 79, 84}) notes.push_back({0.6, 1.3, m, Instrument::Lead, 0.3f});
    for (int m : {60, 64, 67}) notes.push_back({0.6, 1.3, m, Instrument::Pad, 0.5f});
    notes.push_back({0.6, 1.3, 48, Instrument::Bass, 0.6f});
    // 2.4 s just holds the longest tail: the pads start at 0.6, are held for 1.3 and release for
    // 0.5. Without wrap, anything later would be cut.
    std::vector<float> buf = renderNotes(2.4, notes, false);
    return oneShot("levelComplete", std::move(buf), 0.85f);
}

AudioClipPtr AudioSynth::fail() {
    const std::vector<Note> notes = {
        {0.0, 0.3, 67, Instrument::Brass, 0.8f},   // G4
        {0.38, 0.3, 66, Instrument::Brass, 0.8f},  // F#4
        {0.76, 0.3, 65, Instrument::Brass, 0.8f},  // F4
        {1.14, 0.7, 64, Instrument::Brass, 0.8f},  // E4, held and wavering
        {1.14, 0.7, 40, Instrument::Bass, 0.4f},
    };
    std::vector<float> buf = renderNotes(2.0, notes, false);
    return oneShot("fail", std::move(buf), 0.85f);
}

AudioClipPtr AudioSynth::menuMusic() {
    const double beat = 0.5;  // 120 BPM
    const double bar = 4 * beat;
    const Chord chords[] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};  // C Am F G
    // Indices into tones below, one for each eighth of a bar: for the C chord, 0 1 2 3 are notes
    // 72, 76, 79 and 84.
    const int arp[] = {0, 1, 2, 3, 2, 1, 0, 1};
    std::vector<Note> notes;
    for (int b = 0; b < 4; ++b) {
        const Chord& c = chords[b];
        const double t0 = b * bar;
        // The pads are held for the whole bar, so their half-second release overlaps the next
        // chord; that of the last bar wraps to the loop's start.
        for (int m : {c.root, c.third, c.fifth}) notes.push_back({t0, bar, m, Instrument::Pad, 0.3f});
        const int tones[] = {c.root + 12, c.third + 12, c.fifth + 12, c.root + 24};
        for (int e = 0; e < 8; ++e)
            notes.push_back({t0 + e * beat / 2, beat / 2 * 0.8, tones[arp[e]], Instrument::Pluck, 0.25f});
        notes.push_back({t0, beat * 1.8, c.root - 12, Instrument::Bass, 0.45f});
        notes.push_back({t0 + 2 * beat, beat * 1.8, c.root - 12, Instrument::Bass, 0.4f});
        for (int k = 0; k < 4; ++k) notes.push_back({t0 + k * beat + beat / 2, 0.05, 0, Instrument::Hat, 0.12f});
    }
    return musicLoop("menuMusic", 4 * bar, notes);
}

AudioClipPtr AudioSynth::gameMusic() {
    const double eighth = 0.2;  // 150 BPM
    const double bar = 8 * eighth;
    const Chord chords[] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62},   // Am F C G
                            {57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {52, 56, 59}};  // Am F G E
    // Melody per bar: (note, length in eighths), eight eighths a bar.
    const std::vector<std::vector<std::pair<int, int>>> melody = {
        {{69, 2}, {72, 2}, {76, 2}, {74, 1}, {72, 1}}, {{69, 3}, {65, 1}, {69, 2}, {72, 2}},
        {{67, 2}, {72, 2}, {76, 3}, {74, 1}},          {{74, 2}, {71, 2}, {67, 4}},
        {{76, 2}, {81, 2}, {79, 2}, {76, 2}},          {{77, 3}, {76, 1}, {72, 2}, {69, 2}},
        {{71, 2}, {74, 2}, {79, 2}, {77, 1}, {74, 1}}, {{76, 4}, {68, 2}, {71, 2}},
    };
    std::vector<Note> notes;
    for (int b = 0; b < 8; ++b) {
        const Chord& c = chords[b];
        const double t0 = b * bar;
        for (int m : {c.root, c.third, c.fifth}) notes.push_back({t0, bar, m, Instrument::Pad, 0.12f});
        for (int e = 0; e < 8; ++e) {
            const double t = t0 + e * eighth;
            // The bass hops between two octaves and one octave below the root: notes 33 and 45 for
            // the A minor chord.
            notes.push_back({t, eighth * 0.8, c.root - (e % 2 == 0 ? 24 : 12), Instrument::Bass, 0.5f});
            notes.push_back({t, 0.03, 0, Instrument::Hat, e % 2 == 1 ? 0.25f : 0.15f});
        }
        notes.push_back({t0, 0.1, 0, Instrument::Kick, 0.9f});
        notes.push_back({t0 + 4 * eighth, 0.1, 0, Instrument::Kick, 0.9f});
        if (b % 2 == 1) notes.push_back({t0 + 7 * eighth, 0.1, 0, Instrument::Kick, 0.6f});
        notes.push_back({t0 + 2 * eighth, 0.1, 0, Instrument::Snare, 0.6f});
        notes.push_back({t0 + 6 * eighth, 0.1, 0, Instrument::Snare, 0.6f});
        int at = 0;
        // `at` counts eighths from the bar's start. A bar's lengths must add up to 8, as in
        // 2+2+2+1+1, or the melody would leave a gap or run into the next bar. The 0.9 lets go of
        // each note before the next one starts.
        for (const auto& [m, len] : melody[static_cast<std::size_t>(b)]) {
            notes.push_back({t0 + at * eighth, len * eighth * 0.9, m, Instrument::Lead, 0.3f});
            at += len;
        }
    }
    return musicLoop("gameMusic", 8 * bar, notes);
}

// The names must match the keys of kMakers in byName(), which does not read this list.
const std::vector<std::string>& AudioSynth::names() {
    static const std::vector<std::string> kNames = {"footstep", "blast",         "click", "roar",      "gunshot",
                                                    "coin",     "levelComplete", "fail",  "menuMusic", "gameMusic"};
    return kNames;
}

AudioClipPtr AudioSynth::byName(const std::string& name) {
    using Maker = AudioClipPtr (*)();
    static const std::map<std::string, Maker> kMakers = {
        {"footstep", &footstep},
        {"blast", &blast},
        {"click", &click},
        {"roar", &roar},
        {"gunshot", &gunshot},
        {"coin", &coin},
        {"levelComplete", &levelComplete},
        {"fail", &fail},
        {"menuMusic", &menuMusic},
        {"gameMusic", &gameMusic},
    };
    static std::mutex mutex;
    static std::map<std::string, AudioClipPtr> made;
    auto maker = kMakers.find(name);
    if (maker == kMakers.end()) {
        logWarn("audio", "no synthesised clip named '{}'", name);
        return nullptr;
    }
    // Held while the clip is made, so two threads asking for one name do not build it twice;
    // requests for other known names wait as well. kMakers is const and needs no lock once built.
    std::lock_guard<std::mutex> lock(mutex);
    AudioClipPtr& clip = made[name];
    if (!clip) clip = maker->second();
    return clip;
}

bool AudioSynth::writeWav(const AudioClip& clip, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        logWarn("audio", "cannot write {}", path);
        return false;
    }
    // Writes the bytes lowest first by shifting, so the file is little-endian whatever the
    // machine's own order.
    const auto u32 = [f](std::uint32_t v) {
        const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    const auto u16 = [f](std::uint16_t v) {
        const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    const std::uint32_t channels = static_cast<std::uint32_t>(clip.channels());
    const std::uint32_t rate = static_cast<std::uint32_t>(clip.sampleRate());
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(clip.pcm().size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The size of what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for the
    // data chunk's header, then the data. 1000 mono samples make 2000 data bytes, 2036 here and a
    // file of 2044 bytes.
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);  // PCM
    u16(static_cast<std::uint16_t>(channels));
    u32(rate);
    u32(rate * channels * 2);
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    for (const std::int16_t v : clip.pcm()) u16(static_cast<std::uint16_t>(v));
    // The stream's error flag stays set after a failed write, so this one check stands in for
    // checks in the lambdas; it has to be read before fclose().
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    if (!ok) logWarn("audio", "writing {} failed", path);
    return ok;
}

}  // namespace engine
