#pragma once
// The game's sounds, synthesised in code (no recorded audio ships). Every function is
// deterministic: the same call gives the same samples. Clips are mono, 44.1 kHz, peak <= 0.95.
#include "engine/audio/AudioClip.h"

#include <string>
#include <vector>

namespace engine {

class AudioSynth {
public:
    // Sample rate of every synthesised clip.
    static constexpr int kSampleRate = 44100;

    // A heavy foot landing: a low thud (~0.4 s).
    static AudioClipPtr footstep();
    // An explosion: noise burst through a closing filter over a low rumble (~1.8 s).
    static AudioClipPtr blast();
    // A UI button click (~0.06 s).
    static AudioClipPtr click();
    // A dinosaur roar: a rough, pitch-bending growl (~1.6 s).
    static AudioClipPtr roar();
    // A gunshot: sharp crack, body and short tail (~0.5 s).
    static AudioClipPtr gunshot();
    // A coin or reward pick-up: two quick rising notes (~0.5 s).
    static AudioClipPtr coin();
    // Level complete: rising arpeggio into a held major chord (~2.4 s).
    static AudioClipPtr levelComplete();
    // Level failed: four falling notes, the last one wavering (~2 s).
    static AudioClipPtr fail();
    // Menu music: a calm pad and arpeggio loop, 4 bars at 120 BPM (8 s), joins seamlessly.
    static AudioClipPtr menuMusic();
    // In-game music: a driving chiptune loop, 8 bars at 150 BPM (12.8 s), joins seamlessly.
    static AudioClipPtr gameMusic();

    // The clip of that name ("footstep", "blast", "click", "roar", "gunshot", "coin",
    // "levelComplete", "fail", "menuMusic", "gameMusic"), made once and shared; null with a log line
    // when unknown.
    static AudioClipPtr byName(const std::string& name);
    // Every name byName knows.
    static const std::vector<std::string>& names();

    // Writes the clip as 16-bit PCM WAV (for listening and checking with external tools).
    static bool writeWav(const AudioClip& clip, const std::string& path);
};

}  // namespace engine
