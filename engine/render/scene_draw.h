#pragma once
// Gathers what the live scene shows into one draw list: nodes active in the
// hierarchy, visited parent first and children in order, components in their
// node's order; each live component that is a Drawable adds its items. Items
// are then sorted by depth (lower first); equal depths keep scene order.
// Only reads the scene.
#include "engine/render/draw_list.h"
#include "engine/scene/scene.h"

namespace engine::render {

void CollectSceneDraws(const Scene& scene, DrawList& out);

// Stable sort by depth, scene order breaking ties.
void SortDrawList(DrawList& list);

}  // namespace engine::render
