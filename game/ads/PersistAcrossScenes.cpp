/*
 * Hands its own object to the engine's dontDestroyOnLoad on awake.
 */
#include "game/ads/PersistAcrossScenes.h"

#include "engine/core/GameObject.h"

void PersistAcrossScenes::awake() { engine::GameObject::dontDestroyOnLoad(&gameObject()); }
