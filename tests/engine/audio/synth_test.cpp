/*
 * Checks the generated sounds by measuring them, since a test cannot listen. One table lists each
 * generator with the range its length and brightness must fall in, and the tests walk that table:
 * measure() reduces a clip to peak, loudness and brightness, and further tests cover
 * repeatability, silent ends and the seam of looping music. The last test writes a clip as a WAV
 * file and compares the bytes with the clip's stored values.
 */
#include "engine/audio/AudioSynth.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

struct Stats {
    float peak = 0.0f;
    float rms = 0.0f;
    float brightnessHz = 0.0f;  // energy-weighted mean frequency: low for thuds, high for clicks
    // Kept apart from peak because std::max(peak, NaN) returns peak, so a NaN would leave no trace
    // there.
    bool finite = true;
};

// A mono clip's values in -1..1.
std::vector<float> valuesOf(const AudioClip& clip) {
    std::vector<float> v(clip.frameCount());
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = clip.sample(i, 0);
    return v;
}

// Makes one pass over the samples, summing squares for loudness and squared steps between
// neighbours for brightness. The sums are doubles because a music clip adds up hundreds of
// thousands of small terms.
Stats measure(const AudioClip& clip) {
    Stats s;
    double sum = 0.0;
    double diffSum = 0.0;
    const std::vector<float> v = valuesOf(clip);
    for (std::size_t i = 0; i < v.size(); ++i) {
        s.finite = s.finite && std::isfinite(v[i]);
        s.peak = std::max(s.peak, std::fabs(v[i]));
        sum += static_cast<double>(v[i]) * v[i];
        if (i > 0) diffSum += static_cast<double>(v[i] - v[i - 1]) * (v[i] - v[i - 1]);
    }
    // An empty clip gives 0 here instead of dividing by zero; the sum > 0 test below does the same
    // for a silent one.
    s.rms = v.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(v.size())));
    // For a sine of frequency f the RMS of the first difference is 2 pi f / rate times its RMS.
    s.brightnessHz =
        sum > 0.0 ? static_cast<float>(std::sqrt(diffSum / sum) * clip.sampleRate() / 6.283185307179586) : 0.0f;
    return s;
}

// The name serves both as the name the clip must carry and as the key for AudioSynth::byName(). A
// name containing "Music" also marks a clip as a loop, which exempts it from the silent-ends test.
struct ClipCase {
    const char* name;
    AudioClipPtr (*make)();
    float minSeconds;
    float maxSeconds;
    float minBrightnessHz;
    float maxBrightnessHz;
};

// A new synth sound needs a row here, because the number of rows is compared with
// AudioSynth::names(). The brightness ranges tell kinds of sound apart: a footstep must stay below
// 400 Hz, a click above 1200 Hz.
const ClipCase kClips[] = {
    {"footstep", &AudioSynth::footstep, 0.2f, 0.6f, 0.0f, 400.0f},
    {"blast", &AudioSynth::blast, 1.0f, 3.0f, 300.0f, 3000.0f},
    {"click", &AudioSynth::click, 0.02f, 0.15f, 1200.0f, 6000.0f},
    {"roar", &AudioSynth::roar, 1.0f, 3.0f, 200.0f, 2500.0f},
    {"gunshot", &AudioSynth::gunshot, 0.2f, 0.8f, 800.0f, 6000.0f},
    {"coin", &AudioSynth::coin, 0.3f, 1.0f, 1000.0f, 5000.0f},
    {"levelComplete", &AudioSynth::levelComplete, 1.5f, 4.0f, 400.0f, 4000.0f},
    {"fail", &AudioSynth::fail, 1.0f, 3.0f, 200.0f, 2000.0f},
    {"menuMusic", &AudioSynth::menuMusic, 8.0f, 16.0f, 200.0f, 3000.0f},
    {"gameMusic", &AudioSynth::gameMusic, 8.0f, 16.0f, 200.0f, 3000.0f},
};

}  // namespace

TEST(AudioSynth, EveryClipHasItsLengthIsAudibleAndStaysInRange) {
    for (const ClipCase& c : kClips) {
        SCOPED_TRACE(c.name);
        const AudioClipPtr clip = c.make();
        // The clip is dereferenced below, so a null one has to end the test here.
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name(), c.name);
        EXPECT_EQ(clip->sampleRate(), AudioSynth::kSampleRate);
        EXPECT_GE(clip->duration(), c.minSeconds);
        EXPECT_LE(clip->duration(), c.maxSeconds);
        const Stats s = measure(*clip);
        EXPECT_TRUE(s.finite);
        EXPECT_LE(s.peak, 1.0f);
        EXPECT_GT(s.peak, 0.3f);
        // Peak alone could be met by a single spike; the RMS floor asks for sound over the clip as
        // a whole.
        EXPECT_GT(s.rms, 0.02f);
        EXPECT_GE(s.brightnessHz, c.minBrightnessHz);
        EXPECT_LE(s.brightnessHz, c.maxBrightnessHz);
    }
}

