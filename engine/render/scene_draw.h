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

// What the subtree of `root` shows, as if `root` itself were switched on
// (its descendants still follow their own flags): a picture of something
// just closed, to let it go with a motion. Items come in scene order, not
// sorted, and without what the nodes above `root` add (their offsets and
// clip areas), which the drawer of the picture applies anew.
void CollectSubtreeDraws(const Node& root, DrawList& out);

// Stable sort by depth, scene order breaking ties.
void SortDrawList(DrawList& list);

}  // namespace engine::render
