#pragma once
// A picture from a named sprite set, width x height design pixels centred on
// the node, tinted by `color` (its alpha fades it). `fillAmount` shows only
// that share of it from the left (sliders, progress bars).
#include <string>

#include "engine/ui/widget.h"

namespace engine::ui {

class Sprite final : public Widget {
  MARBLE_COMPONENT(Sprite)

 public:
  std::string atlas;  // "" is the default set
  std::string spriteName;
  float fillAmount = 1;
  // Carried on, mirrored, past the design screen to the window's edges: the
  // background and the dimming sheets behind windows, on a window of any aspect.
  bool extendToEdges = false;

  const std::string& sprite_name() const { return spriteName; }
  void set_sprite_name(std::string name) { spriteName = std::move(name); }

  void CollectDraw(render::DrawList& list) const override;
};

MARBLE_SCENE_COMPONENT_BASED(Sprite, Widget, (atlas, spriteName, fillAmount, extendToEdges), ())

}  // namespace engine::ui