TEST(AudioSynth, ClipsAreDeterministicAndSharedByName) {
    for (const ClipCase& c : kClips) {
        SCOPED_TRACE(c.name);
        const AudioClipPtr named = AudioSynth::byName(c.name);
        ASSERT_TRUE(named);
        // Compares pointers: two lookups of one name must return the same clip object, not equal
        // copies.
        EXPECT_EQ(named, AudioSynth::byName(c.name));
        // Compares each stored value, so a generator whose noise differed from run to run would
        // fail.
        EXPECT_EQ(named->pcm(), c.make()->pcm());
    }
    // The loop has found each table row by name; equal counts then show that the table leaves no
    // sound out.
    EXPECT_EQ(AudioSynth::names().size(), std::size(kClips));
    EXPECT_EQ(AudioSynth::byName("kazoo"), nullptr);
}

// A clip that begins or ends away from zero makes the output jump, which is heard as a click. The
// tolerance of 0.001 is about 33 steps of 16-bit storage. Music is skipped because it must sound
// right across its join instead.
TEST(AudioSynth, OneShotsStartAndEndAtSilence) {
    for (const ClipCase& c : kClips) {
        if (std::string(c.name).find("Music") != std::string::npos) continue;
        SCOPED_TRACE(c.name);
        const AudioClipPtr clip = c.make();
        EXPECT_NEAR(clip->sample(0, 0), 0.0f, 1e-3f);
        EXPECT_NEAR(clip->sample(clip->frameCount() - 1, 0), 0.0f, 1e-3f);
    }
}

TEST(AudioSynth, MusicLoopsJoinWithoutASeam) {
    for (AudioClipPtr (*make)() : {&AudioSynth::menuMusic, &AudioSynth::gameMusic}) {
        const AudioClipPtr clip = make();
        SCOPED_TRACE(clip->name());
        const std::vector<float> v = valuesOf(*clip);
        std::vector<float> steps;
        for (std::size_t i = 1; i < v.size(); ++i) steps.push_back(std::fabs(v[i] - v[i - 1]));
        std::sort(steps.begin(), steps.end());
        // The 99th percentile, not the maximum, so that one rare large step inside the music
        // cannot excuse a jump at the join. With 1000 steps this picks index 990, leaving 9
        // larger.
        const float typical = steps[steps.size() * 99 / 100];
        const float join = std::fabs(v.front() - v.back());
        // Looping jumps from the last sample to the first: that step must look like any other.
        EXPECT_LE(join, typical) << "join " << join << ", 99th percentile step " << typical;
        // And the sound carries on across the join instead of starting from silence.
        double head = 0.0;
        double tail = 0.0;
        // A fiftieth of a second, 20 ms, at each end. Silence at both ends would pass the step
        // check above, so the mean level is tested as well.
        const std::size_t window = static_cast<std::size_t>(AudioSynth::kSampleRate / 50);
        for (std::size_t i = 0; i < window; ++i) {
            head += std::fabs(v[i]);
            tail += std::fabs(v[v.size() - 1 - i]);
        }
        EXPECT_GT(head / window, 0.01);
        EXPECT_GT(tail / window, 0.01);
    }
}

TEST(AudioSynth, WritesAPlayableWavFile) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "dino_synth_test_click.wav";
    const AudioClipPtr clip = AudioSynth::click();
    ASSERT_TRUE(AudioSynth::writeWav(*clip, path.string()));
    // Binary mode, as text mode may translate line-ending bytes on some platforms and change the
    // size.
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header takes 44 bytes: 12 for RIFF, 24 for the format chunk and 8 for the data chunk's
    // name and size. That is why "data" stands at 36 and the samples start at 44. Each value takes
    // two bytes.
    ASSERT_EQ(bytes.size(), 44 + 2 * clip->pcm().size());
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(bytes.substr(36, 4), "data");
    // The data are the clip's own 16-bit values, little-endian.
    for (std::size_t i = 0; i < clip->pcm().size(); ++i) {
        // Through unsigned char, because a plain char may be negative and its sign bits would
        // spill into the high byte. For example FE FF gives 254 | 255 << 8 = 65534, which as 16
        // bits is -2.
        const auto lo = static_cast<unsigned char>(bytes[44 + 2 * i]);
        const auto hi = static_cast<unsigned char>(bytes[44 + 2 * i + 1]);
        ASSERT_EQ(static_cast<std::int16_t>(lo | (hi << 8)), clip->pcm()[i]) << "value " << i;
    }
    std::filesystem::remove(path);
    LogCapture cap;
    // A file that cannot be created must give false and a log entry naming the path, not an
    // exception.
    EXPECT_FALSE(AudioSynth::writeWav(*clip, "/nonexistent-dir/x.wav"));
    EXPECT_TRUE(cap.contains("/nonexistent-dir/x.wav"));
}
