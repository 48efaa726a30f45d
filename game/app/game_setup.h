#pragma once
// The game's one door from the program: the systems the game runs on, its
// components known to scene data, and the main scene.
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace game {

// Installs physics, tweens, UI input and the template loader on `engine`,
// then loads the main scene. Every creation hook of the scene runs as one
// batch, so the controller has loaded before any screen starts. False (after
// logging why) when the main scene could not be loaded: there is no game.
bool BuildMainScene(engine::Engine& engine);

// The HTTP client, and with a resource server set (CurrentSettings) the
// station that checks it for newer tables; part of BuildMainScene.
void InstallResourceDelivery(engine::Engine& engine);

// The built-in tables ("json/doll", ...) that start-up could not load
// (missing or unreadable; each was logged). The program stops on any.
std::vector<std::string> UnloadedBuiltInTables();

}  // namespace game
