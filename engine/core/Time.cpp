/*
 * Forwards its calls to the one Engine instance and stores no timing state of its own; the fixed
 * step alone is read from a static member of Engine, without fetching the instance.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

float Time::deltaTime() { return Engine::get().deltaTime(); }
float Time::unscaledDeltaTime() { return Engine::get().unscaledDeltaTime(); }
double Time::time() { return Engine::get().time(); }
double Time::unscaledTime() { return Engine::get().unscaledTime(); }
float Time::timeScale() { return Engine::get().timeScale(); }
void Time::setTimeScale(float scale) { Engine::get().setTimeScale(scale); }
float Time::fixedDeltaTime() { return Engine::kFixedDeltaTime; }
std::uint64_t Time::frameCount() { return Engine::get().frameCount(); }
bool Time::inFixedStep() { return Engine::get().inFixedStep(); }

}  // namespace engine
