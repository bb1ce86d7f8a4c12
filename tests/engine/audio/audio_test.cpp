/*
 * Tests the audio path from clip to mixer to device to source. The mixer tests feed constant or
 * known signals into an AudioMixer by hand and check gain, rounding, end frames and looping in its
 * stereo output. The source and listener tests go through NullAudio, where play() hands a voice to
 * the device and each engine frame moves it on by 1/60 s, so clip lengths become exact frame
 * counts. A visitor test sets source fields by name, and the last test lets a real output device
 * play a click against the wall clock.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

using namespace engine;

namespace {

// Sixty of these steps make one second, so a 0.5 s clip at pitch 1 spans 30 frames in the tests
// below.
constexpr float kFrame = 1.0f / 60.0f;

// Makes a mono clip that holds one value throughout, so the expected output does not depend on
// which frame is read. The frame count is seconds times rate, cut to a whole number.
AudioClipPtr constantClip(float value, float seconds, int rate = AudioDevice::kPreferredRate) {
    return std::make_shared<AudioClip>(
        "constant", rate, 1, std::vector<float>(static_cast<std::size_t>(seconds * static_cast<float>(rate)), value));
}

// An engine whose sounds advance with its frames.
struct NullAudio {
    // Must stay declared before device: members are initialised in declaration order, and
    // Engine::get() below needs an engine that has been constructed.
    Engine engine;
    AudioDevice& device = Engine::get().service<AudioDevice>();
    // The backend is chosen before a test creates a source, so no voice starts on another one.
    NullAudio() { device.setBackend(AudioBackend::Null); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
    }
};

// The object is active when the component is added, so the source is enabled before it has a clip
// and the tests start it with play(). The caller does not own the returned pointer; it ends with
// its object, through GameObject::destroy().
AudioSource* makeSource(AudioClipPtr clip, bool loop = false) {
    GameObject* go = GameObject::create("Speaker");
    auto* src = go->addComponent<AudioSource>();
    src->setClip(std::move(clip));
    src->setLoop(loop);
    return src;
}

}  // namespace

// Each case is a plain product: a clip of 0.5 at listener 0.5 and volume 0.5 gives 0.125. The clip
// value 0.5 is exactly 16384/32768, so 16-bit storage adds no error and the float comparison can
// be tight.
TEST(AudioMixer, GainIsVoiceVolumeTimesListenerVolume) {
    struct Case {
        float listener;
        float volume;
        bool muted;
        float expect;
    };
    const Case cases[] = {
        {1.0f, 1.0f, false, 0.5f}, {0.5f, 1.0f, false, 0.25f}, {0.5f, 0.5f, false, 0.125f},
        {0.0f, 1.0f, false, 0.0f}, {1.0f, 1.0f, true, 0.0f},
    };
    for (const Case& c : cases) {
        // A fresh mixer for each case keeps the voice of the previous one out of the sum.
        AudioMixer mixer(48000);
        mixer.setMasterVolume(c.listener);
        VoiceParams p;
        p.volume = c.volume;
        p.muted = c.muted;
        mixer.play(constantClip(0.5f, 0.1f), p);
        // Prefilled with a value no mix can give, so a mix that left samples untouched shows up.
        // This matters for the silent cases, where zeros must be written too.
        std::vector<float> out(2 * 256, -9.0f);
        mixer.mix(out.data(), 256);
        for (float v : out) ASSERT_FLOAT_EQ(v, c.expect) << "listener " << c.listener << " volume " << c.volume;
    }
}

// The clamp must come after the whole sum. 0.7 + 0.6 = 1.3 is cut to 1, and adding -0.9 must give
// 0.4; clamping after each voice would give 1 - 0.9 = 0.1.
TEST(AudioMixer, VoicesSumAndTheResultIsClamped) {
    AudioMixer mixer(48000);
    mixer.play(constantClip(0.7f, 0.1f), {});
    mixer.play(constantClip(0.6f, 0.1f), {});
    std::vector<float> out(2 * 16);
    mixer.mix(out.data(), 16);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    mixer.play(constantClip(-0.9f, 0.1f), {});
    mixer.mix(out.data(), 16);
    // Three voices, each stored to the nearest 1/32768.
    EXPECT_NEAR(out[1], 0.4f, 3 * 0.5f / 32768.0f + 1e-6f);
}

// Storage scales by 32768 and rounds to the nearest step, so 0.5 becomes 16384. Positive full
// scale would be 32768, which a 16-bit value cannot hold, so it stops at 32767 while -1 reaches
// -32768. NaN is stored as silence.
TEST(AudioClip, StoresEachValueToTheNearest16BitStep) {
    struct Case {
        float value;
        std::int16_t stored;
    };
    const Case cases[] = {
        {0.0f, 0},
        {0.5f, 16384},
        {-0.5f, -16384},
        {-1.0f, -32768},
        {1.0f, 32767},
        {2.5f, 32767},
        {-7.0f, -32768},  // beyond full scale: clipped
        {0.4f / 32768.0f, 0},
        {0.6f / 32768.0f, 1},
        {std::nanf(""), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(AudioClip::toPcm(c.value), c.stored) << c.value;

    // Values are interleaved, left then right, so four values make two frames. The out-of-range
    // pair shows the uneven limits on reading back: 1.5 returns as 32767/32768, -1.5 as exactly
    // -1.
    const AudioClip stereo("lr", 48000, 2, {0.25f, -0.75f, 1.5f, -1.5f});
    EXPECT_EQ(stereo.frameCount(), 2u);
    EXPECT_FLOAT_EQ(stereo.sample(0, 0), 0.25f);
    EXPECT_FLOAT_EQ(stereo.sample(0, 1), -0.75f);
    EXPECT_FLOAT_EQ(stereo.sample(1, 0), 32767.0f / 32768.0f);
    EXPECT_FLOAT_EQ(stereo.sample(1, 1), -1.0f);
}

// Clips keep 16 bits a value: what is mixed must be the sound that was made, within that rounding.
TEST(AudioMixer, MixesAClipAsItsFloatValuesWithin16BitRounding) {
    // Used for both clip and mixer, so at pitch 1 each output frame falls on one clip frame and no
    // resampling error enters the comparison.
    constexpr int kRate = 48000;
    std::vector<float> made(2000);
    for (std::size_t i = 0; i < made.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The two amplitudes add up to at most 0.9, so neither storage nor the mix clips the
        // signal.
        made[i] = static_cast<float>(0.6 * std::sin(2.0 * 3.14159265358979 * 440.0 * t) +
                                     0.3 * std::sin(2.0 * 3.14159265358979 * 3170.0 * t));
    }
    AudioMixer mixer(kRate);
    VoiceParams p;
    p.volume = 0.8f;
    mixer.play(std::make_shared<AudioClip>("tones", kRate, 1, made), p);
    std::vector<float> out(2 * made.size());
    mixer.mix(out.data(), static_cast<int>(made.size()));
    for (std::size_t i = 0; i < made.size(); ++i) {
        // The allowed error is half a 16-bit step scaled by the volume, as rounding happens in the
        // clip before the gain is applied. The extra 1e-6 covers float arithmetic.
        ASSERT_NEAR(out[2 * i], 0.8f * made[i], 0.8f * 0.5f / 32768.0f + 1e-6f) << "frame " << i;
        // A mono clip goes to both channels unchanged, so the two must match exactly.
        ASSERT_EQ(out[2 * i + 1], out[2 * i]) << "frame " << i;
    }
}

// Expected length is clipFrames * 48000 / clipRate / pitch. For the last case 441 frames at 44100
// Hz become 480 output frames, and half pitch doubles that to 960.
TEST(AudioMixer, PitchAndRateDecideWhenAVoiceEnds) {
    struct Case {
        int clipRate;
        float pitch;
        int clipFrames;
        int outputFramesToEnd;
    };
    const Case cases[] = {
        {48000, 1.0f, 480, 480},
        {48000, 2.0f, 480, 240},
        {24000, 1.0f, 480, 960},  // a lower-rate clip lasts as long in seconds
        {44100, 0.5f, 441, 960},
    };
    for (const Case& c : cases) {
        AudioMixer mixer(48000);
        VoiceParams p;
        p.pitch = c.pitch;
        const VoiceId id =
            mixer.play(std::make_shared<AudioClip>("x", c.clipRate, 1,
                                                   std::vector<float>(static_cast<std::size_t>(c.clipFrames), 0.1f)),
                       p);
        std::vector<float> out(2 * 4096);
        // Stops two frames short of the end; the next mix of four runs two past it. That leaves
        // room for rounding in the position without letting a wrong rate or pitch pass.
        mixer.mix(out.data(), c.outputFramesToEnd - 2);
        EXPECT_TRUE(mixer.isActive(id)) << c.clipRate << " Hz pitch " << c.pitch;
        mixer.mix(out.data(), 4);
        EXPECT_FALSE(mixer.isActive(id)) << c.clipRate << " Hz pitch " << c.pitch;
        // The finished voice already reports inactive at this point; the voice count is checked
        // after reap() has cleared it out.
        mixer.reap();
        EXPECT_EQ(mixer.voiceCount(), 0u);
    }
}

// The null device only advances its voices: each must stand where mixing would have left it and
// end on the same frame.
TEST(AudioMixer, AdvancingMovesVoicesAsMixingDoes) {
    struct Case {
        const char* what;
        int clipRate;
        int clipFrames;
        VoiceParams params;
    };
    VoiceParams looped;
    looped.loop = true;
    // Each output frame moves about 0.629 clip frames (22050 / 48000 * 1.37), so wraps fall
    // between whole frames and any difference in how the remainder is carried shows up.
    looped.pitch = 1.37f;
    VoiceParams fast;
    fast.pitch = 2.0f;
    VoiceParams paused;
    paused.paused = true;
    VoiceParams muted;
    muted.muted = true;
    const Case cases[] = {
        {"plain, ends", 44100, 5000, VoiceParams{}}, {"looped at an odd pitch", 22050, 777, looped},
        {"an octave up, ends", 48000, 3001, fast},   {"paused", 48000, 100, paused},
        {"muted, ends", 32000, 4000, muted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioMixer mixed(48000);
        AudioMixer advanced(48000);
        const auto clip = std::make_shared<AudioClip>("x", c.clipRate, 1,
                                                      std::vector<float>(static_cast<std::size_t>(c.clipFrames), 0.1f));
        const VoiceId a = mixed.play(clip, c.params);
        const VoiceId b = advanced.play(clip, c.params);
        std::vector<float> out(2 * 1024);
        // The uneven chunks total 6722 frames, enough for each ending case: the plain clip ends
        // near frame 5442, the fast one near 1501 and the muted one near 6000. The 1024-frame
        // chunks are also the most that out can hold.
        for (const int chunk : {800, 801, 1024, 1, 1024, 1024, 1024, 1024}) {
            mixed.mix(out.data(), chunk);
            advanced.advance(chunk);
            ASSERT_EQ(mixed.isActive(a), advanced.isActive(b));
            // Compared exactly, not within a tolerance: a small drift per chunk would in time end
            // a voice on a different frame.
            ASSERT_EQ(mixed.positionSeconds(a), advanced.positionSeconds(b));
        }
    }
}

// A wrap that lost track of the frame boundary would swap the sides, so left and right hold
// different values here.
TEST(AudioMixer, LoopingStereoVoiceWrapsAndKeepsItsChannels) {
    AudioMixer mixer(48000);
    std::vector<float> lr;
    for (int i = 0; i < 100; ++i) {
        lr.push_back(0.25f);
        lr.push_back(-0.5f);
    }
    VoiceParams p;
    p.loop = true;
    const VoiceId id = mixer.play(std::make_shared<AudioClip>("lr", 48000, 2, lr), p);
    std::vector<float> out(2 * 1000);
    mixer.mix(out.data(), 1000);
    EXPECT_TRUE(mixer.isActive(id));
    // The position must have wrapped to the start rather than rest on the clip's end, which would
    // read as 100/48000, about 0.002 s.
    EXPECT_NEAR(mixer.positionSeconds(id), 0.0, 1e-9);  // 1000 frames = 10 whole loops
    for (int i = 0; i < 1000; ++i) {
        ASSERT_FLOAT_EQ(out[2 * i], 0.25f);
        ASSERT_FLOAT_EQ(out[2 * i + 1], -0.5f);
    }
}

// A 0.5 s clip lasts 30 frames at pitch 1 and 15 at pitch 2. Each case looks one frame before and
// one frame after that, so rounding of the frame step does not matter.
TEST(AudioSource, PlaysForTheClipsDurationOnTheNullDevice) {
    struct Case {
        float pitch;
        int stillPlayingAtFrame;
        int stoppedAtFrame;
    };
    const Case cases[] = {{1.0f, 29, 31}, {2.0f, 14, 16}};  // a 0.5 s clip, 60 frames per second
    for (const Case& c : cases) {
        NullAudio audio;
        AudioSource* src = makeSource(constantClip(0.2f, 0.5f));
        src->setPitch(c.pitch);
        src->play();
        EXPECT_TRUE(src->isPlaying());
        audio.frames(c.stillPlayingAtFrame);
        EXPECT_TRUE(src->isPlaying()) << "pitch " << c.pitch;
        audio.frames(c.stoppedAtFrame - c.stillPlayingAtFrame);
        EXPECT_FALSE(src->isPlaying()) << "pitch " << c.pitch;
        // Nothing here calls reap(): running frames must be enough for the device to drop the
        // finished voice.
        EXPECT_EQ(audio.device.voiceCount(), 0u);
    }
}

TEST(AudioSource, LoopKeepsPlayingAndStopEndsIt) {
    NullAudio audio;
    AudioSource* src = makeSource(constantClip(0.2f, 0.5f), true);
    src->play();
    audio.frames(130);  // past four loops
    EXPECT_TRUE(src->isPlaying());
    // 130 frames are about 2.17 s, so time() has to report the place within the current loop, not
    // the total played.
    EXPECT_LT(src->time(), 0.5f);
    src->stop();
    EXPECT_FALSE(src->isPlaying());
}

// After 15 frames (0.25 s) the source is paused for 60 more, long enough to finish the 1 s clip if
// the pause did not hold. Another 15 frames after unPause() bring it to 0.5 s, even though the
// time scale is 0.
TEST(AudioSource, PauseHoldsThePlaceAndTimeScaleDoesNot) {
    NullAudio audio;
    AudioSource* src = makeSource(constantClip(0.2f, 1.0f));
    src->play();
    audio.frames(15);
    src->pause();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(src->isPaused());
    const float at = src->time();
    audio.frames(60);
    EXPECT_FLOAT_EQ(src->time(), at);
    src->unPause();
    Time::setTimeScale(0.0f);  // the game is paused; its sounds are on real time
    audio.frames(15);
    // Put back straight after the frames that need it, so stopped game time does not carry on past
    // this check.
    Time::setTimeScale(1.0f);
    // The tolerance is a little over one frame of 1/60 s.
    EXPECT_NEAR(src->time(), 0.5f, 0.02f);
}

TEST(AudioSource, DeactivatingOrDestroyingTheObjectStopsEverythingItPlays) {
    NullAudio audio;
    AudioSource* src = makeSource(constantClip(0.2f, 5.0f), true);
    src->play();
    // A one-shot gets a voice of its own beside the looping clip, hence two voices. Both clips
    // last 5 s, so neither can end by itself during the test.
    src->playOneShot(constantClip(0.1f, 5.0f), 0.5f);
    audio.frames(1);
    EXPECT_EQ(audio.device.voiceCount(), 2u);
    src->gameObject().setActive(false);
    EXPECT_FALSE(src->isPlaying());
    // The source reports stopped at once, but the voice count is checked after a frame, when the
    // device has had its turn.
    audio.frames(1);
    EXPECT_EQ(audio.device.voiceCount(), 0u);

    src->setPlayOnAwake(true);
    src->gameObject().setActive(true);  // plays again on enable
    EXPECT_TRUE(src->isPlaying());
    // The source is playing again at this point, so its voice has to go with the object. src must
    // not be used after this.
    GameObject::destroy(&src->gameObject());
    audio.frames(2);
    EXPECT_EQ(audio.device.voiceCount(), 0u);
}

TEST(AudioSource, PlayOnAwakeStartsWithTheObjectAndCopiesDoNotShareTheVoice) {
    NullAudio audio;
    GameObject* go = GameObject::create("Template");
    // Deactivated first so that the clip is set before the source is enabled; activating the
    // object then starts it without a play() call.
    go->setActive(false);
    auto* src = go->addComponent<AudioSource>();
    src->setClip(constantClip(0.2f, 2.0f));
    go->setActive(true);
    EXPECT_TRUE(src->isPlaying());
    // The template is active and playing, so the copy starts too. It must get its own voice: with
    // a shared one the count would be 1 and stopping the original would silence the copy.
    GameObject* copy = GameObject::instantiate(*go);
    auto* copied = copy->getComponent<AudioSource>();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->isPlaying());
    EXPECT_EQ(audio.device.voiceCount(), 2u);
    src->stop();
    EXPECT_TRUE(copied->isPlaying());
}

// Bad values are clamped and still applied: volume 3 becomes 1 and pitch -1 becomes 0. A play()
// that cannot work leaves the source stopped and logs why.
TEST(AudioSource, BadCallsLogAndDoNothing) {
    NullAudio audio;
    LogCapture cap;
    AudioSource* src = makeSource(nullptr);
    src->play();
    EXPECT_TRUE(cap.contains("no clip"));
    src->setClip(constantClip(0.1f, 1.0f));
    src->setVolume(3.0f);
    EXPECT_FLOAT_EQ(src->volume(), 1.0f);
    EXPECT_TRUE(cap.contains("volume 3"));
    src->setPitch(-1.0f);
    EXPECT_FLOAT_EQ(src->pitch(), 0.0f);
    // The source has a clip by now, so being disabled is the one reason left for play() to refuse.
    src->setEnabled(false);
    src->play();
    EXPECT_TRUE(cap.contains("inactive or disabled"));
    EXPECT_FALSE(src->isPlaying());
}

TEST(AudioListener, VolumeScalesTheMixAndIsClamped) {
    NullAudio audio;
    AudioListener::setVolume(0.3f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.3f);
    LogCapture cap;
    AudioListener::setVolume(7.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_TRUE(cap.contains("listener volume 7"));
    AudioListener::setVolume(-1.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
}

// Unlike pausing a source, a listener pause leaves isPlaying() true while time() stands still. The
// 60 frames are twice the clip's length, so a sound that kept moving would have ended.
TEST(AudioListener, PauseHoldsEverySound) {
    NullAudio audio;
    AudioSource* src = makeSource(constantClip(0.2f, 0.5f));
    src->play();
    AudioListener::setPause(true);
    audio.frames(60);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->time(), 0.0f);
    AudioListener::setPause(false);
    audio.frames(60);
    EXPECT_FALSE(src->isPlaying());
}

namespace {

// Sets fields and runs operations by name, like the console does.
class Poke : public NullFieldVisitor {
public:
    using NullFieldVisitor::field;
    // Empty means the clip field is left as it is.
    std::string clip;
    // A negative value means the volume is left as it is.
    float volume = -1.0f;
    // Null means no operation is run; otherwise the one with this name is.
    const char* run = nullptr;
    std::vector<std::string> seen;
    // Writing through the reference changes the component itself. The using-declaration above
    // keeps the overloads not overridden here visible; these overrides would otherwise hide them.
    void field(const char* name, float& v) override {
        seen.push_back(name);
        if (volume >= 0.0f && std::string(name) == "volume") v = volume;
    }
    void field(const char* name, bool&) override { seen.push_back(name); }
    void field(const char* name, std::string& v) override {
        seen.push_back(name);
        if (!clip.empty() && std::string(name) == "clip") v = clip;
    }
    // Runs the operation during the visit, so it sees just the fields that were visited and
    // written before it.
    void operation(const char* name, std::function<void()> op) override {
        seen.push_back(name);
        if (run && std::string(name) == run) op();
    }
};

}  // namespace

TEST(AudioSource, ReflectsFieldsAndOperationsForTheConsole) {
    NullAudio audio;
    AudioSource* src = makeSource(nullptr);
    Poke poke;
    poke.clip = "coin";
    poke.volume = 0.4f;
    poke.run = "play";
    // One pass sets the clip and the volume and then plays. This works only if reflect() visits
    // the clip before the play operation; otherwise play would run without a clip.
    src->reflect(poke);
    for (const char* name : {"volume", "pitch", "loop", "mute", "playOnAwake", "clip", "isPlaying", "play", "stop"}) {
        EXPECT_NE(std::find(poke.seen.begin(), poke.seen.end(), name), poke.seen.end()) << name;
    }
    ASSERT_TRUE(src->clip());
    EXPECT_EQ(src->clip()->name(), "coin");
    EXPECT_FLOAT_EQ(src->volume(), 0.4f);
    EXPECT_TRUE(src->isPlaying());
}

TEST(AudioDevice, SdlDeviceConsumesSoundsInRealTime) {
    Engine engine;
    AudioDevice& device = engine.service<AudioDevice>();
    device.setBackend(AudioBackend::Auto);
    // Auto may settle on another backend on a machine without sound output, so the test skips
    // there instead of failing.
    if (device.backend() != AudioBackend::Sdl) GTEST_SKIP() << "no SDL audio device here";
    AudioSource* src = makeSource(AudioSynth::click());
    src->play();
    EXPECT_TRUE(src->isPlaying());
    // No frames are run here: the device has to use up the click by itself. The deadline makes a
    // stuck device fail the test after 5 s instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (src->isPlaying() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(src->isPlaying());
}
