#pragma once
// Whether anything this run draws can ever be seen: a window shows every
// frame, a headless run only the pictures it is asked to take. A run that
// can take none (self-play or a script without a screenshot, no window)
// says so once, before its scene is built, and work that only ever feeds a
// picture (sparks, the screen's shake, the ball's trail) is left undone.
// Nothing the rules read may depend on it: a seeded run plays the same
// either way. Every run that has not said otherwise can be seen.
namespace engine::render {

void SetPicturesPossible(bool possible);
bool PicturesPossible();

}  // namespace engine::render
