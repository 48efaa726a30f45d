#pragma once
// The one place where design pixels, screen points and world units meet.
//
//   screen  design pixels, origin at the top-left corner, y down (what Input gives)
//   design  design pixels, origin at the screen centre, y up (what draw items use)
//   world   world units: the screen is 2 units tall, origin at the centre, y up
//
// A UI root scales its subtree by 1 / kPixelsPerUnit, so nodes under it are
// placed in design pixels; a widget turns its world position and scale back
// into design pixels by multiplying by kPixelsPerUnit.
#include "engine/math/math.h"
#include "engine/render/viewport.h"

namespace engine::ui {

inline constexpr float kDesignWidth = static_cast<float>(render::kDesignWidth);
inline constexpr float kDesignHeight = static_cast<float>(render::kDesignHeight);
// Half the design height: the screen's height is 2 world units.
inline constexpr float kPixelsPerUnit = kDesignHeight * 0.5F;
inline constexpr float kUnitsPerPixel = 1.0F / kPixelsPerUnit;

// A screen point to the world point the UI camera sees there, at depth 0.
constexpr Vec3 ScreenToWorld(Vec2 screen) {
  return {(screen.x - kDesignWidth * 0.5F) * kUnitsPerPixel, (kDesignHeight * 0.5F - screen.y) * kUnitsPerPixel, 0};
}

// A world point to where it shows on the screen (its depth is ignored).
constexpr Vec2 WorldToScreen(Vec3 world) {
  return {world.x * kPixelsPerUnit + kDesignWidth * 0.5F, kDesignHeight * 0.5F - world.y * kPixelsPerUnit};
}

// A world point to the draw list's frame.
constexpr Vec2 WorldToDesign(Vec3 world) { return {world.x * kPixelsPerUnit, world.y * kPixelsPerUnit}; }

}  // namespace engine::ui
