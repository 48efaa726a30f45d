#pragma once
// Hands the controller (game/core) the steps the screens take part in: the
// free-coin timer each frame and the offline reward when the focus comes
// back. Called once, where the game's components are registered.
namespace game {

void InstallScreenHooks();

}  // namespace game
