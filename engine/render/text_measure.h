#pragma once
// How much room a text takes when drawn at the design resolution, laid out
// as the renderer lays it out (same font, wrapping and line height): for
// checks that every label fits its box, in every language.
#include <optional>

#include "engine/math/math.h"
#include "engine/render/draw_list.h"

namespace engine::render {

struct TextExtent {
  Vec2 size{};    // the widest line and the lines' total height, design pixels
  int lines = 0;
};

// Nullopt when no usable font is installed.
std::optional<TextExtent> MeasureText(const TextItem& item);

}  // namespace engine::render
