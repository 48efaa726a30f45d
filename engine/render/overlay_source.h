#pragma once
// What a picture draws over the scene (the debug overlay): this frame's
// items, or null for nothing. The overlay lives above the renderer and
// hands its items down through this.
#include "engine/render/draw_list.h"

namespace engine {
class Scene;
}

namespace engine::render {

class OverlaySource {
 public:
  virtual const DrawList* OverlayItems(Scene& scene) = 0;

 protected:
  ~OverlaySource() = default;
};

}  // namespace engine::render
