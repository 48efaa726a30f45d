/*
 * Derives what a widget shows from its node and ancestors. Nothing is cached: each call walks or
 * reads the hierarchy again, so a changed panel counts at the next call.
 */
#include "engine/ui/widget.h"

#include <cmath>

#include "engine/ui/ui_units.h"

namespace engine::ui {

float HierarchyAlpha(const Node& node) {
  float alpha = 1;
  // Starts at the node itself, so its own panel counts: panels of 0.5 and 0.4 give 0.2.
  for (const Node* n = &node; n != nullptr; n = n->parent())
    if (const auto* panel = n->GetComponent<Panel>(); panel != nullptr && panel->enabled()) alpha *= panel->alpha;
  return alpha;
}

int HierarchyDepth(const Node& node) {
  int depth = 0;
  for (const Node* n = &node; n != nullptr; n = n->parent())
    if (const auto* panel = n->GetComponent<Panel>(); panel != nullptr && panel->enabled()) depth += panel->depth;
  return depth;
}

float WorldRotation(const Node& node) {
  const Mat4 m = node.WorldMatrix();
  // A positive scale on the x axis cancels in atan2; the angle lies within -180 to 180.
  return std::atan2(m.m[1][0], m.m[0][0]) * 180.0F / 3.14159265358979323846F;
}

float Widget::FinalAlpha() const { return color.a * HierarchyAlpha(node()); }

int Widget::FinalDepth() const { return depth + HierarchyDepth(node()); }

Vec2 Widget::DesignCenter() const { return WorldToDesign(node().world_position()); }

Vec2 Widget::DesignScale() const {
  const Vec3 s = node().LossyScale();
  return {s.x * kPixelsPerUnit, s.y * kPixelsPerUnit};
}

float Widget::DesignRotation() const { return WorldRotation(node()); }

}  // namespace engine::ui
