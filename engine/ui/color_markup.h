#pragma once
// The texts' inline colour tags: "[RRGGBB]" (six hex digits, either case)
// starts a colour, "[-]" goes back to the colour before it; tags nest.
//   "[FF0000]red [00FF00]green[-] red[-] plain"
// A colour without its "[-]" runs to the end of the text. A "[-]" with
// nothing open is dropped. Anything else in brackets ("[GG0000]", "[FF00]",
// "[b]", a lone "[") is ordinary text. A tag sets red, green and blue; the
// alpha stays the enclosing colour's.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/draw_list.h"

namespace engine::ui {

// The text as coloured pieces, without the tags; `base` colours untagged
// text. Neighbouring pieces of one colour are joined; empty ones are left out.
std::vector<render::TextPiece> ParseColorMarkup(std::string_view text, Color base);

// The text without its colour tags.
std::string StripColorMarkup(std::string_view text);

}  // namespace engine::ui
