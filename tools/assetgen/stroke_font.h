#pragma once
// A tiny rounded stroke font for the few characters drawn into sprites
// (multiplier lamps "x10", the help "?", price tags "%"). Screen texts are
// set by the game's labels; this is only for numbers that are part of a
// picture.
#include <string_view>

#include "tools/assetgen/shape.h"

namespace assetgen {

// Characters known: 0-9, x, %, ?, !, +. Others are skipped with their width.
// The text is centred on `centre`; `height` is the cap height in pixels and
// `stroke` the line thickness.
Shape TextShape(std::string_view text, Vec2 centre, float height, float stroke);
// Width in pixels TextShape would take for `text` at `height`.
float TextWidth(std::string_view text, float height);

}  // namespace assetgen
