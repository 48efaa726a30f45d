#pragma once
// Opens the game font at a pixel size from the face's file held in memory.
// FreeType reads a face through its stream a few bytes at a time (a seek and
// a read for every table and glyph it touches), and a Chinese collection
// opened at a dozen sizes made thousands of system calls for one frame; the
// file is read once per run instead and every size shares the bytes.
#include <SDL_ttf.h>

#include "engine/render/font_lookup.h"

namespace engine::render {

// Reads the face's file now, if it has not been read: a thread that looks the
// font up early reads it too, so that the first frame does not wait for it.
void ReadFontFile(const FontFace& face);

// Null with SDL_ttf's error set when the face cannot be opened (a file that
// cannot be read is handed to SDL_ttf by name, so the error names it).
TTF_Font* OpenFontFace(const FontFace& face, int px);

}  // namespace engine::render
