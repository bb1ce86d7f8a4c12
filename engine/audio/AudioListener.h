#pragma once
// The ear of the scene. Sounds are not positioned, so the component itself does nothing; the
// statics are the global volume (the game's sound on/off toggle) and pause, reachable from the
// console as AudioListener.volume and AudioListener.pause.
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
    ENGINE_COMPONENT(AudioListener)
public:
    // Gain 0..1 applied to everything that plays (values outside are clamped with a log line).
    static void setVolume(float volume);
    static float volume();
    // Holds every sound where it is (true) or lets them go on (false).
    static void setPause(bool paused);
    static bool pause();
    // Makes the statics visible to the console (done when the audio device starts).
    static void registerStatics();
};

}  // namespace engine
