/*
 * Places children by a running index over those that take a cell, at start, on call or when an
 * update finds the flag set.
 */
#include "engine/ui/grid.h"

namespace engine::ui {

void Grid::Reposition() {
  repositionNow = false;
  int index = 0;
  for (const auto& child : node().children()) {
    // Skipped children do not advance the index, so they leave no gap.
    if (child->destroy_queued()) continue;
    if (hideInactive && !child->active_self()) continue;
    // With maxPerLine 3, index 4 gives along 1, across 1.
    const int along = maxPerLine > 0 ? index % maxPerLine : index;
    const int across = maxPerLine > 0 ? index / maxPerLine : 0;
    const Vec3 p = child->local_position();
    if (arrangement == Arrangement::Horizontal)
      child->set_local_position({cellWidth * static_cast<float>(along), -cellHeight * static_cast<float>(across), p.z});
    else
      child->set_local_position({cellWidth * static_cast<float>(across), -cellHeight * static_cast<float>(along), p.z});
    ++index;
  }
}

void Grid::OnUpdate() {
  if (repositionNow) Reposition();
}

}  // namespace engine::ui
