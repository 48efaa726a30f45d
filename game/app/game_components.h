#pragma once
// Every component type of the game, made known to scene data.
namespace game {

// Safe to call more than once; the scene loader needs it before the main scene.
void RegisterGameComponents();

}  // namespace game
