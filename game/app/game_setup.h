#pragma once
// The game's one door from the program: builds the main scene on an engine.
#include "engine/core/engine.h"

namespace game {

// Builds the main scene under the engine's root and runs its creation hooks
// as one batch, so every controller has loaded before any screen starts.
void BuildMainScene(engine::Engine& engine);

}  // namespace game
