#pragma once
// Every component type the program uses, the engine's and the game's, made
// known to scene data: the one place they are registered.
namespace game {

// Safe to call more than once; the scene loader needs it before the main scene.
void RegisterGameComponents();

}  // namespace game
