#pragma once
// The long-lived services of the start-up scene that are not advertising: the remote configuration
// reader and the notification controller, as children of the start-up scene's surviving object.
#include "engine/core/GameObject.h"

namespace content {

void addStartupServices(engine::GameObject& parent);

}  // namespace content
