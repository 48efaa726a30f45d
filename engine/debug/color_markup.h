#pragma once
// The toolkit's inline colour tags, split into coloured pieces: "[RRGGBB]"
// (or "[RRGGBBAA]") starts a colour, "[-]" goes back to the one before.
// Anything else in brackets is text. Used by the overlays' labels.
#include <string_view>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine::debug {

std::vector<render::TextPiece> SplitColorMarkup(std::string_view text, Color base = {});

}  // namespace engine::debug
