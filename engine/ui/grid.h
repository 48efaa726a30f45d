#pragma once
// Lays its children out in cells: the first at the grid's origin, the next
// one cell to the right (Horizontal) or down (Vertical), starting a new row
// (column) after `maxPerLine` cells when that is above 0. Inactive children
// take no cell while `hideInactive` is on. Children keep their z.
//
// The layout runs when the grid starts, on Reposition(), and on the next
// frame after `repositionNow` is set.
#include "engine/ui/widget.h"

namespace engine::ui {

class Grid final : public Component {
  MARBLE_COMPONENT(Grid)

 public:
  enum class Arrangement { Horizontal, Vertical };

  Arrangement arrangement = Arrangement::Horizontal;
  float cellWidth = 200;   // design pixels
  float cellHeight = 200;  // design pixels
  int maxPerLine = 0;
  bool hideInactive = true;
  bool repositionNow = false;

  void Reposition();

  void OnStart() override { Reposition(); }
  void OnUpdate() override;
};

MARBLE_ENUM(Grid::Arrangement, Horizontal, Vertical)
MARBLE_SCENE_COMPONENT(Grid, (arrangement, cellWidth, cellHeight, maxPerLine, hideInactive, repositionNow),
                       (Reposition))

}  // namespace engine::ui
