/*
 * Keeps one flag for the whole process, true until a caller sets it otherwise.
 */
#include "engine/render/pictures.h"

namespace engine::render {
namespace {
bool pictures_possible = true;
}  // namespace

void SetPicturesPossible(bool possible) { pictures_possible = possible; }
bool PicturesPossible() { return pictures_possible; }

}  // namespace engine::render
